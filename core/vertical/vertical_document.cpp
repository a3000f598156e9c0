#include "core/vertical/vertical_document.h"

#include <algorithm>

#include "core/encoding/utf8.h"
#include "core/store/hit_marker.h"
#include "core/store/page_parser.h"
#include "core/store/page_tokens.h"

namespace quillwen::vertical {
namespace {

bool IsAsciiSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
// An ideographic space is a character of the text (an indent, a gap in a line),
// kept as it stands.
bool IsWhiteSpace(char32_t c) { return IsAsciiSpace(c) || c == 0xA0; }

// One pass over the text cell. Hits are marked as hits; which of them is
// current is set afterwards (MarkCurrentHit), from the anchors noted here.
class CellReader {
 public:
  CellReader(std::string_view cell, VerticalDocument& out)
      : tokens_(cell, PageReading::kShown), out_(out) {}

  void Run() {
    PageToken token;
    while (tokens_.Next(token)) {
      switch (token.kind) {
        case PageTokenKind::kText:
          for (size_t i = 0; i < token.bytes.size();) {
            const Utf8Char ch = DecodeUtf8At(token.bytes, i);
            Put(ch.valid ? ch.codePoint : char32_t{0xFFFD});
            i += ch.length;
          }
          break;
        case PageTokenKind::kEntity:
          Put(token.codePoint);
          break;
        case PageTokenKind::kTag:
          Tag(token.bytes);
          break;
        default:  // comments, hidden content and a tag cut off show nothing
          break;
      }
    }
    EndBlock();
    // A marker left open runs to the end of the cell.
    while (!open_.empty()) CloseBold();
  }

 private:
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
    unit.mark = hitDepth_ == 0 ? HitMark::kNone : HitMark::kHit;
    unit.bold = boldDepth_ > 0 || heading_;
    unit.noteStart = inAnnotation_ && noteBegins_;
    if (inAnnotation_) noteBegins_ = false;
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

  void Tag(std::string_view tag) {
    if (tag.starts_with(AnnotationOpen)) {
      inAnnotation_ = true;
      noteBegins_ = true;
      return;
    }
    if (tag.starts_with(AnnotationClose) && inAnnotation_) {
      inAnnotation_ = false;
      return;
    }
    if (tag == HitOpen) {
      OpenBold(true);
      return;
    }
    const bool closing = IsEndTag(tag);
    const std::string name = TagName(tag);
    if (name == "a" && !closing) {
      if (std::optional<std::string> anchor = TagAttribute(tag, "name"))
        out_.anchors.push_back({std::move(*anchor), out_.units.size() + (spacePending_ ? 1 : 0)});
    } else if (name == "b" || name == "strong") {
      if (closing) {
        CloseBold();
      } else {
        OpenBold(false);
      }
    } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
      EndBlock();
      heading_ = !closing;
    } else if (IsBlockElement(name)) {
      EndBlock();
    }
  }

  // Markers and the page's own bold text share the closing tag, so every <b> is
  // tracked and each "</b>" closes the innermost one still open. The anchors
  // since the last <b> opened are the ones that name a marker.
  void OpenBold(bool marker) {
    size_t hit = kNotAHit;
    if (marker) {
      hit = out_.hits.size();
      out_.hits.push_back(
          {out_.units.size(), out_.units.size(), anchorsNamingNext_, out_.anchors.size()});
      ++hitDepth_;
    } else {
      ++boldDepth_;
    }
    anchorsNamingNext_ = out_.anchors.size();
    open_.push_back(hit);
  }
  void CloseBold() {
    if (open_.empty()) return;
    const size_t hit = open_.back();
    open_.pop_back();
    if (hit == kNotAHit) {
      --boldDepth_;
    } else {
      out_.hits[hit].end = out_.units.size();
      --hitDepth_;
    }
  }

  static constexpr size_t kNotAHit = static_cast<size_t>(-1);

