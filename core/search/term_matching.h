#pragma once

// The state of matching one term (MatchTerm), shared by the files of its steps:
// starting the cursors and intersecting their lists by skipping
// (term_intersection.cpp), intersecting them through their page maps
// (page_map_intersection.cpp), counting the positions a page's lists share
// (shared_positions.cpp) and the general matcher of segments and wildcards
// (wildcard_matcher.cpp). Nothing outside term matching uses it.

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <span>
#include <vector>

#include "core/search/bit_count.h"
#include "core/search/directory_cache.h"
#include "core/search/query.h"
#include "core/search/term_matcher.h"

namespace quillwen::term_matching {

// A normalised term has fewer looked-up characters than units.
constexpr size_t kMaxCursors = kMaxNormalisedTermUnits;

// Where a lookup's list lies, in the index set or in its pair index, and the
// cache that keeps its directory under `key`.
struct LookupList {
  const PostingSource* source = nullptr;
  uint32_t firstBlock = 0;
  uint32_t firstOffset = 0;
  uint32_t lastPage = 0;
  const DirectoryCache* directories = nullptr;
  uint32_t key = 0;
};

// Whether the lookup has a list to read, or (an absent pair) knows that it
// occurs nowhere.
bool HasList(const TermLookup& lookup, const IndexTables& tables);

// REQUIRES: HasList(lookup, tables), and the lookup is no absent pair.
LookupList ListOf(const TermLookup& lookup, const IndexTables& tables);

std::shared_ptr<const BlockDirectory> Directory(const LookupList& list);

// The most position bytes of its sparsest list a page may have to be matched by
// intersecting decoded positions; each byte is at most one position. Pages past it
// are rare and go through the general matcher.
constexpr size_t kMaxSharedPositionBytes = 1024;

struct Slot {
  PostingCursor cursor;
  std::shared_ptr<const BlockDirectory> directory;
  uint32_t alignment = 0;  // P - q - 1
  uint32_t aligned = 0;    // A
};

// A run of cursors [first, end) of one segment that has cursors.
struct SegmentCursors {
  uint32_t first = 0;
  uint32_t end = 0;
};

// The matching state of one term; fixed tables, nothing allocated while matching
// but the entries of the term result.
class Matcher {
 public:
  Matcher(const TermPlan& plan, const IndexTables& tables, TermMatch& result)
      : plan_(plan), tables_(tables), result_(result) {}

  // Matches on every page, or only on `candidates` when `filtered`.
  void Run(std::span<const uint32_t> candidates, bool filtered);

 private:
  bool StartCursors();
  void CountEveryPosition();
  void Intersect(std::span<const uint32_t> candidates, bool filtered);
  bool MapEveryList();
  [[gnu::always_inline]] inline bool NextSharedPage(uint32_t from, uint32_t& page);
  bool NextSharedPageThroughSummaries(uint32_t word, uint32_t& page) const;
  void ShareStretch(uint32_t word);
  // Of `bits`, the pages of `word` that every list has.
  uint64_t SharedBits(uint32_t word, uint64_t bits) const {
    for (uint32_t i = 0; i < cursorCount_ && bits != 0; ++i) bits &= mapWords_[i][word];
    return bits;
  }
  template <bool kCountInstruction>
  [[gnu::always_inline]] inline bool MayHoldPlace(uint32_t page);
  bool CountPage(uint32_t& current);
  bool MatchPage(uint32_t& current);
  int64_t CountSharedPositions();
  bool StartShared(const Slot& slot, uint32_t& shared);
  bool NarrowShared(const Slot& slot, uint32_t& shared, bool stopEarly = false);
  void KeepSharedResidues(uint32_t& shared);
  static constexpr int64_t kEnd = -2;
  static constexpr int64_t kGeneral = -1;
  int64_t CountOnMappedPage(uint32_t page);
  template <bool kCountInstruction>
  [[gnu::always_inline]] inline void IntersectMapped();
  // Inlined, as MayHoldPlace is, so that the copy built for the popcount
  // instruction counts with it.
  template <bool kCountInstruction>
  [[gnu::always_inline]] inline uint32_t KeepPagesThatMayHoldPlaces(std::span<uint32_t> pages);
  // Whether `count` ascending pages lie far apart on average (see kSparseGap).
  static bool FarApart(const uint32_t* pages, uint32_t count) {
    return count > 1 && pages[count - 1] - pages[0] >= kSparseGap * (count - 1);
  }
  QUILLWEN_WITH_POPCOUNT void IntersectMappedCountingBits();
  // IntersectMapped, counting bits in one instruction where the processor can.
  void IntersectMappedLists();
  // IntersectMapped takes the shared pages this many at a time.
  static constexpr uint32_t kBatch = 32;
  // Shared pages closer together than this on average lie in entries and
  // postings the processor's own prefetching brings in; asking for them costs
  // more than it saves (measured on the sample's phrases, with the caches
  // emptied by other searches between runs, as in a reader's use).
  static constexpr uint32_t kSparseGap = 8;
  // Lists that share pages in fewer than one word in this many are read through
  // their maps' summaries (measured on the sample's phrases).
  static constexpr uint32_t kSparseWords = 2;
  // NextSharedPage, when not through the summaries, ANDs the lists' words this
  // many at a time (see ShareStretch).
  static constexpr uint32_t kStretchWords = 128;
  bool ReadPosition(uint32_t k) {
    Slot& slot = slots_[k];
    if (!slot.cursor.NextPosition()) return false;
    slot.aligned = slot.cursor.Position() + slot.alignment;
    return true;
  }
  uint32_t MaxAligned(uint32_t end) const {
    uint32_t highest = 0;
    for (uint32_t k = 0; k < end; ++k) highest = std::max(highest, slots_[k].aligned);
    return highest;
  }

