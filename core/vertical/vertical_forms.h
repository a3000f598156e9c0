#pragma once

// How a character stands in a column of vertical text. Chinese characters stand
// upright as they are; the punctuation that sits beside the last character of a
// clause (，。、！？) moves to the upper right of its cell; brackets, quotation
// marks, the colon and semicolon, dashes,
// the ellipsis and Latin letters lie turned a quarter clockwise; one or two
// digits stand upright side by side in one cell. Where Unicode has a vertical
// presentation form of the character, it is given too: a font that has it
// draws it as it is, and the form tells how to draw the character otherwise.

#include <string_view>

namespace quillwen::vertical {

enum class GlyphForm : unsigned char {
  kUpright,     // as it is
  kCorner,      // moved to the upper right of its cell
  kTurned,      // turned a quarter clockwise
  kSideBySide,  // two digits upright in one cell
};

struct VerticalGlyph {
  GlyphForm form = GlyphForm::kUpright;
  // The vertical presentation form (U+FE10.. U+FE4F), 0 when there is none.
  char32_t presentationForm = 0;
  // For a turned glyph, the character to turn in its place when the font has no
  // presentation form: quotation marks turned as they are point the wrong way,
  // corner brackets turned are what a vertical page prints for them.
  char32_t turnedAs = 0;
  bool operator==(const VerticalGlyph&) const = default;
};

// The form of one unit of text: a character, or one or two digits.
VerticalGlyph VerticalGlyphOf(std::u32string_view unit);

bool IsAsciiDigit(char32_t c);

// A typesetter never begins a column with a mark that closes what stands
// before it (，。、：；！？ and closing brackets), nor ends one with an opening
// bracket: the mark would read as belonging to the wrong column.
bool NeverBeginsColumn(std::u32string_view unit);
bool NeverEndsColumn(std::u32string_view unit);

}  // namespace quillwen::vertical
