// The places on a page of a term of one segment counted from the positions
// every list has there, decoded in place without moving a cursor.

#include "core/search/term_matching.h"
#include "core/search/varnum.h"

namespace quillwen::term_matching {
namespace {

// Decodes the `count` position bytes of a page at `bytes` (all inside the mapping)
// and hands each aligned position, position + `alignment`, to `take` in order,
// until `take` returns false. False, after handing over some, unless the bytes
// read are whole VarNums, the positions strictly ascend and every aligned
// position fits 32 bits: on such a page the general matcher alone knows what to
// make of them.
template <typename Take>
inline bool ForEachAlignedPosition(const unsigned char* bytes, uint32_t count, uint32_t alignment,
                                   Take take) {
  uint64_t aligned = alignment;
  uint32_t at = 0;
  while (at < count) {
    const uint32_t length = VarNumLength(bytes[at]);
    if (length > count - at) return false;
    const uint32_t delta = DecodeVarNum(bytes + at);
    if (delta == 0 && at > 0) return false;
    aligned += delta;
    at += length;
    if (!take(aligned)) return aligned <= UINT32_MAX;
  }
  return aligned <= UINT32_MAX;
}

}  // namespace

// The places on the current page of a term of one segment: the aligned positions
// every list has there. Reads the lists' position bytes in place and moves no
// cursor, so that when the page is not one it can take (-1: too many positions, or
// bytes running into another block, or bytes the general matcher must judge) that
// one starts from where it would have anyway. A page whose bytes all pass here is
// one on which the general matcher meets no damage either.
int64_t Matcher::CountSharedPositions() {
  uint32_t sparsest = 0;
  for (uint32_t k = 1; k < cursorCount_; ++k) {
    if (slots_[k].cursor.PositionBytesLeft() < slots_[sparsest].cursor.PositionBytesLeft())
      sparsest = k;
  }
  uint32_t shared = 0;
  if (!StartShared(slots_[sparsest], shared)) return -1;
  for (uint32_t k = 0; k < cursorCount_; ++k) {
    if (k != sparsest && !NarrowShared(slots_[k], shared)) return -1;
  }
  return shared;
}

// The aligned positions of `slot`'s page, as the first of the shared ones. False
// when the page is not one CountSharedPositions can take.
bool Matcher::StartShared(const Slot& slot, uint32_t& shared) {
  const PostingCursor& cursor = slot.cursor;
  const unsigned char* bytes = cursor.PositionBytesInBlock();
  if (bytes == nullptr || cursor.PositionBytesLeft() > kMaxSharedPositionBytes) return false;
  shared = 0;
  return ForEachAlignedPosition(bytes, cursor.PositionBytesLeft(), slot.alignment,
                                [&](uint64_t aligned) {
                                  shared_[shared++] = static_cast<uint32_t>(aligned);
                                  return true;
                                });
}

// Keeps, of the `shared` positions, those whose residues every list has
// (sharedResidues_): no other can be a place.
void Matcher::KeepSharedResidues(uint32_t& shared) {
  uint32_t kept = 0;
  for (uint32_t j = 0; j < shared; ++j) {
    shared_[kept] = shared_[j];
    kept += (sharedResidues_ >> (shared_[j] % 32)) & 1;
  }
  shared = kept;
}

// Keeps, of the `shared` positions, those `slot`'s page has too. With
// `stopEarly`, the page's bytes past the last shared position are not read.
bool Matcher::NarrowShared(const Slot& slot, uint32_t& shared, bool stopEarly) {
  const PostingCursor& cursor = slot.cursor;
  const unsigned char* bytes = cursor.PositionBytesInBlock();
  if (bytes == nullptr) return false;
  // Both runs ascend: keep, in place, the shared positions this list also has.
  // Unless the list's page map has shown every byte of the list sound, every
  // byte is read even once nothing is left to keep, so that no damage on the
  // page goes unseen.
  uint32_t kept = 0;
  uint32_t next = 0;
  if (!ForEachAlignedPosition(bytes, cursor.PositionBytesLeft(), slot.alignment,
                              [&](uint64_t aligned) {
                                while (next < shared && shared_[next] < aligned) ++next;
                                if (next < shared && shared_[next] == aligned)
                                  shared_[kept++] = shared_[next++];
                                return !stopEarly || next < shared;
                              })) {
    return false;
  }
  shared = kept;
  return true;
}

// A page every list has by its page map, for a term of one segment: the lists are
// brought to it one at a time, rarest first, narrowing the shared positions, and
// once none are left the others are not visited: their bytes could add no place.
// kEnd when matching must end (a list damaged, or not where its map said);
// kGeneral when the page needs the general matcher, with every cursor on it.
int64_t Matcher::CountOnMappedPage(uint32_t page) {
  uint32_t shared = 0;
  for (uint32_t i = 0; i < cursorCount_; ++i) {
    Slot& slot = slots_[order_[i]];
    if (!slot.cursor.JumpToMapEntry(mapEntries_[i], page)) return kEnd;
    const bool narrowed =
        i == 0 ? StartShared(slot, shared) : NarrowShared(slot, shared, stopsEarly_[i]);
    if (narrowed) {
      if (i == 0) KeepSharedResidues(shared);
      if (shared == 0) return 0;
      continue;
    }
    for (uint32_t j = i + 1; j < cursorCount_; ++j) {
      if (!slots_[order_[j]].cursor.JumpToMapEntry(mapEntries_[j], page)) return kEnd;
    }
    return kGeneral;
  }
  return shared;
}

}  // namespace quillwen::term_matching