  PageTokenizer tokens_;
  VerticalDocument& out_;
  std::vector<size_t> open_;  // the hit of each open <b>, kNotAHit for the page's own
  size_t blockBegin_ = 0;
  size_t anchorsNamingNext_ = 0;
  int hitDepth_ = 0;
  int boldDepth_ = 0;
  bool inAnnotation_ = false;
  bool noteBegins_ = false;  // no unit of the note just opened yet
  bool heading_ = false;
  bool spacePending_ = false;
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
  // A pair of digits takes its style from its first digit, so it belongs to the
  // hit that digit stands in.
  const auto firstUnitFrom = [&](size_t i) {
    const bool insidePair = i > 0 && i < document.units.size() && newIndex[i - 1] == newIndex[i];
    return insidePair ? newIndex[i] + 1 : newIndex[i];
  };
  for (TextHit& hit : document.hits) {
    const size_t begin = firstUnitFrom(hit.begin);
    hit.end = hit.end > hit.begin ? std::max(begin, newIndex[hit.end - 1] + 1) : begin;
    hit.begin = begin;
  }
  document.units = std::move(grouped);
}

bool IsCurrent(const VerticalDocument& document, const TextHit& hit,
               std::string_view currentAnchor) {
  if (currentAnchor.empty()) return false;
  for (size_t k = hit.firstAnchor; k < hit.endAnchor && k < document.anchors.size(); ++k) {
    if (document.anchors[k].name == currentAnchor) return true;
  }
  return false;
}

}  // namespace

VerticalDocument ReadVerticalDocument(std::string_view document, std::optional<int> pageNumber,
                                      std::string_view currentAnchor) {
  const ParsedPage nodes = ParsePage(document);
  VerticalDocument cells[2];
  for (int c = 0; c < 2; ++c) CellReader(nodes[static_cast<size_t>(c) + 1].text, cells[c]).Run();
  const int text = pageNumber ? (*pageNumber % 2 == 0 ? 0 : 1)
                              : (cells[1].units.size() > cells[0].units.size() ? 1 : 0);
  VerticalDocument out = std::move(cells[text]);
  // An anchor after the last unit stands before nothing: it points at the end.
  for (TextAnchor& anchor : out.anchors) anchor.unit = std::min(anchor.unit, out.units.size());
  // Before the digits are grouped: a digit of the current hit and one of
  // another stand apart.
  MarkCurrentHit(out, currentAnchor);
  GroupDigits(out);
  const VerticalDocument& margin = cells[1 - text];
  for (const TextBlock& block : margin.blocks)
    out.marginLines.push_back(margin.Text(block.begin, block.end));
  // The margin keeps its side of the horizontal page: the outer edge.
  out.marginOnLeft = text == 1;
  return out;
}

void MarkCurrentHit(VerticalDocument& document, std::string_view currentAnchor) {
  // How many hits, and how many current ones, each unit stands in: hits nest
  // when one term's marker lies inside another's.
  const size_t units = document.units.size();
  std::vector<int> hitsFrom(units + 1);
  std::vector<int> currentFrom(units + 1);
  for (const TextHit& hit : document.hits) {
    const size_t begin = std::min(hit.begin, units);
    const size_t end = std::clamp(hit.end, begin, units);
    ++hitsFrom[begin];
    --hitsFrom[end];
    if (IsCurrent(document, hit, currentAnchor)) {
      ++currentFrom[begin];
      --currentFrom[end];
    }
  }
  int hits = 0;
  int current = 0;
  for (size_t i = 0; i < units; ++i) {
    hits += hitsFrom[i];
    current += currentFrom[i];
    document.units[i].mark = hits == 0     ? HitMark::kNone
                             : current > 0 ? HitMark::kCurrentHit
                                           : HitMark::kHit;
  }
}

namespace {

// The units from `from` to `to`, a line between paragraphs; with
// `bracketNotes` each note stands inside 〔 〕 as the source writes it.
std::u32string UnitText(const VerticalDocument& document, size_t from, size_t to,
                        bool bracketNotes) {
  std::u32string text;
  to = std::min(to, document.units.size());
  for (const TextBlock& block : document.blocks) {
    const size_t begin = std::max(block.begin, from);
    const size_t end = std::min(block.end, to);
    if (begin >= end) continue;
    if (!text.empty()) text += U'\n';
    bool inNote = false;
    for (size_t i = begin; i < end; ++i) {
      const TextUnit& unit = document.units[i];
      if (bracketNotes) {
        const bool note = unit.role == TextRole::kAnnotation;
        if (inNote && (!note || unit.noteStart)) text += U'〕';
        if (note && (!inNote || unit.noteStart)) text += U'〔';
        inNote = note;
      }
      text += unit.text;
    }
    // A note does not run on into the next paragraph.
    if (inNote) text += U'〕';
  }
  return text;
}

}  // namespace

std::u32string VerticalDocument::Text(size_t from, size_t to) const {
  return UnitText(*this, from, to, false);
}

std::u32string VerticalDocument::CopiedText(size_t from, size_t to) const {
  return UnitText(*this, from, to, true);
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
