#include "core/search/near_match.h"

#include <algorithm>

#include "core/search/term_occurrences.h"

namespace quillwen {
namespace {

// Whether term `other` has an occurrence near the one of the first term that
// covers [start, end]. A term that begins with "?" may begin before position 0.
bool HasPartner(const PageOccurrences& other, int64_t start, int64_t end, int64_t distance) {
  const std::span<const uint32_t> ends = other.ends;
  const int64_t length = other.length;
  // The first occurrence that begins after `end`: its end is at least
  // end + length.
  const auto after = std::lower_bound(ends.begin(), ends.end(), end + length,
                                      [](uint32_t x, int64_t y) { return int64_t{x} < y; });
  if (after != ends.end() && int64_t{*after} - length + 1 - end - 1 <= distance) return true;
  // The last occurrence that ends before `start`.
  const auto before = std::lower_bound(ends.begin(), ends.end(), start,
                                       [](uint32_t x, int64_t y) { return int64_t{x} < y; });
  return before != ends.begin() && start - int64_t{*(before - 1)} - 1 <= distance;
}

// The readers of the terms, one per plan; false when one cannot start.
bool StartReaders(std::span<const TermPlan> plans, const IndexTables& tables,
                  std::vector<OccurrenceReader>& readers) {
  readers.resize(plans.size());
  for (size_t t = 0; t < plans.size(); ++t) {
    if (!readers[t].Start(plans[t], tables)) return false;
  }
  return true;
}

// Reads the terms' occurrences on `page` and counts its places into `match`.
// False when no page from `page` on can hold all terms.
bool MatchPage(std::span<const TermPlan> plans, uint32_t distance, uint32_t page,
               std::vector<OccurrenceReader>& readers, std::vector<std::vector<uint32_t>>& ends,
               std::vector<uint32_t>& places, TermMatch& match) {
  std::vector<PageOccurrences> terms(plans.size());
  for (size_t t = 0; t < plans.size(); ++t) {
    if (!readers[t].On(page, ends[t])) return false;
    if (ends[t].empty()) return true;
    terms[t] = {ends[t], std::max<uint32_t>(plans[t].queryPositions, 1)};
  }
  NearPlaces(terms, distance, places);
  if (!places.empty()) {
    match.pages.push_back(page);
    match.placeCounts.push_back(static_cast<uint32_t>(places.size()));
  }
  return true;
}

}  // namespace

void NearPlaces(std::span<const PageOccurrences> terms, uint32_t distance,
                std::vector<uint32_t>& places) {
  places.clear();
  const PageOccurrences& first = terms.front();
  for (uint32_t k = 0; k < first.ends.size(); ++k) {
    const uint32_t end = first.ends[k];
    const int64_t start = int64_t{end} + 1 - first.length;
    bool near = true;
    for (size_t t = 1; t < terms.size() && near; ++t)
      near = HasPartner(terms[t], start, end, distance);
    if (near) places.push_back(k);
  }
}

TermMatch MatchNear(std::span<const TermPlan> plans, uint32_t distance, const IndexTables& tables,
                    std::optional<std::span<const uint32_t>> candidates) {
  TermMatch match;
  if (plans.empty() || tables.firstBlock == nullptr) return match;
  match.hasCursors = true;
  std::vector<OccurrenceReader> readers;
  std::vector<std::vector<uint32_t>> ends(plans.size());
  std::vector<uint32_t> places;
  if (StartReaders(plans, tables, readers)) {
    if (candidates) {
      for (const uint32_t page : *candidates) {
        if (!MatchPage(plans, distance, page, readers, ends, places, match)) break;
      }
    } else {
      // The readers agree on a page by turns: each proposes the first page from
      // the last proposal on that its own lists all have.
      uint32_t page = 0;
      for (bool more = true; more;) {
        size_t agreed = 0;
        for (size_t t = 0; agreed < readers.size(); t = (t + 1) % readers.size()) {
          uint32_t shared = 0;
          if (!readers[t].NextSharedPage(page, shared)) {
            more = false;
            break;
          }
          agreed = shared == page ? agreed + 1 : 1;
          page = shared;
        }
        if (!more) break;
        more = MatchPage(plans, distance, page, readers, ends, places, match) && page != UINT32_MAX;
        ++page;
      }
    }
  }
  for (const OccurrenceReader& reader : readers) {
    match.postingBytes += reader.BytesSpanned();
    match.damagedList |= reader.Damaged();
    match.damagedPairList |= reader.DamagedPairList();
  }
  return match;
}

std::vector<uint32_t> NearPlacesOn(std::span<const TermPlan> plans, uint32_t distance,
                                   const IndexTables& tables, uint32_t page) {
  std::vector<uint32_t> places;
  if (plans.empty() || tables.firstBlock == nullptr) return places;
  std::vector<OccurrenceReader> readers;
  std::vector<std::vector<uint32_t>> ends(plans.size());
  TermMatch ignored;
  if (StartReaders(plans, tables, readers))
    MatchPage(plans, distance, page, readers, ends, places, ignored);
  return places;
}

}  // namespace quillwen
