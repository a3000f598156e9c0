#pragma once

// Where a term without gap marks stands on a page: what a near search weighs,
// where a page's count of places is not enough.
//
// Every character of one occurrence shares its aligned position A (see
// term_matcher.h), which is the position of the occurrence's last query
// position; the occurrence covers [A - P + 1, A], P the term's query positions,
// "?" included. The occurrences on a page are the aligned positions every lookup
// of the term has there.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/search/posting_cursor.h"
#include "core/search/term_matcher.h"

namespace quillwen {

class OccurrenceReader {
 public:
  // REQUIRES: `plan` has lookups, all of one segment, and AllListsThere; it and
  // `tables` outlive the reader. False when a list is damaged at its start.
  bool Start(const TermPlan& plan, const IndexTables& tables);

  // The aligned positions of the term's occurrences on `page`, ascending, into
  // `ends` (emptied first). Pages must be asked for in ascending order. False
  // when no page from `page` on can hold the term: a list ended, or turned out
  // damaged (see Damaged()).
  bool On(uint32_t page, std::vector<uint32_t>& ends);

  // The page at or after `page` that every list has, by skipping the rarest
  // first; false when there is none.
  bool NextSharedPage(uint32_t page, uint32_t& shared);

  // A list of the index set, or of its pair index, failed a check.
  bool Damaged() const { return damaged_; }
  bool DamagedPairList() const { return damagedPairList_; }
  uint64_t BytesSpanned() const;

 private:
  struct Slot {
    PostingCursor cursor;
    std::shared_ptr<const BlockDirectory> directory;
    uint32_t alignment = 0;
    bool pairList = false;
    uint32_t pageCount = UINT32_MAX;
  };
  bool Fail(const Slot& slot);
  // The aligned positions of `slot`'s current page, ascending and distinct.
  bool ReadAligned(Slot& slot, std::vector<uint32_t>& aligned);

  std::vector<Slot> slots_;  // rarest list first
  std::vector<uint32_t> scratch_;
  bool damaged_ = false;
  bool damagedPairList_ = false;
};

}  // namespace quillwen
