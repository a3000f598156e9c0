#include "core/vertical/vertical_document.h"

#include <algorithm>

#include "core/encoding/utf8.h"
#include "core/store/hit_marker.h"
#include "core/store/html_text_rules.h"
#include "core/store/page_parser.h"

namespace quillwen::vertical {
namespace {

constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCommentClose = "-->";
constexpr size_t kLongestTagName = 10;

bool IsAsciiSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
// An ideographic space is a character of the text (an indent, a gap in a line),
// kept as it stands.
bool IsWhiteSpace(char32_t c) { return IsAsciiSpace(c) || c == 0xA0; }
bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || (c >= '0' && c <= '9'); }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The value of attribute `name` in `tag` ("<a name="0001">"), quoted or not.
std::optional<std::string> AttributeValue(std::string_view tag, std::string_view name) {
  size_t at = 0;
  while ((at = tag.find(name, at)) != std::string_view::npos) {
    const bool startsWord = at > 0 && (IsAsciiSpace(static_cast<unsigned char>(tag[at - 1])));
    size_t k = at + name.size();
    at = k;
    if (!startsWord || k >= tag.size() || tag[k] != '=') continue;
    ++k;
    if (k < tag.size() && (tag[k] == '"' || tag[k] == '\'')) {
      const size_t close = tag.find(tag[k], k + 1);
      if (close == std::string_view::npos) return std::nullopt;
      return std::string(tag.substr(k + 1, close - k - 1));
    }
    size_t end = k;
    while (end < tag.size() && tag[end] != '>' &&
           !IsAsciiSpace(static_cast<unsigned char>(tag[end])))
      ++end;
    return std::string(tag.substr(k, end - k));
  }
  return std::nullopt;
}

// One pass over the text cell.
class CellReader {
 public:
  CellReader(std::string_view cell, std::string_view currentAnchor, VerticalDocument& out)
      : cell_(cell), currentAnchor_(currentAnchor), out_(out) {}

  void Run() {
    size_t i = 0;
    while (i < cell_.size()) {
      const char c = cell_[i];
      if (c == '<' && OpensTag(i)) {
        i = Tag(i);
      } else if (c == '&') {
        i = Entity(i);
      } else {
        const Utf8Char ch = DecodeUtf8At(cell_, i);
        Put(ch.valid ? ch.codePoint : char32_t{0xFFFD});
        i += ch.length;
      }
    }
    EndBlock();
  }

 private:
  bool OpensTag(size_t at) const {
    if (at + 1 >= cell_.size()) return false;
    const char next = cell_[at + 1];
    return IsAsciiAlpha(next) || next == '/' || next == '!' || next == '?';
  }

  void Put(char32_t c) {
    if (IsWhiteSpace(c)) {
      // Written when the next character comes, so that no block ends with one.
      spacePending_ = blockBegin_ < out_.units.size();
      return;
    }
    if (spacePending_) {
      spacePending_ = false;
      Append(U" ");
    }
    Append(std::u32string(1, c));
  }

  void Append(std::u32string text) {
    TextUnit unit;
    unit.text = std::move(text);
    unit.role = inAnnotation_ ? TextRole::kAnnotation : TextRole::kMain;
    unit.mark = hitDepth_ == 0      ? HitMark::kNone
                : currentDepth_ > 0 ? HitMark::kCurrentHit
                                    : HitMark::kHit;
    unit.bold = boldDepth_ > 0 || heading_;
    out_.units.push_back(std::move(unit));
  }

  void EndBlock() {
    spacePending_ = false;
    const size_t end = out_.units.size();
    if (end > blockBegin_) {
      out_.blocks.push_back(
          {heading_ ? BlockKind::kHeading : BlockKind::kParagraph, blockBegin_, end});
    }
    blockBegin_ = end;
  }

