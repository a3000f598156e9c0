// The pages a term's lists share found through their page maps: 64 pages a
// word, the words every list has read through the maps' summaries where few
// are, and the pages the residues of their positions rule out passed over.

#include "core/search/term_matching.h"

namespace quillwen::term_matching {

// Notes the page maps' bits when every list has one, rarest list first.
bool Matcher::MapEveryList() {
  mappedWords_ = UINT32_MAX;
  mappedSummaries_ = UINT32_MAX;
  for (uint32_t i = 0; i < cursorCount_; ++i) {
    const BlockDirectory* directory = slots_[order_[i]].directory.get();
    if (directory == nullptr || !directory->pageMap) return false;
    maps_[i] = &*directory->pageMap;
    turns_[i] = static_cast<int>(slots_[order_[i]].alignment % 32);
    const std::optional<uint32_t> highest = maps_[i]->HighestPosition();
    stopsEarly_[i] =
        highest && uint64_t{*highest} + slots_[order_[i]].alignment <= uint64_t{UINT32_MAX};
    const std::vector<uint64_t>& words = directory->pageMap->Words();
    mapWords_[i] = words.data();
    mappedWords_ = std::min(mappedWords_, static_cast<uint32_t>(words.size()));
    const std::vector<uint64_t>& summary = directory->pageMap->Summary();
    mapSummaries_[i] = summary.data();
    mappedSummaries_ = std::min(mappedSummaries_, static_cast<uint32_t>(summary.size()));
  }
  // The words every list has pages in, counted on the summaries.
  uint32_t sharedWords = 0;
  for (uint32_t group = 0; group < mappedSummaries_; ++group) {
    uint64_t live = ~uint64_t{0};
    for (uint32_t i = 0; i < cursorCount_ && live != 0; ++i) live &= mapSummaries_[i][group];
    sharedWords += static_cast<uint32_t>(std::popcount(live));
  }
  throughSummaries_ = sharedWords < mappedWords_ / kSparseWords;
  residuesTell_ = false;
  for (uint32_t s = 0; s < segmentCount_; ++s)
    residuesTell_ |= segments_[s].end - segments_[s].first > 1;
  return true;
}

// The words every list has from `word` on, kStretchWords of them, in stretch_.
// One list at a time and without a branch on what they hold: the processor then
// asks memory for many words at once. Word by word, each a branch on the one
// before, it waits on every cache line in turn: a third of the time a phrase of
// a thousand shared pages took when its maps were not in the cache.
void Matcher::ShareStretch(uint32_t word) {
  const uint32_t count = std::min(kStretchWords, mappedWords_ - word);
  stretchBegin_ = word;
  stretchEnd_ = word + count;
  std::copy_n(mapWords_[0] + word, count, stretch_.begin());
  for (uint32_t i = 1; i < cursorCount_; ++i) {
    const uint64_t* words = mapWords_[i] + word;
    for (uint32_t j = 0; j < count; ++j) stretch_[j] &= words[j];
  }
}

// NextSharedPage from the first page of `word` on, reading only the words the
// summaries show every list has pages in.
bool Matcher::NextSharedPageThroughSummaries(uint32_t word, uint32_t& page) const {
  uint64_t live = ~uint64_t{0} << (word % 64);
  for (uint32_t group = word / 64; group < mappedSummaries_; ++group, live = ~uint64_t{0}) {
    for (uint32_t i = 0; i < cursorCount_ && live != 0; ++i) live &= mapSummaries_[i][group];
    for (; live != 0; live &= live - 1) {
      const uint32_t next = group * 64 + static_cast<uint32_t>(std::countr_zero(live));
      if (next >= mappedWords_) return false;
      if (const uint64_t shared = SharedBits(next, ~uint64_t{0}); shared != 0) {
        page = next * 64 + static_cast<uint32_t>(std::countr_zero(shared));
        return true;
      }
    }
  }
  return false;
}

// Intersect for a term of one segment whose lists all have page maps.
template <bool kCountInstruction>
void Matcher::IntersectMapped() {
  std::array<std::array<uint32_t, kBatch>, 2> batches;
  std::array<uint32_t, 2> taken{};
  keptEntries_.resize(size_t{kBatch} * cursorCount_);
  uint32_t page = 0;
  bool more = true;
  // Takes the next batch of shared pages and, where they lie far apart, asks
  // memory for each list's entry of each of them: entries far apart are loads
  // the processor does not foresee. A batch is taken while the one before it is
  // still to be counted, so that these misses overlap its work. (Keeping the
  // entries found here for MayHoldPlace, instead of finding them again there,
  // measured slower.)
  const auto takeBatch = [&](std::array<uint32_t, kBatch>& batch) {
    uint32_t count = 0;
    while (more && count < kBatch && (more = NextSharedPage(page, page))) {
      batch[count++] = page;
      if (page == UINT32_MAX) {
        more = false;
        break;
      }
      ++page;
    }
    if (FarApart(batch.data(), count)) {
      for (uint32_t i = 0; i < cursorCount_; ++i) {
        for (uint32_t b = 0; b < count; ++b)
          maps_[i]->PrefetchEntry(maps_[i]->Rank<kCountInstruction>(batch[b]));
      }
    }
    return count;
  };
  taken[0] = takeBatch(batches[0]);
  for (uint32_t now = 0; taken[now] > 0; now ^= 1) {
    taken[now ^ 1] = takeBatch(batches[now ^ 1]);
    // Pages far apart are first sifted by their residues, and the postings of the
    // ones left asked of memory, before any is read. Close together they are not:
    // their headers share cache lines the processor brings in on its own, and
    // the second pass over the batch costs more than it saves.
    const bool sifted = FarApart(batches[now].data(), taken[now]);
    const uint32_t count =
        sifted ? KeepPagesThatMayHoldPlaces<kCountInstruction>({batches[now].data(), taken[now]})
               : taken[now];
    for (uint32_t b = 0; b < count; ++b) {
      uint32_t current = batches[now][b];
      bool mayHoldPlace;
      if (sifted) {
        std::copy_n(keptEntries_.begin() + b * cursorCount_, cursorCount_, mapEntries_.begin());
        sharedResidues_ = keptResidues_[b];
        mayHoldPlace = true;
      } else {
        mayHoldPlace = MayHoldPlace<kCountInstruction>(current);
      }
      const int64_t places = mayHoldPlace ? CountOnMappedPage(current) : 0;
      if (places == kEnd) return;
      if (places == kGeneral) {
        // Counts the page; the pages after it are the batch's.
        if (!MatchPage(current)) return;
      } else if (places > 0) {
        result_.pages.push_back(current);
        result_.placeCounts.push_back(static_cast<uint32_t>(places));
      }
    }
  }
}

// Keeps, at the front of `pages`, those that may hold a place (MayHoldPlace),
// notes each list's entry there and the residues they share (keptEntries_,
// keptResidues_), and asks memory for each list's header of them. Returns how
// many it kept.
template <bool kCountInstruction>
uint32_t Matcher::KeepPagesThatMayHoldPlaces(std::span<uint32_t> pages) {
  uint32_t kept = 0;
  for (const uint32_t page : pages) {
    if (!MayHoldPlace<kCountInstruction>(page)) continue;
    for (uint32_t i = 0; i < cursorCount_; ++i) {
      keptEntries_[kept * cursorCount_ + i] = mapEntries_[i];
      slots_[order_[i]].cursor.PrefetchMapEntry(mapEntries_[i]);
    }
    keptResidues_[kept] = sharedResidues_;
    pages[kept++] = page;
  }
  return kept;
}

// IntersectMapped built for processors that count bits in one instruction.
void Matcher::IntersectMappedCountingBits() { IntersectMapped<true>(); }

void Matcher::IntersectMappedLists() {
  if (ProcessorCountsBits()) return IntersectMappedCountingBits();
  IntersectMapped<false>();
}

}  // namespace quillwen::term_matching
