/*
 * Finds a near search's places on one page. The index says which occurrences of the first term
 * qualify, by ordinal; the page is then rendered with that term alone marked, and those ordinals
 * pick places out of its matches.
 */
#include "core/panel_model/near_hit_places.h"

namespace quillwen {

std::vector<TextPlace> NearPlacesOnPage(const CIndex& index, const Query& query, uint32_t distance,
                                        HitScope scope, bool variants, uint32_t page) {
  std::vector<TextPlace> places;
  const std::vector<uint32_t> ordinals = index.NearPlaceOrdinals(query, distance, variants, page);
  if (ordinals.empty()) return places;
  // The first term as the search read it: what marks its hits.
  const std::u16string_view searched = query.searchedText;
  // The first term runs up to the first ideographic space; with none, find gives npos and substr
  // keeps the whole text.
  const std::u16string_view first = searched.substr(0, searched.find(u'\u3000'));
  RenderedPage alone;
  if (index.RenderWithVariants(page, alone.document, first, scope, variants, &alone.anchors) == 0)
    return places;
  const std::vector<PageMatch> matches = MatchesOnPage(alone, 0);
  for (const uint32_t ordinal : ordinals) {
    // An ordinal past the rendered matches is skipped.
    if (ordinal < matches.size()) places.push_back(matches[ordinal].place);
  }
  return places;
}

}  // namespace quillwen
