#pragma once

// The fast path of the search for similar passages: which pages, and which stretches
// of them, can hold an alignment that reaches the threshold. Both steps only
// leave out what provably cannot reach it (see the .cpp), so aligning the
// stretches they leave finds what aligning every page finds.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/search/index.h"

namespace quillwen {

struct CandidatePages {
  bool everyPage = false;       // the index cannot narrow the pages down
  std::vector<uint32_t> pages;  // ascending, when not everyPage
};

// The pages of the open index on which `passage` (its characters and the keys
// they align by, from PassageKeys with the index's variant table when
// `useVariants`) can align with a score of `threshold` or more.
CandidatePages SimilarCandidatePages(const CIndex& index, std::u32string_view passage,
                                     std::span<const uint32_t> passageKeys, bool useVariants,
                                     int threshold);

// A stretch [from, to) of a page's text.
struct TextWindow {
  size_t from = 0;
  size_t to = 0;
  bool operator==(const TextWindow&) const = default;
};

// The stretches of `text` that hold every alignment of `passage` with it that
// scores `threshold` or more, ascending and apart.
std::vector<TextWindow> CandidateWindows(std::span<const uint32_t> passage,
                                         std::span<const uint32_t> text, int threshold);

}  // namespace quillwen
