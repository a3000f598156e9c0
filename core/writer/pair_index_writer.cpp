/*
 * Builds a pair index file: for each ordered pair of adjacent ranked candidates, a posting list of
 * the pages and positions where it occurs, behind a header and a table sorted by identifiers.
 * AddPage turns adjacent places into records keyed by the two ranks. SpillRun hands full record
 * buffers to a thread that sorts them by key and writes a run of encoded pieces, merging each 48
 * small runs into a big run. Write picks how many ranks fit the byte budget and merges every run
 * into the file, copying covered lists and skipping the rest.
 */
#include "core/writer/pair_index_writer.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "core/common/little_endian.h"
#include "core/io/write_file.h"
#include "core/search/index.h"
#include "core/search/varnum.h"
#include "core/writer/posting_run.h"

namespace quillwen {
namespace {

// Keys, first rank x candidates + second rank, stay below 2^24.
constexpr uint32_t kMaxCandidates = 4096;
// Keys are sorted in two 12-bit passes, which covers every key below 2^24.
constexpr uint32_t kKeyBits = 24;
constexpr uint32_t kDigitBits = 12;
// Spilled runs are merged this many at a time into one, so that the final
// merge reads few files whatever the collection's size.
constexpr size_t kSmallRunsPerMerge = 48;

// With a block size of 4096, 4097 rounds to 8192 and 0 stays 0.
uint64_t RoundUpToBlock(uint64_t bytes) {
  return (bytes + kBlockSize - 1) / kBlockSize * kBlockSize;
}

std::string CannotWrite(const std::filesystem::path& file, const std::string& problem) {
  return file.string() + ": cannot be written (" + problem + ")";
}

}  // namespace

// Records which character index the pair file is built against: its postings size, a digest of its
// FirstBlock and LastPage tables and a digest of its variant groups, the last stored only when
// group pairs are written.
ServedIndex ServedIndexOf(const CIndex& index) {
  return {index.Postings().size(), PairIndexDigest(index.FirstBlock(), index.LastPage()),
          VariantGroupsDigest(index.Variants())};
}

// Ranks candidates in the order given, skipping identifiers out of range and repeats, up to
// maxCandidates or 4096, whichever is lower. Per-key arrays are stride_ × stride_, indexed by
// first rank × stride_ + second rank.
PairIndexWriter::PairIndexWriter(std::span<const uint32_t> candidates, bool groupPairs,
                                 PairIndexOptions options)
    : options_(std::move(options)), rankOf_(kIdentifierCount, kNoRank), groupPairs_(groupPairs) {
  const uint32_t wanted = std::min(options_.maxCandidates, kMaxCandidates);
  for (const uint32_t id : candidates) {
    if (idOfRank_.size() == wanted) break;
    if (id >= kIdentifierCount || rankOf_[id] != kNoRank) continue;
    rankOf_[id] = static_cast<uint16_t>(idOfRank_.size());
    idOfRank_.push_back(id);
  }
  stride_ = static_cast<uint32_t>(idOfRank_.size());
  listBytes_.assign(size_t{stride_} * stride_, 0);
  pageAfter_.assign(size_t{stride_} * stride_, 0);
}

PairIndexWriter::~PairIndexWriter() {
  WaitForSpill();
  RemoveRuns();
}

bool PairIndexWriter::Fail(std::string message) {
  error_ = std::move(message);
  return false;
}

// A pair is recorded only when both identifiers have ranks; its position is that of the first
// character.
void PairIndexWriter::Emit(uint32_t first, uint32_t second, uint32_t position, uint32_t page) {
  const uint32_t firstRank = RankOf(first);
  const uint32_t secondRank = RankOf(second);
  if (firstRank == kNoIdentifier || secondRank == kNoIdentifier) return;
  records_.push_back({firstRank * stride_ + secondRank, page, position});
}

bool PairIndexWriter::AddPage(uint32_t page, std::span<const PairPlace> places) {
  for (size_t j = 0; j + 1 < places.size(); ++j) {
    const PairPlace& a = places[j];
    const PairPlace& b = places[j + 1];
    if (b.position != a.position + 1) continue;
    if (a.character != kNoIdentifier && b.character != kNoIdentifier)
      Emit(a.character, b.character, a.position, page);
    if (!groupPairs_) continue;
    // What a search that counts variants as the same looks up: the group of a
    // character that has one, the character itself otherwise.
    const uint32_t first = a.group != kNoIdentifier ? a.group : a.character;
    const uint32_t second = b.group != kNoIdentifier ? b.group : b.character;
    if (first == kNoIdentifier || second == kNoIdentifier) continue;
    // A pair is not recorded twice when its group pair equals it; with a grouped first character
    // in group G and an ungrouped second b, both (a, b) and (G, b) are recorded.
    if (first == a.character && second == b.character) continue;  // the exact pair
    Emit(first, second, a.position, page);
  }
  // Spilling only between pages keeps all of a page's records within one run.
  if (BufferedBytes() >= options_.memory) return SpillRun();
  return true;
}

std::filesystem::path PairIndexWriter::NextRunPath() {
  return options_.runFolder / (options_.runName + ".pairs" + std::to_string(++runFilesMade_));
}

void PairIndexWriter::RemoveRuns() {
  std::error_code ignored;
  for (const auto& run : bigRuns_) std::filesystem::remove(run, ignored);
  for (const auto& run : smallRuns_) std::filesystem::remove(run, ignored);
  bigRuns_.clear();
  smallRuns_.clear();
}

bool PairIndexWriter::SpillRun() {
  // Once a spill fails, spillWritten_ stays false, because only the line below sets it true, so
  // every later SpillRun and Write fails too and error_ is kept.
  if (!WaitForSpill()) return false;
  if (records_.empty()) return true;
  if (options_.runFolder.empty()) return Fail("no folder was given to spill pair runs to");
  // The records are sorted, encoded and written while the caller goes on
  // gathering the next ones: on a machine of two processors, at little cost
  // to the build's time.
  spilling_.swap(records_);
  records_.clear();
  spillWritten_ = true;
  // Until WaitForSpill joins, the thread alone uses spilling_, the sort and piece buffers, the run
  // lists, listBytes_, pageAfter_ and error_.
  spiller_ = std::thread([this] { spillWritten_ = WriteRun(spilling_); });
  return true;
}

bool PairIndexWriter::WaitForSpill() {
  if (spiller_.joinable()) spiller_.join();
  return spillWritten_;
}

bool PairIndexWriter::WriteRun(std::vector<Record>& records) {
  if (smallRuns_.size() == kSmallRunsPerMerge && !MergeSmallRuns()) return false;
  // By key, 12 bits at a time; the order of one key's occurrences, pages and
  // positions ascending, is kept.
  spare_.resize(records.size());
  // A stable counting sort per 12-bit digit, lowest first: starts[d + 1] counts digit d, and
  // partial_sum turns the counts into each digit's first slot. Stability keeps each key's records
  // in the order they were added, and after two swaps the sorted records are back in records.
  for (uint32_t shift = 0; shift < kKeyBits; shift += kDigitBits) {
    std::vector<size_t>& starts = digitStarts_;
    starts.assign((size_t{1} << kDigitBits) + 1, 0);
    const uint32_t mask = (1u << kDigitBits) - 1;
    for (const Record& record : records) ++starts[((record.key >> shift) & mask) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    for (const Record& record : records) spare_[starts[(record.key >> shift) & mask]++] = record;
    records.swap(spare_);
  }
  const std::filesystem::path file = NextRunPath();
  io::OutputFile run;
  if (!run.Create(file, io::FileAccess::kOwnerOnly)) return Fail(CannotWrite(file, run.Problem()));
  // The file is listed before it is written, so RemoveRuns deletes it even if writing fails.
  smallRuns_.push_back(file);
  // A piece is at most its header and, per record, a page entry's header and
  // a position.
  std::vector<unsigned char>& piece = pieceBytes_;
  size_t start = 0;
  while (start < records.size()) {
    const uint32_t key = records[start].key;
    size_t end = start;
    while (end < records.size() && records[end].key == key) ++end;
    piece.resize(kPostingRunPieceHeaderSize + (end - start) * 9);
    unsigned char* out = piece.data() + kPostingRunPieceHeaderSize;
    // pageAfter_ holds a key's last page plus one, 0 before any, and carries across runs, so the
    // pieces of all runs laid end to end form one list: pages 5 and then 9 in two runs are written
    // as deltas 5 and 4.
    uint32_t pageAfter = pageAfter_[key];
    for (size_t i = start; i < end;) {
      const uint32_t page = records[i].page;
      const uint32_t pageDelta = pageAfter == 0 ? page : page - (pageAfter - 1);
      if (pageDelta > kMaxVarNum) {
        return Fail("page " + std::to_string(page) + ": a page delta of " +
                    std::to_string(pageDelta) + " exceeds the largest VarNum, 4194303");
      }
      out = StoreVarNum(out, pageDelta);
      // Two bytes are kept for the entry's position byte count, filled little-endian once the
      // positions are encoded; positions are deltas from the previous one on the page, the first
      // from 0.
      unsigned char* count = out;
      out += 2;
      uint32_t before = 0;
      for (; i < end && records[i].page == page; ++i) {
        out = StoreVarNum(out, records[i].position - before);
        before = records[i].position;
      }
      const size_t positionBytes = static_cast<size_t>(out - count - 2);
      if (positionBytes > kMaxPositionBytes) {
        return Fail("page " + std::to_string(page) + ": a pair's positions take " +
                    std::to_string(positionBytes) + " bytes; a page entry holds at most 65535");
      }
      count[0] = static_cast<unsigned char>(positionBytes & 0xFF);
      count[1] = static_cast<unsigned char>(positionBytes >> 8);
      pageAfter = page + 1;
    }
    pageAfter_[key] = pageAfter;
    const size_t length = static_cast<size_t>(out - piece.data()) - kPostingRunPieceHeaderSize;
    if (listBytes_[key] > UINT32_MAX - length) return Fail("a pair's list would pass 4 GB");
    listBytes_[key] += static_cast<uint32_t>(length);
    std::string header;
    // The header, built once the length is known, fills the space reserved at the front of the
    // piece.
    AppendPostingRunPieceHeader(header, key, length);
    std::copy(header.begin(), header.end(), piece.begin());
    run.Append(std::string_view(reinterpret_cast<const char*>(piece.data()),
                                kPostingRunPieceHeaderSize + length));
    start = end;
  }
  records.clear();
  if (!run.Close()) return Fail(CannotWrite(file, run.Problem()));
  return true;
}

template <typename Out, typename Wanted>
bool PairIndexWriter::MergeRuns(std::span<const std::filesystem::path> runs, Out&& out,
                                Wanted&& wanted) {
  std::vector<PostingRunReader> readers(runs.size());
  for (size_t r = 0; r < runs.size(); ++r) {
    if (!readers[r].Open(runs[r], stride_ * stride_)) return Fail(readers[r].Error());
  }
  // Each round takes the smallest key any reader is at and sums its piece lengths, and wanted
  // decides whether to keep that key. Then every run holding the key copies or skips its piece, in
  // the order of runs, so a key's pieces keep the order their runs were written in.
  for (;;) {
    uint32_t key = UINT32_MAX;
    for (const PostingRunReader& reader : readers) {
      if (!reader.AtEnd()) key = std::min(key, reader.Identifier());
    }
    if (key == UINT32_MAX) break;
    uint64_t length = 0;
    for (const PostingRunReader& reader : readers) {
      if (!reader.AtEnd() && reader.Identifier() == key) length += reader.Length();
    }
    const bool copied = wanted(key, length);
    for (PostingRunReader& reader : readers) {
      if (reader.AtEnd() || reader.Identifier() != key) continue;
      const bool moved = copied ? out(reader) : reader.SkipPiece();
      if (!moved) return Fail(reader.Error().empty() ? error_ : reader.Error());
    }
  }
  for (const PostingRunReader& reader : readers) {
    if (!reader.Error().empty()) return Fail(reader.Error());
  }
  return true;
}

bool PairIndexWriter::MergeSmallRuns() {
  const std::filesystem::path file = NextRunPath();
  io::OutputFile merged;
  if (!merged.Create(file, io::FileAccess::kOwnerOnly))
    return Fail(CannotWrite(file, merged.Problem()));
  // Listed before copying, so a failed merge leaves nothing RemoveRuns misses; the small runs are
  // deleted only after the merged run closes.
  bigRuns_.push_back(file);
  // One piece per key: the pieces of all small runs, in their order, under one
  // header.
  std::string header;
  // One header with the summed length per key makes the merged run hold one piece per key,
  // readable like any small run.
  const bool copied = MergeRuns(
      smallRuns_, [&](PostingRunReader& reader) { return reader.CopyPieceTo(merged); },
      [&](uint32_t key, uint64_t length) {
        header.clear();
        AppendPostingRunPieceHeader(header, key, length);
        return merged.Append(header);
      });
  // A piece the merged run refused is a write that failed there, which the
  // run readers know nothing of.
  if (!merged.Close() || !copied) {
    return merged.Problem().empty() ? Fail(error_) : Fail(CannotWrite(file, merged.Problem()));
  }
  std::error_code ignored;
  for (const auto& run : smallRuns_) std::filesystem::remove(run, ignored);
  smallRuns_.clear();
  return true;
}

bool PairIndexWriter::Write(const std::filesystem::path& file, const ServedIndex& served,
                            uint64_t maxBytes, PairIndexSummary* summary) {
  if (!SpillRun() || !WaitForSpill()) return false;
  std::vector<Record>().swap(records_);
  std::vector<Record>().swap(spilling_);
  std::vector<Record>().swap(spare_);
  // A maxBytes of 0 falls back to options_.maxBytes, and a budget of 0 sets no limit.
  const uint64_t budget = maxBytes != 0 ? maxBytes : options_.maxBytes;

  // The commonest identifiers the budget allows: a pair's bytes count once both
  // of its identifiers are covered, by the rank of the rarer.
  std::vector<uint64_t> bytesAt(stride_, 0);
  std::vector<uint64_t> pairsAt(stride_, 0);
  for (uint32_t key = 0; key < listBytes_.size(); ++key) {
    if (listBytes_[key] == 0) continue;
    // A pair counts at its later rank: the pair of ranks 0 and 3 is covered once ranks 0 to 3 are.
    const uint32_t rarer = std::max(key / stride_, key % stride_);
    bytesAt[rarer] += listBytes_[key];
    ++pairsAt[rarer];
  }
  uint32_t covered = 0;
  uint64_t areaBytes = 0;
  uint64_t pairCount = 0;
  // Ranks are added in order while the file stays within budget and the pair count below kNoBlock;
  // the file size is the header and table rounded up to a block, plus the list bytes. The covered
  // ranks are always 0 to covered − 1.
  while (covered < stride_) {
    const uint64_t bytes = areaBytes + bytesAt[covered];
    const uint64_t pairs = pairCount + pairsAt[covered];
    const uint64_t total = RoundUpToBlock(kPairIndexTableOffset + pairs * kPairEntrySize) + bytes;
    if ((budget != 0 && total > budget) || pairs >= kNoBlock) break;
    areaBytes = bytes;
    pairCount = pairs;
    ++covered;
  }
  const auto isCovered = [&](uint32_t key) {
    return listBytes_[key] != 0 && key / stride_ < covered && key % stride_ < covered;
  };

  // The lists lie in key order; the table is in identifier order.
  std::vector<uint32_t> keys;
  keys.reserve(static_cast<size_t>(pairCount));
  for (uint32_t key = 0; key < listBytes_.size(); ++key) {
    if (isCovered(key)) keys.push_back(key);
  }
  std::vector<uint64_t> startOf(keys.size());
  uint64_t at = 0;
  // Lists lie end to end with no padding, so a list may start mid-block.
  for (size_t d = 0; d < keys.size(); ++d) {
    startOf[d] = at;
    at += listBytes_[keys[d]];
  }
  // (first identifier, second identifier) as one number, and the list's place.
  std::vector<std::pair<uint64_t, uint32_t>> tableOrder(keys.size());
  for (size_t d = 0; d < keys.size(); ++d) {
    // Sorting on first identifier << 32 | second orders the table by identifiers, while d keeps
    // each list's place in key order.
    tableOrder[d] = {uint64_t{idOfRank_[keys[d] / stride_]} << 32 | idOfRank_[keys[d] % stride_],
                     static_cast<uint32_t>(d)};
  }
  std::sort(tableOrder.begin(), tableOrder.end());

  std::string head(kPairIndexMagic, 8);
  AppendLE32(head, kPairIndexVersion);
  AppendLE32(head, groupPairs_ ? kPairIndexHasGroupPairs : 0);
  AppendLE64(head, served.postingsSize);
  AppendLE64(head, served.digest);
  AppendLE64(head, groupPairs_ ? served.variantsDigest : 0);
  AppendLE32(head, static_cast<uint32_t>(keys.size()));
  AppendLE32(head, static_cast<uint32_t>((areaBytes + kBlockSize - 1) / kBlockSize));
  const uint64_t areaOffset = RoundUpToBlock(kPairIndexTableOffset + keys.size() * kPairEntrySize);
  AppendLE64(head, areaOffset);
  AppendLE64(head, 0);
  // One bit per identifier, bit id % 8 of byte id / 8: identifier 19 sets bit 3 of byte 2.
  std::string coveredBits(kPairIndexCoveredBytes, '\0');
  for (uint32_t rank = 0; rank < covered; ++rank)
    coveredBits[idOfRank_[rank] / 8] |= static_cast<char>(1 << (idOfRank_[rank] % 8));
  head += coveredBits;
  for (const auto& [ids, d] : tableOrder) {
    const uint32_t key = keys[d];
    AppendLE32(head, idOfRank_[key / stride_]);
    AppendLE32(head, idOfRank_[key % stride_]);
    // With 4096-byte blocks, a list starting at 10000 is block 2, offset 1808.
    AppendLE32(head, static_cast<uint32_t>(startOf[d] / kBlockSize));
    AppendLE32(head, static_cast<uint32_t>(startOf[d] % kBlockSize));
    AppendLE32(head, pageAfter_[key] - 1);
  }
  head.resize(static_cast<size_t>(areaOffset), '\0');

  io::OutputFile out;
  const auto fail = [&](const std::string& message) {
    out.Close();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    RemoveRuns();
    return Fail(message);
  };
  if (!out.Create(file, io::FileAccess::kShared)) return fail(CannotWrite(file, out.Problem()));
  out.Append(head);
  // Big runs come first, since each was merged from small runs written before the present ones, so
  // this keeps write order.
  std::vector<std::filesystem::path> runs = bigRuns_;
  runs.insert(runs.end(), smallRuns_.begin(), smallRuns_.end());
  uint64_t written = 0;
  size_t next = 0;  // the next list in key order
  bool counted = true;
  const bool merged = MergeRuns(
      runs,
      [&](PostingRunReader& reader) {
        written += reader.Length();
        return reader.CopyPieceTo(out);
      },
      [&](uint32_t key, uint64_t) {
        // Uncovered keys are skipped. Covered ones must arrive in the order of keys and begin
        // where startOf says, or the table would point at the wrong bytes.
        if (!isCovered(key)) return false;
        // Every list must come out exactly as long as counted, where the table
        // says it begins.
        if (next >= keys.size() || keys[next] != key || written != startOf[next]) {
          counted = false;
          return false;
        }
        ++next;
        return true;
      });
  if (!merged) return fail(out.Problem().empty() ? error_ : CannotWrite(file, out.Problem()));
  if (!counted || next != keys.size() || written != areaBytes)
    return fail(file.string() + ": the pair runs do not hold what was counted");
  if (!out.Close()) return fail(CannotWrite(file, out.Problem()));
  RemoveRuns();
  if (summary != nullptr) {
    *summary = {covered, static_cast<uint32_t>(keys.size()), areaOffset + areaBytes, groupPairs_};
  }
  return true;
}

}  // namespace quillwen
