#pragma once

// Where the places of a near search stand on a result page: the occurrences of
// its first term that have the other terms near them, which the hit rows list,
// one row each, while the page marks every term.

#include <cstdint>
#include <vector>

#include "core/panel_model/hit_list.h"
#include "core/search/index.h"

namespace quillwen {

// The places of the near search `query` on index page `page`, in page order,
// as they stand in the visible text of the page rendered for `scope`. The
// search counts the first term's occurrences by the index; the page is
// rendered with that term alone marked to find the same occurrences in its text.
std::vector<TextPlace> NearPlacesOnPage(const CIndex& index, const Query& query, uint32_t distance,
                                        HitScope scope, bool variants, uint32_t page);

}  // namespace quillwen
