#include "core/store/searched_text.h"

#include "core/encoding/utf8.h"
#include "core/store/hit_context.h"
#include "core/store/page_parser.h"

namespace quillwen {
std::u32string SearchedPageText(std::string_view page, int pageNumber, HitScope target) {
  const ParsedPage nodes = ParsePage(page);
  // The cell a result page marks: the first for an even page number.
  const std::string& cell = pageNumber % 2 == 0 ? nodes[1].text : nodes[2].text;
  std::string visible;
  for (const FilterItem& item : SplitAnnotations(cell)) {
    if (!ScopeCovers(target, item.kind)) continue;
    const std::string text = VisibleText(item.text);
    if (text.empty()) continue;
    visible += text;
  }
  std::u32string chars;
  chars.reserve(visible.size() / 3 + 1);
  for (size_t at = 0; at < visible.size();) {
    const Utf8Char c = DecodeUtf8At(visible, at);
    // A line break of one copy is none of another's: white space, collapsed to
    // one space by VisibleText, is no character of the text that aligns.
    if (visible[at] != ' ')
      chars.push_back(c.valid ? c.codePoint : static_cast<unsigned char>(visible[at]));
    at += c.valid ? c.length : 1;
  }
  return chars;
}

}  // namespace quillwen
