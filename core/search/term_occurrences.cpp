/*
 * Finds a term's occurrences page by page by moving one posting cursor per lookup in step. Start
 * opens the cursors and orders them rarest first. On then uses NextSharedPage to bring every
 * cursor to a page they all hold, reads each cursor's positions as aligned positions through
 * ReadAligned, and intersects them. A failing cursor goes through Fail, which records damage by
 * kind of list. Start must come first, and pages must be asked for in ascending order.
 */
#include "core/search/term_occurrences.h"

#include <algorithm>

#include "core/search/directory_cache.h"

namespace quillwen {

bool OccurrenceReader::Start(const TermPlan& plan, const IndexTables& tables) {
  slots_.clear();
  slots_.resize(plan.lookups.size());
  for (size_t k = 0; k < plan.lookups.size(); ++k) {
    const TermLookup& lookup = plan.lookups[k];
    Slot& slot = slots_[k];
    // Adding this to a position gives the aligned position A. With 3 query positions, a lookup at
    // query position 0 gets 2, so its character at 10 aligns to 12.
    slot.alignment = plan.queryPositions - lookup.queryPosition - 1;
    slot.pairList = lookup.kind == LookupKind::kPair;
    if (tables.directories != nullptr) {
      slot.directory = LookupDirectory(lookup, tables);
      slot.pageCount = slot.directory->pageCount;
    }
    const bool started = slot.pairList
                             ? slot.cursor.Start(tables.pairs->Source(), lookup.pairList.block,
                                                 lookup.pairList.lastPage, slot.directory.get(),
                                                 lookup.pairList.offset)
                             : slot.cursor.Start(tables.postings, tables.firstBlock[lookup.id],
                                                 tables.lastPage[lookup.id], slot.directory.get());
    if (!started) return Fail(slot);
  }
  // Without directories every pageCount stays UINT32_MAX, and the stable sort keeps plan order.
  // Otherwise the list on fewest pages comes first and drives the skipping.
  std::stable_sort(slots_.begin(), slots_.end(),
                   [](const Slot& x, const Slot& y) { return x.pageCount < y.pageCount; });
  return true;
}

bool OccurrenceReader::Fail(const Slot& slot) {
  // A list that merely ended sets no flag; which flag is set depends on the kind of list the
  // cursor reads.
  if (slot.cursor.Damaged()) (slot.pairList ? damagedPairList_ : damaged_) = true;
  return false;
}

bool OccurrenceReader::NextSharedPage(uint32_t page, uint32_t& shared) {
  uint32_t target = page;
  for (;;) {
    bool agreed = true;
    for (Slot& slot : slots_) {
      if (!slot.cursor.SkipTo(target)) return Fail(slot);
      // A cursor that lands past the target raises it, and the pass restarts from the rarest slot.
      // The target never falls, so the loop ends once one pass finds every cursor on the same
      // page, or when a list ends.
      if (slot.cursor.Page() != target) {
        target = slot.cursor.Page();
        agreed = false;
        break;
      }
    }
    if (agreed) {
      shared = target;
      return true;
    }
  }
}

bool OccurrenceReader::ReadAligned(Slot& slot, std::vector<uint32_t>& aligned) {
  aligned.clear();
  PostingCursor& cursor = slot.cursor;
  uint32_t previous = 0;
  while (cursor.PositionBytesLeft() > 0) {
    if (!cursor.NextPosition()) return Fail(slot);
    const uint64_t at = uint64_t{cursor.Position()} + slot.alignment;
    // Positions that wrap or repeat say nothing more about where the term
    // stands; the rest of the page is passed over.
    if (at > UINT32_MAX || (!aligned.empty() && at <= previous)) {
      // An exact repeat is dropped and reading goes on. A lower or overflowing position ends the
      // reading of this page, yet the call still returns true.
      if (!aligned.empty() && at == previous) continue;
      break;
    }
    previous = static_cast<uint32_t>(at);
    aligned.push_back(previous);
  }
  return true;
}

bool OccurrenceReader::On(uint32_t page, std::vector<uint32_t>& ends) {
  ends.clear();
  uint32_t shared = 0;
  if (!NextSharedPage(page, shared)) return false;
  // The term is not on `page` but may be on a later one, so ends stays empty and the result is
  // true.
  if (shared != page) return true;
  if (!ReadAligned(slots_[0], ends)) return false;
  // Once the intersection is empty, the remaining lists are not read for this page.
  for (size_t k = 1; k < slots_.size() && !ends.empty(); ++k) {
    if (!ReadAligned(slots_[k], scratch_)) return false;
    // Both ascend: keep, in place, the ends this list has too.
    size_t kept = 0;
    size_t other = 0;
    for (const uint32_t end : ends) {
      while (other < scratch_.size() && scratch_[other] < end) ++other;
      if (other < scratch_.size() && scratch_[other] == end) ends[kept++] = end;
    }
    ends.resize(kept);
  }
  return true;
}

uint64_t OccurrenceReader::BytesSpanned() const {
  uint64_t bytes = 0;
  for (const Slot& slot : slots_) bytes += slot.cursor.BytesSpanned();
  return bytes;
}

}  // namespace quillwen
