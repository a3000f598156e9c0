/*
 * Works out what a ranged search's summary adds to its numbers: the pages and places of a hit list
 * that fall inside a range, the range's name before the numbers, and the whole collection's
 * totals. A null range and the root both count as the whole collection, for which
 * RangeSearchedText is empty and FoundLittle is false.
 */
#include "core/panel_model/range_summary.h"

#include <algorithm>

#include "core/panel_model/decimal_text.h"
#include "core/panel_model/search_results.h"

namespace quillwen {

HitTotals CountCovered(const ContentsNodeTag& range, std::span<const uint32_t> pages,
                       std::span<const uint32_t> placeCounts) {
  const PageLocator locator(range);
  HitTotals totals;
  // Only the shorter list's length is read, so unmatched entries are skipped.
  const size_t count = std::min(pages.size(), placeCounts.size());
  for (size_t i = 0; i < count; ++i) {
    if (!locator.Covers(pages[i])) continue;
    ++totals.pages;
    totals.places += placeCounts[i];
  }
  return totals;
}

bool IsPartOfCollection(const ContentsNodeTag* range, const ContentsNodeTag* root) {
  return range != nullptr && range != root;
}

std::u16string RangeSearchedText(const ContentsNodeTag* range, const ContentsNodeTag* root) {
  if (!IsPartOfCollection(range, root)) return {};
  return u"「" + range->name + u"」の中で ";
}

bool FoundLittle(const ContentsNodeTag* range, const ContentsNodeTag* root, int64_t rangedPages) {
  return IsPartOfCollection(range, root) && rangedPages < kFewRangedPages;
}

std::optional<HitTotals> MoreInWholeCollection(HitTotals ranged, HitTotals whole) {
  if (whole.pages <= ranged.pages) return std::nullopt;
  return whole;
}

std::u16string WholeCollectionNote(HitTotals whole) {
  return u"全体では " + DecimalText(whole.pages) + u" 頁で、" + DecimalText(whole.places) +
         u" 箇所あります。";
}

}  // namespace quillwen
