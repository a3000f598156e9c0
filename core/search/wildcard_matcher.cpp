// The general matcher: the places on a page of a term of any segments, each
// segment's characters at one aligned position and each segment after the one
// before it within the gap allowed, read position by position from the cursors.

#include "core/search/term_matching.h"

namespace quillwen::term_matching {

// Counts the places on `current`, where every cursor stands at its first position.
// On return `current` is the next page worth looking at. False when matching must
// end (a damaged list, or no page can follow).
bool Matcher::MatchPage(uint32_t& current) {
  if (segmentCount_ == 1) {
    if (const int64_t places = CountSharedPositions(); places >= 0) {
      if (places > 0) {
        result_.pages.push_back(current);
        result_.placeCounts.push_back(static_cast<uint32_t>(places));
      }
      if (current == UINT32_MAX) return false;  // no page follows the last one
      ++current;
      return true;
    }
  }
  for (uint32_t k = 0; k < cursorCount_; ++k) {
    if (!ReadPosition(k)) return false;
  }
  // A page entry found damaged while its places are counted gives none: they
  // would rest on bytes that are not what the list says they are.
  uint32_t places = 0;
  auto damaged = [&] {
    if (places > 0) {
      result_.pages.pop_back();
      result_.placeCounts.pop_back();
    }
    return false;
  };
  auto pageDone = [&] {
    if (current == UINT32_MAX) return false;  // no page follows the last one
    ++current;
    return true;
  };
  for (;;) {
    uint32_t target = 0;
    uint32_t restart = 0;
    bool failed = false;
    // Contiguity: within each segment every cursor at the same A.
    for (uint32_t s = 0; s < segmentCount_ && !failed; ++s) {
      const SegmentCursors& segment = segments_[s];
      const uint32_t a = slots_[segment.first].aligned;
      for (uint32_t k = segment.first + 1; k < segment.end; ++k) {
        if (slots_[k].aligned != a) {
          failed = true;
          target = MaxAligned(segment.end);
          restart = segment.first;
          break;
        }
      }
    }
    // Gaps: each segment after the one before, at most 300 characters beyond it.
    for (uint32_t s = 1; s < segmentCount_ && !failed; ++s) {
      const SegmentCursors& earlier = segments_[s - 1];
      const uint32_t a = slots_[earlier.end - 1].aligned;
      const uint32_t b = slots_[segments_[s].first].aligned;
      if (b < a) {
        failed = true;
        target = MaxAligned(earlier.end);
        restart = earlier.first;
      } else if (b - a > kMaxGap) {
        // The earlier segment is too far behind: it must come within 300 of the
        // later one. Only it and the cursors after it move: a segment before it may
        // still reach it once it has moved on, so moving that one too (or every
        // cursor up to the highest) would lose places.
        failed = true;
        target = b - kMaxGap;
        restart = earlier.first;
      }
    }
    if (!failed) {
      if (places == 0) {
        result_.pages.push_back(current);
        result_.placeCounts.push_back(1);
      } else {
        ++result_.placeCounts.back();
      }
      ++places;
      // No place can start after the highest position there is.
      if (slots_[0].aligned == UINT32_MAX) return pageDone();
      target = slots_[0].aligned + 1;
      restart = 0;
    }
    // Advance the cursors behind the target. Every target is a position below
    // which the cursor can take part in no later place, so a cursor moves on until
    // it reaches the target rather than one position per attempt: the same places,
    // fewer attempts.
    for (uint32_t k = restart; k < cursorCount_; ++k) {
      while (slots_[k].aligned < target) {
        if (slots_[k].cursor.PositionBytesLeft() == 0) return pageDone();
        if (!ReadPosition(k)) return damaged();
      }
    }
  }
}

}  // namespace quillwen::term_matching