  size_t Tag(size_t at) {
    if (cell_.substr(at).starts_with(kCommentOpen)) {
      const size_t close = cell_.find(kCommentClose, at + kCommentOpen.size());
      return close == std::string_view::npos ? cell_.size() : close + kCommentClose.size();
    }
    const size_t close = cell_.find('>', at + 1);
    if (close == std::string_view::npos) return cell_.size();
    const size_t after = close + 1;
    const std::string_view tag = cell_.substr(at, after - at);
    if (tag.starts_with(AnnotationOpen)) {
      inAnnotation_ = true;
      return after;
    }
    if (tag.starts_with(AnnotationClose) && inAnnotation_) {
      inAnnotation_ = false;
      return after;
    }
    if (tag == HitOpen) {
      OpenBold(true);
      return after;
    }
    size_t k = at + 1;
    const bool closing = cell_[k] == '/';
    if (closing) ++k;
    const size_t nameStart = k;
    while (k < close && IsAsciiAlnum(cell_[k])) ++k;
    if (k - nameStart > kLongestTagName) return after;
    std::string name(cell_.substr(nameStart, k - nameStart));
    std::transform(name.begin(), name.end(), name.begin(), AsciiLower);

    if (name == "a" && !closing) {
      if (std::optional<std::string> anchor = AttributeValue(tag, "name")) {
        if (!currentAnchor_.empty() && *anchor == currentAnchor_) currentNext_ = true;
        out_.anchors.push_back({std::move(*anchor), out_.units.size() + (spacePending_ ? 1 : 0)});
      }
    } else if (name == "b" || name == "strong") {
      if (closing) {
        CloseBold();
      } else {
        OpenBold(false);
      }
    } else if (!closing && IsHiddenElement(name)) {
      return HiddenElementEnd(cell_, after, name);
    } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
      EndBlock();
      heading_ = !closing;
    } else if (IsBlockElement(name)) {
      EndBlock();
    }
    return after;
  }

  // Markers and the page's own bold text share the closing tag, so every <b> is
  // tracked and each "</b>" closes the innermost one still open.
  void OpenBold(bool marker) {
    const bool current = marker && currentNext_;
    currentNext_ = false;
    open_.push_back({marker, current});
    if (marker) ++hitDepth_;
    if (current) ++currentDepth_;
    if (!marker) ++boldDepth_;
  }
  void CloseBold() {
    if (open_.empty()) return;
    const OpenBoldTag tag = open_.back();
    open_.pop_back();
    if (tag.marker) --hitDepth_;
    if (tag.current) --currentDepth_;
    if (!tag.marker) --boldDepth_;
  }

  size_t Entity(size_t at) {
    const size_t limit = std::min(cell_.size(), at + 1 + kLongestEntity);
    for (size_t k = at + 1; k < limit; ++k) {
      const char c = cell_[k];
      if (c == ';') {
        if (const std::optional<char32_t> codePoint =
                DecodeEntity(cell_.substr(at + 1, k - at - 1))) {
          Put(*codePoint);
          return k + 1;
        }
        break;
      }
      if (!IsAsciiAlnum(c) && c != '#') break;
    }
    Put(U'&');
    return at + 1;
  }

  struct OpenBoldTag {
    bool marker;
    bool current;
  };

  std::string_view cell_;
  std::string_view currentAnchor_;
  VerticalDocument& out_;
  std::vector<OpenBoldTag> open_;
  size_t blockBegin_ = 0;
  int hitDepth_ = 0;
  int currentDepth_ = 0;
  int boldDepth_ = 0;
  bool inAnnotation_ = false;
  bool heading_ = false;
  bool spacePending_ = false;
  bool currentNext_ = false;  // the next marker is the current hit
};

