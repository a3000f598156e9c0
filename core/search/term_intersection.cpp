// Matching a term (MatchTerm, MatchTermOn): starting its cursors, and the pages
// their lists share found by skipping each list to the page another proposes.

#include "core/search/term_matching.h"

namespace quillwen::term_matching {

bool Matcher::StartCursors() {
  cursorCount_ = static_cast<uint32_t>(plan_.lookups.size());
  slots_.resize(cursorCount_);
  for (const TermLookup& lookup : plan_.lookups) {
    if (!HasList(lookup, tables_)) return false;
  }
  for (uint32_t k = 0; k < cursorCount_; ++k) {
    const TermLookup& lookup = plan_.lookups[k];
    slots_[k].alignment = plan_.queryPositions - lookup.queryPosition - 1;
    if (k == 0 || lookup.segment != plan_.lookups[k - 1].segment) {
      segments_[segmentCount_++] = {k, k + 1};
    } else {
      segments_[segmentCount_ - 1].end = k + 1;
    }
  }
  return true;
}

void Matcher::Run(std::span<const uint32_t> candidates, bool filtered) {
  if (plan_.lookups.empty() || plan_.lookups.size() > kMaxCursors || !StartCursors()) return;
  result_.hasCursors = true;
  if (filtered && candidates.empty()) return;
  for (const TermLookup& lookup : plan_.lookups) {
    if (lookup.kind == LookupKind::kAbsentPair) return;
  }

  const bool intersect = cursorCount_ > 1 || filtered;
  bool intact = true;
  for (uint32_t k = 0; k < cursorCount_ && intact; ++k) {
    const LookupList list = ListOf(plan_.lookups[k], tables_);
    if (intersect && tables_.directories != nullptr) slots_[k].directory = Directory(list);
    intact = slots_[k].cursor.Start(*list.source, list.firstBlock, list.lastPage,
                                    slots_[k].directory.get(), list.firstOffset);
  }
  if (intact && !intersect) {
    CountEveryPosition();
  } else if (intact) {
    for (uint32_t k = 0; k < cursorCount_; ++k) order_[k] = k;
    if (tables_.directories != nullptr) {
      std::stable_sort(order_.begin(), order_.begin() + cursorCount_, [&](uint32_t x, uint32_t y) {
        return slots_[x].directory->pageCount < slots_[y].directory->pageCount;
      });
    }
    Intersect(candidates, filtered);
  }
  for (uint32_t k = 0; k < cursorCount_; ++k) {
    result_.postingBytes += slots_[k].cursor.BytesSpanned();
    if (plan_.lookups[k].kind == LookupKind::kPair) {
      result_.damagedPairList |= slots_[k].cursor.Damaged();
    } else {
      result_.damagedList |= slots_[k].cursor.Damaged();
    }
  }
}

// Visits, in ascending order, the pages every list has (and the candidates, when
// filtered), and counts the places on each. Ends where a list ends or is damaged.
void Matcher::Intersect(std::span<const uint32_t> candidates, bool filtered) {
  size_t candidate = 0;
  uint32_t target = filtered ? candidates.front() : slots_[order_[0]].cursor.Page();
  // Lists that all have page maps find the pages they share a word of 64 pages at
  // a time, and the cursors go to those pages only.
  const bool mapped = MapEveryList();
  stretches_ = !filtered;
  if (mapped && !filtered && segmentCount_ == 1) {
    return IntersectMappedLists();
  }
  for (;;) {
    // Every list to the target; one that has no entry there raises the target for
    // the lists after it, and another round brings the ones before it along. A list
    // already on the target costs no call: in a dense intersection most are.
    bool agreed;
    do {
      agreed = true;
      if (filtered) {
        candidate = static_cast<size_t>(
            std::lower_bound(candidates.begin() + static_cast<std::ptrdiff_t>(candidate),
                             candidates.end(), target) -
            candidates.begin());
        if (candidate == candidates.size()) return;
        target = candidates[candidate];
      }
      if (mapped) {
        if (!NextSharedPage(target, target)) return;
        if (!MayHoldPlace<false>(target)) {
          if (target == UINT32_MAX) return;
          ++target;
          agreed = false;
          continue;
        }
      }
      for (uint32_t i = 0; i < cursorCount_; ++i) {
        PostingCursor& cursor = slots_[order_[i]].cursor;
        if (cursor.Page() < target && !cursor.SkipTo(target)) return;
        if (cursor.Page() > target) {
          target = cursor.Page();
          agreed = false;
        }
      }
    } while (!agreed);
    if (!(cursorCount_ == 1 ? CountPage(target) : MatchPage(target))) return;
  }
}

// A one-character term on a candidate page: every position is a place.
bool Matcher::CountPage(uint32_t& current) {
  const int64_t places = slots_[0].cursor.CountPositions();
  if (places < 0) return false;
  result_.pages.push_back(current);
  result_.placeCounts.push_back(static_cast<uint32_t>(places));
  if (current == UINT32_MAX) return false;
  ++current;
  return true;
}

// One looked-up character: every position of it is a place, and every page of its
// list a page of the result.
void Matcher::CountEveryPosition() {
  PostingCursor& cursor = slots_[0].cursor;
  for (;;) {
    const int64_t places = cursor.CountPositions();
    if (places < 0) return;
    result_.pages.push_back(cursor.Page());
    result_.placeCounts.push_back(static_cast<uint32_t>(places));
    if (cursor.AtLastPage() || !cursor.NextPage()) return;
  }
}

}  // namespace quillwen::term_matching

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
