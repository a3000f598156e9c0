#pragma once

// Local alignment of a passage with a page's text (Smith–Waterman): +1 for the
// same character, −1 for a different one, −1 for each character inserted or left
// out. Characters come as keys: equal keys align as the same, so a caller that
// counts variants as the same gives every member of a variant group its group's
// key (see PassageKeys).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/search/variants.h"

namespace quillwen {

// The longest passage aligned: the traceback keeps passage × 2·passage cells.
inline constexpr size_t kMaxPassageChars = 1000;

// The least alignment score listed by default: the larger of 8 and half the
// passage's length.
int DefaultSimilarThreshold(size_t passageChars);

// 100 × score / passage length, rounded down; 0 for an empty passage.
int SimilarRowScore(int score, size_t passageChars);

// The key each character aligns by: its code point, or with `variants` the
// group of a character that has one (keys of groups lie above U+10FFFF, so they
// never meet a code point).
std::vector<uint32_t> PassageKeys(std::u32string_view text, const VariantTable* variants);

// One column of an alignment. A character left out on one side is 0 there.
struct AlignedColumn {
  char32_t page = 0;
  char32_t passage = 0;
  bool same = false;  // both present and aligning as the same
  bool operator==(const AlignedColumn&) const = default;
};

struct LocalAlignment {
  int score = 0;
  size_t textStart = 0;  // characters [textStart, textStart + textLength) of the text
  size_t textLength = 0;
  size_t passageStart = 0;
  size_t passageLength = 0;
  std::vector<AlignedColumn> columns;
};

// The places of `text` where `passage` aligns with a score of at least
// `threshold` (at least 1), best first, ties by their start in the text. The
// first is the best local alignment of the whole text; each next one is the best
// in what the places before it leave of the text, so places never overlap.
// `passageChars`/`textChars` hold the characters the keys stand for, for the
// columns. REQUIRES: passage.size() <= kMaxPassageChars, the character spans as
// long as their keys.
std::vector<LocalAlignment> AlignPassage(std::span<const uint32_t> passage,
                                         std::span<const uint32_t> text,
                                         std::u32string_view passageChars,
                                         std::u32string_view textChars, int threshold);

// The two aligned texts in UTF-8, page first: a left-out character shows as
// '－' and every run of differing columns is put in '[' ']'.
struct MarkedAlignment {
  std::string page;
  std::string passage;
};
MarkedAlignment MarkAlignment(std::span<const AlignedColumn> columns);

}  // namespace quillwen
