// The query operations of CIndex beyond "and" and "or": near searches, and the
// pages excluded terms take out of a result.

#include <algorithm>
#include <cstring>

#include "core/search/index.h"
#include "core/search/near_match.h"
#include "core/search/shared_pages.h"

namespace quillwen {
namespace {

// The page map that tells on which pages `plan` occurs without reading a
// position: the plan reads one list (a character, or two read as a pair), and
// that list has a map. `directory` holds the map.
const PageMap* PresenceMap(const TermPlan& plan, const IndexTables& tables,
                           std::shared_ptr<const BlockDirectory>& directory) {
  if (plan.lookups.size() != 1 || tables.directories == nullptr) return nullptr;
  directory = LookupDirectory(plan.lookups.front(), tables);
  return directory->pageMap ? &*directory->pageMap : nullptr;
}

}  // namespace

std::optional<std::vector<TermPlan>> CIndex::NearPlans(const Query& query, bool useVariants,
                                                       bool withPairs, SearchResult& result) const {
  std::vector<TermPlan> plans;
  const IndexTables tables = Tables();
  for (const std::u16string& term : query.terms) {
    if (term.size() > kMaxNormalisedTermUnits || HasGap(term)) return std::nullopt;
    TermPlan plan = Plan(term, useVariants, withPairs && tables.pairs != nullptr, result);
    if (plan.lookups.empty() || !AllListsThere(plan, tables)) return std::nullopt;
    plans.push_back(std::move(plan));
  }
  return plans;
}

void CIndex::SearchNear(const Query& query, uint32_t distance, bool useVariants,
                        SearchResult& result) const {
  if (!open_ || query.terms.empty()) return;
  IndexTables tables = Tables();
  for (bool withPairs : {true, false}) {
    const std::optional<std::vector<TermPlan>> plans =
        NearPlans(query, useVariants, withPairs, result);
    if (!plans) return;
    std::vector<const TermPlan*> planned;
    for (const TermPlan& plan : *plans) planned.push_back(&plan);
    // The pages every list has, where the page maps tell them, are the only
    // ones worth reading positions on.
    const std::optional<std::vector<uint32_t>> shared = PagesEveryListHas(planned, tables);
    std::optional<std::span<const uint32_t>> candidates;
    if (shared) candidates = std::span<const uint32_t>(*shared);
    TermMatch match = MatchNear(*plans, distance, tables, candidates);
    result.postingBytes += match.postingBytes;
    result.damagedList |= match.damagedList;
    if (!match.damagedPairList || !withPairs) {
      result.pages = std::move(match.pages);
      result.placeCounts = std::move(match.placeCounts);
      return;
    }
    // The pair index is only a faster way to the same pages: the search runs
    // again on the characters' lists alone.
    pairsDamaged_.store(true, std::memory_order_relaxed);
    result.damagedPairIndex = true;
    tables.pairs = nullptr;
  }
}

std::vector<uint32_t> CIndex::NearPlaceOrdinals(const Query& query, uint32_t distance,
                                                bool useVariants, uint32_t page) const {
  if (!open_ || query.terms.empty()) return {};
  SearchResult ignored;
  IndexTables tables = Tables();
  tables.pairs = nullptr;
  const std::optional<std::vector<TermPlan>> plans =
      NearPlans(query, useVariants, /*withPairs=*/false, ignored);
  if (!plans) return {};
  return NearPlacesOn(*plans, distance, tables, page);
}

void CIndex::Exclude(const Query& query, bool useVariants, SearchResult& result) const {
  if (!open_ || query.excludedTerms.empty() || result.pages.empty()) return;
  const IndexTables tables = Tables();
  // One mark per row of the result; rows are looked up, never pages, so that a
  // result whose pages do not ascend (an "or" appends) needs no sorted copy.
  std::vector<uint8_t> dropped;
  const auto drop = [&](size_t row) {
    if (dropped.empty()) dropped.resize(result.pages.size());
    dropped[row] = 1;
  };
  const bool ascending = std::is_sorted(result.pages.begin(), result.pages.end());
  for (const std::u16string& term : query.excludedTerms) {
    if (term.size() > kMaxNormalisedTermUnits) continue;
    const TermPlan plan = Plan(term, useVariants, tables.pairs != nullptr, result);
    // A term that occurs nowhere takes no page out.
    if (plan.lookups.empty() || !AllListsThere(plan, tables)) continue;
    std::shared_ptr<const BlockDirectory> directory;
    if (const PageMap* map = PresenceMap(plan, tables, directory)) {
      for (size_t row = 0; row < result.pages.size(); ++row) {
        if (map->Has(result.pages[row])) drop(row);
      }
      continue;
    }
    // The term's own pages, as a search of it alone finds them: that is never
    // slower than looking for it on the result's pages one at a time.
    const TermMatch match =
        MatchWithPairs(term, plan, useVariants, tables, nullptr, TermMatch{}, result);
    result.postingBytes += match.postingBytes;
    result.damagedList |= match.damagedList;
    if (ascending) {
      // Each excluded page is found from the last one on: an excluded term
      // rarer than the result costs its own pages, not the result's.
      auto from = result.pages.begin();
      for (const uint32_t page : match.pages) {
        from = std::lower_bound(from, result.pages.end(), page);
        if (from == result.pages.end()) break;
        if (*from == page) drop(static_cast<size_t>(from - result.pages.begin()));
      }
    } else {
      for (size_t row = 0; row < result.pages.size(); ++row) {
        if (std::binary_search(match.pages.begin(), match.pages.end(), result.pages[row]))
          drop(row);
      }
    }
  }
  if (dropped.empty()) return;
  // The kept rows move down run by run: a few excluded pages in a large result
  // cost a few block moves, not a step per row.
  const size_t rows = result.pages.size();
  size_t kept = 0;
  for (size_t row = 0; row < rows;) {
    const void* mark = std::memchr(dropped.data() + row, 1, rows - row);
    const size_t end = mark != nullptr
                           ? static_cast<size_t>(static_cast<const uint8_t*>(mark) - dropped.data())
                           : rows;
    if (kept != row) {
      std::copy(result.pages.begin() + row, result.pages.begin() + end,
                result.pages.begin() + kept);
      std::copy(result.placeCounts.begin() + row, result.placeCounts.begin() + end,
                result.placeCounts.begin() + kept);
    }
    kept += end - row;
    row = end + 1;
  }
  result.pages.resize(kept);
  result.placeCounts.resize(kept);
}

}  // namespace quillwen
