#include "core/search/term_matcher.h"

#include "core/search/term_matching.h"

namespace quillwen {

using term_matching::Matcher;

TermMatch MatchTerm(const TermPlan& plan, const IndexTables& tables, TermMatch recycled) {
  TermMatch result;
  result.pages = std::move(recycled.pages);
  result.placeCounts = std::move(recycled.placeCounts);
  result.pages.clear();
  result.placeCounts.clear();
  if (tables.firstBlock == nullptr || tables.lastPage == nullptr) return result;
  Matcher(plan, tables, result).Run({}, /*filtered=*/false);
  return result;
}

TermMatch MatchTermOn(const TermPlan& plan, const IndexTables& tables,
                      std::span<const uint32_t> candidates) {
  TermMatch result;
  if (tables.firstBlock == nullptr || tables.lastPage == nullptr) return result;
  Matcher(plan, tables, result).Run(candidates, /*filtered=*/true);
  return result;
}

}  // namespace quillwen
