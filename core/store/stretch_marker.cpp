#include "core/store/stretch_marker.h"

#include <cstdint>
#include <vector>

#include "core/store/hit_context.h"
#include "core/store/hit_marker.h"
#include "core/store/page_parser.h"
#include "core/store/page_tokens.h"

namespace quillwen {
namespace {

// Whether markup (a tag, a comment, hidden content) stands in `gap`, bytes
// between two visible characters: all else there is white space.
bool HoldsMarkup(std::string_view gap) {
  PageTokenizer tokens(gap, PageReading::kShown);
  PageToken token;
  while (tokens.Next(token)) {
    if (token.kind != PageTokenKind::kText && token.kind != PageTokenKind::kEntity) return true;
  }
  return false;
}

// Marks the characters of `item` numbered [from, to) among its visible ones.
// A mark runs on over white space and entities and stops at a tag.
std::string MarkItem(std::string_view item, const std::vector<SourceSpan>& chars, size_t from,
                     size_t to) {
  std::string out;
  out.reserve(item.size() + 64);
  size_t copied = 0;
  size_t k = from;
  while (k < to) {
    size_t last = k;
    while (last + 1 < to &&
           !HoldsMarkup(item.substr(chars[last].end, chars[last + 1].begin - chars[last].end)))
      ++last;
    out.append(item.substr(copied, chars[k].begin - copied));
    // Every piece carries the anchor, so that a view marking the hit it was
    // sent to marks the whole stretch; views go to the first.
    AppendAnchor(out, 0);
    out.append(HitOpen);
    out.append(item.substr(chars[k].begin, chars[last].end - chars[k].begin));
    out.append(HitClose);
    copied = chars[last].end;
    k = last + 1;
  }
  out.append(item.substr(copied));
  return out;
}

}  // namespace

std::string MarkStretch(std::string_view page, int pageNumber, HitScope target, size_t start,
                        size_t length) {
  ParsedPage nodes = ParsePage(page);
  std::string& searched = pageNumber % 2 == 0 ? nodes[1].text : nodes[2].text;
  const size_t end = length > SIZE_MAX - start ? SIZE_MAX : start + length;

  std::string cell;
  cell.reserve(searched.size() + 256);
  size_t counted = 0;  // searched characters before the item
  for (const FilterItem& item : SplitAnnotations(searched)) {
    const bool annotation = item.kind == FilterItemKind::kAnnotation;
    if (annotation) cell.append(AnnotationOpen);
    if (ScopeCovers(target, item.kind)) {
      const std::vector<SourceSpan> chars = VisibleCharacterSources(item.text);
      const size_t itemEnd = counted + chars.size();
      if (start < itemEnd && counted < end) {
        const size_t from = start > counted ? start - counted : 0;
        const size_t to = (end < itemEnd ? end : itemEnd) - counted;
        cell.append(MarkItem(item.text, chars, from, to));
      } else {
        cell.append(item.text);
      }
      counted = itemEnd;
    } else {
      cell.append(item.text);
    }
    if (annotation) cell.append(AnnotationClose);
  }
  searched = std::move(cell);
  return FrameDocument(nodes);
}

}  // namespace quillwen
