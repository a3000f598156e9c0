/*
 * Decides how each unit of vertical text is drawn and where a column may not break. A table sorted
 * by code point gives punctuation and brackets a corner or turned form, with a vertical
 * presentation form where one is listed; Latin and Greek outside the table fall back to turned,
 * and one or two ASCII digits stand side by side. Two character lists name the units that may not
 * begin or end a column. VerticalGlyphOf judges a longer unit by its first character only.
 */
#include "core/vertical/vertical_forms.h"

#include <algorithm>
#include <array>

namespace quillwen::vertical {
namespace {

// presentationForm is 0 where the table lists none; turnedAs is nonzero only for the four curly
// quotes, naming the corner bracket passed on with their glyph.
struct FormEntry {
  char32_t character;
  GlyphForm form;
  char32_t presentationForm;
  char32_t turnedAs = 0;
};

// Sorted by character, for a binary search.
constexpr std::array kForms = {
    FormEntry{U'!', GlyphForm::kCorner, 0},
    FormEntry{U'(', GlyphForm::kTurned, 0xFE35},
    FormEntry{U')', GlyphForm::kTurned, 0xFE36},
    FormEntry{U',', GlyphForm::kCorner, 0},
    FormEntry{U'-', GlyphForm::kTurned, 0},
    FormEntry{U'.', GlyphForm::kCorner, 0},
    FormEntry{U':', GlyphForm::kCorner, 0},
    FormEntry{U';', GlyphForm::kCorner, 0},
    FormEntry{U'?', GlyphForm::kCorner, 0},
    FormEntry{U'[', GlyphForm::kTurned, 0xFE47},
    FormEntry{U']', GlyphForm::kTurned, 0xFE48},
    FormEntry{U'{', GlyphForm::kTurned, 0xFE37},
    FormEntry{U'}', GlyphForm::kTurned, 0xFE38},
    FormEntry{U'~', GlyphForm::kTurned, 0},
    FormEntry{0x2013, GlyphForm::kTurned, 0xFE32},          // – en dash
    FormEntry{0x2014, GlyphForm::kTurned, 0xFE31},          // — em dash
    FormEntry{0x2015, GlyphForm::kTurned, 0xFE31},          // ― horizontal bar
    FormEntry{0x2018, GlyphForm::kTurned, 0xFE43, 0x300E},  // ‘
    FormEntry{0x2019, GlyphForm::kTurned, 0xFE44, 0x300F},  // ’
    FormEntry{0x201C, GlyphForm::kTurned, 0xFE41, 0x300C},  // “
    FormEntry{0x201D, GlyphForm::kTurned, 0xFE42, 0x300D},  // ”
    FormEntry{0x2025, GlyphForm::kTurned, 0xFE30},          // ‥
    FormEntry{0x2026, GlyphForm::kTurned, 0xFE19},          // …
    FormEntry{0x2500, GlyphForm::kTurned, 0},               // ─
    FormEntry{0x3001, GlyphForm::kCorner, 0xFE11},          // 、
    FormEntry{0x3002, GlyphForm::kCorner, 0xFE12},          // 。
    FormEntry{0x3008, GlyphForm::kTurned, 0xFE3F},          // 〈
    FormEntry{0x3009, GlyphForm::kTurned, 0xFE40},          // 〉
    FormEntry{0x300A, GlyphForm::kTurned, 0xFE3D},          // 《
    FormEntry{0x300B, GlyphForm::kTurned, 0xFE3E},          // 》
    FormEntry{0x300C, GlyphForm::kTurned, 0xFE41},          // 「
    FormEntry{0x300D, GlyphForm::kTurned, 0xFE42},          // 」
    FormEntry{0x300E, GlyphForm::kTurned, 0xFE43},          // 『
    FormEntry{0x300F, GlyphForm::kTurned, 0xFE44},          // 』
    FormEntry{0x3010, GlyphForm::kTurned, 0xFE3B},          // 【
    FormEntry{0x3011, GlyphForm::kTurned, 0xFE3C},          // 】
    FormEntry{0x3014, GlyphForm::kTurned, 0xFE39},          // 〔
    FormEntry{0x3015, GlyphForm::kTurned, 0xFE3A},          // 〕
    FormEntry{0x3016, GlyphForm::kTurned, 0xFE17},          // 〖
    FormEntry{0x3017, GlyphForm::kTurned, 0xFE18},          // 〗
    FormEntry{0x301C, GlyphForm::kTurned, 0},               // 〜
    FormEntry{0x30FC, GlyphForm::kTurned, 0},               // ー
    FormEntry{0xFF01, GlyphForm::kCorner, 0xFE15},          // ！
    FormEntry{0xFF08, GlyphForm::kTurned, 0xFE35},          // （
    FormEntry{0xFF09, GlyphForm::kTurned, 0xFE36},          // ）
    FormEntry{0xFF0C, GlyphForm::kCorner, 0xFE10},          // ，
    FormEntry{0xFF0E, GlyphForm::kCorner, 0},               // ．
    FormEntry{0xFF1A, GlyphForm::kTurned, 0xFE13},          // ：
    FormEntry{0xFF1B, GlyphForm::kTurned, 0xFE14},          // ；
    FormEntry{0xFF1F, GlyphForm::kCorner, 0xFE16},          // ？
    FormEntry{0xFF3B, GlyphForm::kTurned, 0xFE47},          // ［
    FormEntry{0xFF3D, GlyphForm::kTurned, 0xFE48},          // ］
    FormEntry{0xFF5B, GlyphForm::kTurned, 0xFE37},          // ｛
    FormEntry{0xFF5D, GlyphForm::kTurned, 0xFE38},          // ｝
    FormEntry{0xFF5E, GlyphForm::kTurned, 0},               // ～
};
// VerticalGlyphOf's binary search depends on this order, so an entry out of place fails the build
// instead of silently never being found.
static_assert(std::is_sorted(kForms.begin(), kForms.end(), [](const auto& a, const auto& b) {
  return a.character < b.character;
}));

// Latin letters, and the Latin and Greek of the other alphabets a page may quote,
// lie turned as a horizontal line does.
bool IsTurnedScript(char32_t c) {
  // Printable ASCII without the space, Latin-1 letters through Latin Extended-B, and the Greek and
  // Coptic block. ASCII punctuation missing from the table, such as '#', lands here too.
  return (c >= 0x21 && c <= 0x7E) || (c >= 0xC0 && c <= 0x24F) || (c >= 0x370 && c <= 0x3FF);
}

// True only for a unit of exactly one character found in the list, so an empty unit or a pair of
// digits never matches.
bool IsOneOf(std::u32string_view unit, std::u32string_view characters) {
  return unit.size() == 1 && characters.find(unit.front()) != std::u32string_view::npos;
}

}  // namespace

// Closing punctuation and brackets, full-width and ASCII, which would otherwise stand alone at the
// top of a column.
bool NeverBeginsColumn(std::u32string_view unit) {
  // Their vertical presentation forms too, for text that already holds them.
  return IsOneOf(unit,
                 U"，。、：；！？．,.:;!?）〕］｝〉》」』】〗〙〟’”)]}"
                 U"\uFE10\uFE11\uFE12\uFE13\uFE14\uFE15\uFE16\uFE36\uFE38\uFE3A"
                 U"\uFE3C\uFE3E\uFE40\uFE42\uFE44\uFE18\uFE48");
}

// Opening brackets and quotes, which would otherwise be cut from what they open at a column's
// foot.
bool NeverEndsColumn(std::u32string_view unit) {
  return IsOneOf(unit,
                 U"（〔［｛〈《「『【〖〘〝‘“([{"
                 U"\uFE35\uFE37\uFE39\uFE3B\uFE3D\uFE3F\uFE41\uFE43\uFE17\uFE47");
}

bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Checked in order: digits, then the table, then turned script, else the default upright glyph.
// "12" stands side by side, "(" turns with U+FE35, "a" turns without a form, and an ideograph
// keeps the default.
VerticalGlyph VerticalGlyphOf(std::u32string_view unit) {
  if (unit.empty()) return {};
  if (unit.size() <= 2 && std::all_of(unit.begin(), unit.end(), IsAsciiDigit))
    return {GlyphForm::kSideBySide, 0};
  const char32_t c = unit.front();
  // lower_bound yields the first entry not below c, so the equality test is needed: 'A' (0x41)
  // lands on the '[' entry (0x5B), fails it and falls through to IsTurnedScript.
  const auto entry =
      std::lower_bound(kForms.begin(), kForms.end(), c,
                       [](const FormEntry& e, char32_t x) { return e.character < x; });
  if (entry != kForms.end() && entry->character == c)
    return {entry->form, entry->presentationForm, entry->turnedAs};
  if (IsTurnedScript(c)) return {GlyphForm::kTurned, 0};
  return {};
}

}  // namespace quillwen::vertical