// One or two digits in a row share a cell, standing upright; a longer number
// lies turned, digit by digit, as Latin text does.
void GroupDigits(VerticalDocument& document) {
  std::vector<TextUnit> grouped;
  grouped.reserve(document.units.size());
  std::vector<size_t> newIndex(document.units.size() + 1);
  const auto isDigit = [&](size_t i) {
    return document.units[i].text.size() == 1 && IsAsciiDigit(document.units[i].text[0]);
  };
  const auto sameStyle = [&](size_t a, size_t b) {
    const TextUnit& x = document.units[a];
    const TextUnit& y = document.units[b];
    return x.role == y.role && x.mark == y.mark && x.bold == y.bold;
  };
  for (const TextBlock& block : document.blocks) {
    for (size_t i = block.begin; i < block.end;) {
      size_t run = i;
      while (run < block.end && isDigit(run) && sameStyle(i, run)) ++run;
      const size_t digits = run - i;
      if (digits == 2) {
        newIndex[i] = newIndex[i + 1] = grouped.size();
        TextUnit pair = document.units[i];
        pair.text += document.units[i + 1].text;
        pair.glyph = {GlyphForm::kSideBySide, 0};
        grouped.push_back(std::move(pair));
        i += 2;
        continue;
      }
      const size_t end = digits > 0 ? run : i + 1;
      for (; i < end; ++i) {
        newIndex[i] = grouped.size();
        TextUnit unit = document.units[i];
        unit.glyph = digits > 2 ? VerticalGlyph{GlyphForm::kTurned, 0} : VerticalGlyphOf(unit.text);
        grouped.push_back(std::move(unit));
      }
    }
  }
  newIndex[document.units.size()] = grouped.size();
  // Units between blocks do not exist (every unit lies in a block), so the map
  // covers all that anchors and blocks point at.
  for (TextBlock& block : document.blocks) {
    block.begin = newIndex[block.begin];
    block.end = newIndex[block.end];
  }
  for (TextAnchor& anchor : document.anchors) anchor.unit = newIndex[anchor.unit];
  document.units = std::move(grouped);
}

}  // namespace

VerticalDocument ReadVerticalDocument(std::string_view document, std::optional<int> pageNumber,
                                      std::string_view currentAnchor) {
  const ParsedPage nodes = ParsePage(document);
  VerticalDocument cells[2];
  for (int c = 0; c < 2; ++c)
    CellReader(nodes[static_cast<size_t>(c) + 1].text, currentAnchor, cells[c]).Run();
  const int text = pageNumber ? (*pageNumber % 2 == 0 ? 0 : 1)
                              : (cells[1].units.size() > cells[0].units.size() ? 1 : 0);
  VerticalDocument out = std::move(cells[text]);
  // An anchor after the last unit stands before nothing: it points at the end.
  for (TextAnchor& anchor : out.anchors) anchor.unit = std::min(anchor.unit, out.units.size());
  GroupDigits(out);
  const VerticalDocument& margin = cells[1 - text];
  for (const TextBlock& block : margin.blocks)
    out.marginLines.push_back(margin.Text(block.begin, block.end));
  // The margin keeps its side of the horizontal page: the outer edge.
  out.marginOnLeft = text == 1;
  return out;
}

std::u32string VerticalDocument::Text(size_t from, size_t to) const {
  std::u32string text;
  to = std::min(to, units.size());
  for (const TextBlock& block : blocks) {
    const size_t begin = std::max(block.begin, from);
    const size_t end = std::min(block.end, to);
    if (begin >= end) continue;
    if (!text.empty()) text += U'\n';
    for (size_t i = begin; i < end; ++i) text += units[i].text;
  }
  return text;
}

std::optional<size_t> VerticalDocument::AnchorUnit(std::string_view name) const {
  for (const TextAnchor& anchor : anchors) {
    if (anchor.name == name) return anchor.unit;
  }
  return std::nullopt;
}

std::vector<std::pair<size_t, size_t>> VerticalDocument::Find(std::u32string_view needle) const {
  std::vector<std::pair<size_t, size_t>> found;
  if (needle.empty()) return found;
  for (const TextBlock& block : blocks) {
    // The block's text, and for each of its characters the unit it belongs to.
    std::u32string text;
    std::vector<size_t> unitOf;
    for (size_t i = block.begin; i < block.end; ++i) {
      text += units[i].text;
      unitOf.resize(text.size(), i);
    }
    for (size_t at = text.find(needle); at != std::u32string::npos;
         at = text.find(needle, at + needle.size())) {
      found.emplace_back(unitOf[at], unitOf[at + needle.size() - 1] + 1);
    }
  }
  return found;
}

}  // namespace quillwen::vertical
