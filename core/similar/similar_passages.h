#pragma once

// Similar passages: the places of a collection where a passage stands word for
// word or nearly, found by aligning it with the searched text of every page
// (see passage_alignment.h).

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/search/index.h"
#include "core/similar/passage_alignment.h"
#include "core/store/page_renderer.h"

namespace quillwen {

enum class SimilarMethod {
  kFiltered,   // candidates from the index, aligned only where they can reach the threshold
  kExhaustive  // every page aligned whole: the reference the filtered search is held to
};

struct SimilarRequest {
  std::u32string passage;
  HitScope target = HitScopeFullText;
  bool useVariants = true;
  int threshold = 0;  // the least alignment score listed; 0 for the default
  SimilarMethod method = SimilarMethod::kFiltered;
};

struct SimilarPlace {
  uint32_t entry = 0;  // the page's entryIndex
  int rowScore = 0;    // 100 × alignment score / passage length
  LocalAlignment alignment;
};

// Every place of the open index's pages whose alignment reaches the request's
// threshold, best first (ties by page, then place on the page). The filtered
// method lists what the exhaustive one lists, except that where a page holds
// several places, those after its best may be cut differently. Pages that
// cannot be read are passed over; with `unreadable`, the fault of the first of
// them is kept there (left alone when every page was read), so that the caller
// can say the list may lack places rather than present it as whole. Nothing for
// an empty passage or one longer than kMaxPassageChars. REQUIRES for the
// filtered method: the index is open on the scope of `target` or on the full
// text, so that its lists hold every character the searched text can hold.
std::vector<SimilarPlace> FindSimilarPlaces(const CIndex& index, const SimilarRequest& request,
                                            DataFault* unreadable = nullptr);

// The searched text of page `entry` as SimilarPlace positions count it;
// nothing when the page cannot be read, and then, with `fault`, why.
std::optional<std::u32string> SearchedEntryText(const CIndex& index, uint32_t entry,
                                                HitScope target, DataFault* fault = nullptr);

}  // namespace quillwen
