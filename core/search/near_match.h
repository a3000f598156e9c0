#pragma once

// Near searches: the pages on which every term stands near an occurrence of the
// first. Two occurrences are near when they do not overlap and at most the
// distance lies between the last position of the one and the first of the other,
// in either order; positions as the index counts them, so no two terms are near
// across two blocks of a page, which lie hundreds of positions apart. A place is
// an occurrence of the first term near which every other term has one.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/search/term_matcher.h"

namespace quillwen {

// The occurrences of one term on one page: their aligned positions (the last
// position of each), ascending, and the term's count of query positions.
struct PageOccurrences {
  std::span<const uint32_t> ends;
  uint32_t length = 1;
};

// Which of the first term's occurrences are places (their indices in its ends),
// ascending, into `places` (emptied first). REQUIRES: `terms` is not empty and every length is
// at least 1.
void NearPlaces(std::span<const PageOccurrences> terms, uint32_t distance,
                std::vector<uint32_t>& places);

// The near search of `plans` (each of one segment, with lookups, AllListsThere)
// on every page, or on `candidates` (ascending) only: the pages with places, and
// how many. A damaged list is noted as MatchTerm notes it.
TermMatch MatchNear(std::span<const TermPlan> plans, uint32_t distance, const IndexTables& tables,
                    std::optional<std::span<const uint32_t>> candidates);

// The places of `plans` on `page`, as NearPlaces gives them: which occurrences
// of the first term, counted in page order, are places. Empty when it holds none
// or cannot be read.
std::vector<uint32_t> NearPlacesOn(std::span<const TermPlan> plans, uint32_t distance,
                                   const IndexTables& tables, uint32_t page);

}  // namespace quillwen
