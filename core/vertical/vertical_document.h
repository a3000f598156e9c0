#pragma once

// A page as vertical reading lays it out: the text cell's characters in reading
// order, each with what it is (main text or annotation, a hit or the current
// hit, bold), grouped in blocks that each begin a new column (paragraphs, lines
// broken by <br>, headings), the anchors the hit commands scroll to, and the
// margin cell's lines (book, volume, page). Read from a page as stored or as
// the renderer marks it; the page is hostile input, read in one linear pass
// that tolerates anything (invalid UTF-8, tags left open, stray markers).
//
// A unit is what one cell of a column holds: one character, or one or two
// digits set upright side by side. White space inside a block is one space
// unit; a block neither begins nor ends with one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/vertical/vertical_forms.h"

namespace quillwen::vertical {

enum class TextRole : unsigned char { kMain, kAnnotation };
enum class HitMark : unsigned char { kNone, kHit, kCurrentHit };

struct TextUnit {
  std::u32string text;
  TextRole role = TextRole::kMain;
  HitMark mark = HitMark::kNone;
  bool bold = false;
  // The first unit of a note: two notes in a row are two notes, not one.
  bool noteStart = false;
  VerticalGlyph glyph;
  bool IsSpace() const { return text == U" "; }
  bool operator==(const TextUnit&) const = default;
};

enum class BlockKind : unsigned char { kParagraph, kHeading };

// Units [begin, end) of the document.
struct TextBlock {
  BlockKind kind = BlockKind::kParagraph;
  size_t begin = 0;
  size_t end = 0;
  bool operator==(const TextBlock&) const = default;
};

struct TextAnchor {
  std::string name;
  size_t unit = 0;  // the unit it stands before
  bool operator==(const TextAnchor&) const = default;
};

// A hit's marker: units [begin, end), and anchors [firstAnchor, endAnchor), the
// ones after the <b> before it, any of which makes it the current hit.
struct TextHit {
  size_t begin = 0;
  size_t end = 0;
  size_t firstAnchor = 0;
  size_t endAnchor = 0;
  bool operator==(const TextHit&) const = default;
};

struct VerticalDocument {
  std::vector<TextUnit> units;
  std::vector<TextBlock> blocks;  // in order, none empty
  std::vector<TextAnchor> anchors;
  std::vector<TextHit> hits;  // in the order their markers open
  std::vector<std::u32string> marginLines;
  // The margin stands at the page's outer edge, as in the horizontal page: on
  // the right of an even page, on the left of an odd one.
  bool marginOnLeft = false;

  // The text of units [from, to) in reading order, a line break between
  // blocks: what the dictionary and a search for the stretch are given.
  std::u32string Text(size_t from, size_t to) const;
  // The same with each note inside 〔 〕, as the collection's sources write
  // it: what a copy of that stretch gives. A note the stretch cuts is
  // bracketed as far as it goes.
  std::u32string CopiedText(size_t from, size_t to) const;
  // The unit the anchor `name` stands before.
  std::optional<size_t> AnchorUnit(std::string_view name) const;
  // Every place `needle` stands within one block, as units [first, second).
  std::vector<std::pair<size_t, size_t>> Find(std::u32string_view needle) const;
};

// The page `document` (a stored page, or a result page). Its text cell is the
// first for an even `pageNumber` and the second for an odd one; without a page
// number, the one with more text, as the horizontal page gives it the wide
// column. The other cell is the margin. The marker that follows the anchor
// named `currentAnchor` is the current hit.
VerticalDocument ReadVerticalDocument(std::string_view document,
                                      std::optional<int> pageNumber = std::nullopt,
                                      std::string_view currentAnchor = {});

// Makes the hit after anchor `currentAnchor` current instead of the one that
// was (none for an empty name), on the document as read: the page is not read
// again, and its units and their places stay as they are.
void MarkCurrentHit(VerticalDocument& document, std::string_view currentAnchor);

}  // namespace quillwen::vertical