  const TermPlan& plan_;
  const IndexTables& tables_;
  TermMatch& result_;
  // One for each looked-up character: a term may have hundreds, most have two
  // to four, and a slot is not small.
  std::vector<Slot> slots_;
  std::array<SegmentCursors, kMaxCursors> segments_;
  std::array<uint32_t, kMaxCursors> order_;  // cursor indices, rarest list first
  uint32_t cursorCount_ = 0;
  uint32_t segmentCount_ = 0;
  // The page maps, their words and the turn of their residues (the alignment
  // modulo 32), in the order of order_, when every list has a map.
  std::array<const PageMap*, kMaxCursors> maps_;
  std::array<const uint64_t*, kMaxCursors> mapWords_;
  std::array<const uint64_t*, kMaxCursors> mapSummaries_;
  std::array<int, kMaxCursors> turns_;
  uint32_t mappedWords_ = 0;      // the fewest words of any of them
  uint32_t mappedSummaries_ = 0;  // the fewest summary words of any of them
  // The lists share few words with pages, so that NextSharedPage goes through
  // the summaries. Where they share most, the words themselves are read faster
  // one after another.
  bool throughSummaries_ = false;
  // Unless the term is matched on candidates only, which may lie far apart, the
  // words every list has, kStretchWords at a time, from word stretchBegin_ to
  // stretchEnd_.
  bool stretches_ = false;
  std::array<uint64_t, kStretchWords> stretch_;
  uint32_t stretchBegin_ = 0;
  uint32_t stretchEnd_ = 0;
  // Some segment has two lists or more, so that the maps' residues can rule out
  // pages (MayHoldPlace).
  bool residuesTell_ = false;
  // For a term of one segment, each list's entry of the page MayHoldPlace last
  // passed, in the order of order_, and the residues every list has there,
  // turned by its alignment.
  std::array<uint32_t, kMaxCursors> mapEntries_;
  uint32_t sharedResidues_ = ~uint32_t{0};
  // Whether list i (in the order of order_) may stop reading a page's positions
  // once the shared ones are behind it: its map shows that every byte of every
  // page is whole and its positions ascend, and the highest aligned one fits.
  std::array<bool, kMaxCursors> stopsEarly_;
  // The aligned positions of a page still shared by the lists read so far.
  std::array<uint32_t, kMaxSharedPositionBytes> shared_;
  // For the pages of a batch KeepPagesThatMayHoldPlaces kept: each list's entry
  // (cursorCount_ to a page) and the residues every list has there.
  std::vector<uint32_t> keptEntries_;
  std::array<uint32_t, kBatch> keptResidues_;
};

// Defined here so that the loops of every step that calls them have them
// inlined.

// Whether `page`, which every list has by its map, can hold a place, judged by
// the residues of its positions alone. The characters of one occurrence of a
// segment share their aligned position, so the residues of their lists, each
// turned by its alignment, share a bit; a page on which some segment's share none
// holds no place. A term of one segment notes each list's entry there
// (mapEntries_) and asks its rarest lists first.
template <bool kCountInstruction>
bool Matcher::MayHoldPlace(uint32_t page) {
  if (segmentCount_ == 1) {
    uint32_t shared = ~uint32_t{0};
    for (uint32_t i = 0; i < cursorCount_; ++i) {
      mapEntries_[i] = maps_[i]->Rank<kCountInstruction>(page);
      shared &= std::rotl(maps_[i]->Residues(mapEntries_[i]), turns_[i]);
      if (shared == 0 && residuesTell_) return false;
    }
    sharedResidues_ = residuesTell_ ? shared : ~uint32_t{0};
    return true;
  }
  if (!residuesTell_) return true;
  for (uint32_t s = 0; s < segmentCount_; ++s) {
    uint32_t shared = ~uint32_t{0};
    for (uint32_t k = segments_[s].first; k < segments_[s].end && shared != 0; ++k) {
      const PageMap& map = *slots_[k].directory->pageMap;
      shared &= std::rotl(map.Residues(map.Rank<kCountInstruction>(page)),
                          static_cast<int>(slots_[k].alignment % 32));
    }
    if (shared == 0) return false;
  }
  return true;
}

// The first page at or after `from` that every list has, by their page maps;
// false when there is none. Past the word of `from`, only the words in which
// every list has pages, by the maps' summaries, are read: the lists of a sparse
// phrase share a page in few of them.
bool Matcher::NextSharedPage(uint32_t from, uint32_t& page) {
  uint32_t word = from / 64;
  uint64_t bits = ~uint64_t{0} << (from % 64);
  if (throughSummaries_) {
    if (word >= mappedWords_) return false;
    if (const uint64_t shared = SharedBits(word, bits); shared != 0) {
      page = word * 64 + static_cast<uint32_t>(std::countr_zero(shared));
      return true;
    }
    return NextSharedPageThroughSummaries(word + 1, page);
  }
  if (!stretches_) {
    for (; word < mappedWords_; ++word, bits = ~uint64_t{0}) {
      if (const uint64_t shared = SharedBits(word, bits); shared != 0) {
        page = word * 64 + static_cast<uint32_t>(std::countr_zero(shared));
        return true;
      }
    }
    return false;
  }
  for (; word < mappedWords_; ++word, bits = ~uint64_t{0}) {
    if (word < stretchBegin_ || word >= stretchEnd_) ShareStretch(word);
    if (const uint64_t shared = stretch_[word - stretchBegin_] & bits; shared != 0) {
      page = word * 64 + static_cast<uint32_t>(std::countr_zero(shared));
      return true;
    }
  }
  return false;
}

}  // namespace quillwen::term_matching
