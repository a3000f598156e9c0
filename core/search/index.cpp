/*
 * Opens and holds one index set: the two header tables, the memory-mapped postings file, the
 * next-block table, the file list, the variant table and a pair index. Open first closes any
 * earlier set. It reads the header tables at fixed offsets, maps the postings, and reads as many
 * next-block entries as the postings can use. It then checks the variant table against the header,
 * opens the file list, and last the pair index. A required step that fails goes through FailOpen,
 * which keeps the fault, reports it when a message sink is set, and closes again. Tables hands out
 * raw pointers into these vectors and the mapping, so they stay valid only until the next Open or
 * Close.
 */
#include "core/search/index.h"

#include <algorithm>

#include "core/common/collection_files.h"
#include "core/common/little_endian.h"
#include "core/io/read_only_file.h"
#include "core/search/posting_cursor.h"
#include "core/search/variant_fit.h"

namespace quillwen {
namespace {

std::filesystem::path IndexSetBase(const std::filesystem::path& folder,
                                   std::u16string_view baseName, IndexScope scope) {
  // The scope suffix is appended to the file name itself, not added as a path component.
  std::filesystem::path base = folder / std::filesystem::path(std::u16string(baseName));
  base += IndexSetSuffix(scope);
  return base;
}

template <typename T>
void DecodeTable(const char* bytes, size_t entries, std::vector<T>& table) {
  // The bytes must hold `entries` values of sizeof(T) each; they are read as little-endian
  // whatever the host order.
  table.resize(entries);
  for (size_t i = 0; i < entries; ++i) {
    if constexpr (sizeof(T) == 2) {
      table[i] = LoadLE16(bytes + 2 * i);
    } else {
      table[i] = LoadLE32(bytes + 4 * i);
    }
  }
}

template <typename T>
void Release(std::vector<T>& table) {
  // Swapping with an empty vector gives the memory back, which clear alone would keep.
  std::vector<T>().swap(table);
}

}  // namespace

CIndex::~CIndex() { Close(); }

bool CIndex::FailOpen(DataFault fault) {
  lastFault_ = std::move(fault);
  // Without a message sink the fault is only kept in lastFault_.
  if (messages_ != nullptr) messages_->ShowFault(kIndexOpenFailedMessage, lastFault_);
  Close();
  return false;
}

bool CIndex::Open(const std::filesystem::path& folder, std::u16string_view baseName,
                  IndexScope scope) {
  Close();
  lastFault_ = {};
  variantTableRefused_ = false;
  variantTableMissing_ = false;
  variantFault_ = {};
  DataFault variantsFault;
  // The variant table is loaded before the header is read; its own fault is held aside and is kept
  // only if the index turns out to need variant groups.
  variants_.LoadVariants(folder, &variantsFault);
  const std::filesystem::path base = IndexSetBase(folder, baseName, scope);
  std::filesystem::path headerPath = base;
  headerPath += kIndexHeaderSuffix;
  std::filesystem::path postingsPath = base;
  postingsPath += kIndexPostingsSuffix;
  postingsPath_ = postingsPath;
  // The previous search result is dropped, since its pages belong to the set being replaced.
  last_ = SearchResult{};

  io::ReadOnlyFile header;
  if (!header.Open(headerPath)) return FailOpen(header.LastFault());
  const std::optional<uint64_t> headerSize = header.Size();
  if (!headerSize) return FailOpen(header.LastFault());
  // An empty header gets its own fault, apart from a header too short for its tables.
  if (*headerSize == 0) return FailOpen({headerPath, "empty"});
  if (*headerSize < kNextBlockOffset) {
    return FailOpen({headerPath, std::to_string(*headerSize) + " bytes, shorter than the " +
                                     std::to_string(kNextBlockOffset) + " bytes of its tables"});
  }
  // The two reserved tables between them are never consulted: they are passed over.
  std::vector<char> table(4 * kIdentifierCount);
  // One buffer of 4 * kIdentifierCount bytes is reused for both tables, refilled at each offset.
  if (!header.ReadExactly(kFirstBlockOffset, table)) return FailOpen(header.LastFault());
  DecodeTable(table.data(), kIdentifierCount, firstBlock_);
  if (!header.ReadExactly(kLastPageOffset, table)) return FailOpen(header.LastFault());
  DecodeTable(table.data(), kIdentifierCount, lastPage_);

  if (!postings_.Map(postingsPath)) return FailOpen(postings_.LastFault());

  // Only entries of blocks the postings file has can ever be followed; reading no
  // more keeps a header padded with garbage from claiming memory.
  const uint64_t declared = (*headerSize - kNextBlockOffset) / 4;
  // For example, a header with room for 10,000 entries over postings of 6,000 blocks gives 6,000
  // entries read.
  const size_t entries =
      static_cast<size_t>(std::min<uint64_t>(declared, BlockCountOf(postings_.Size())));
  std::vector<char> nextBlockBytes(4 * entries);
  if (!header.ReadExactly(kNextBlockOffset, nextBlockBytes)) return FailOpen(header.LastFault());
  DecodeTable(nextBlockBytes.data(), entries, nextBlock_);
  header.Close();

  if (const std::optional<uint32_t> group =
          FirstGroupNotFitting(variants_, firstBlock_, lastPage_)) {
    // Either file may be the wrong one; the header is named, since the table
    // is named by the message itself.
    variantFault_ = {headerPath, "its list of variant group " + std::to_string(*group + 1) +
                                     " does not fit " + kVariantTableFileName};
    // The refused table is cleared so that searches run without variants, and the fault is kept to
    // be told.
    variants_.Clear();
    variantTableRefused_ = true;
  } else if (variants_.Groups().empty() && IndexHasVariantGroups(firstBlock_)) {
    variantFault_ = variantsFault;
    variantTableMissing_ = true;
  }

  // Unlike the pair index, a file list that cannot be opened fails the whole Open.
  if (!fileList_.Open(folder, baseName)) return FailOpen(fileList_.LastFault());
  // No result is checked here; Tables offers the pair index only when UsesPairIndex allows it.
  OpenPairIndex(base);
  open_ = true;
  return true;
}

void CIndex::OpenPairIndex(const std::filesystem::path& base) {
  std::filesystem::path path = base;
  path += kPairIndexSuffix;
  pairsDamaged_ = false;
  // This runs after the variant table was either kept or cleared, so a refused table is digested
  // as having no groups.
  const ServedIndex served{postings_.Size(), PairIndexDigest(firstBlock_, lastPage_),
                           VariantGroupsDigest(variants_)};
  pairs_.Open(path, served);
}

void CIndex::Close() {
  Release(firstBlock_);
  Release(lastPage_);
  Release(nextBlock_);
  directories_.Clear();
  pairs_.Close();
  postings_.Unmap();
  fileList_.Close();
  open_ = false;
}

IndexTables CIndex::Tables() const {
  IndexTables tables;
  // A closed index gives default tables and no pointers into released storage.
  if (!open_) return tables;
  tables.firstBlock = firstBlock_.data();
  tables.lastPage = lastPage_.data();
  tables.postings.data = postings_.Data();
  tables.postings.size = postings_.Size();
  tables.postings.nextBlock = nextBlock_.data();
  // This is the number of entries actually read, which never exceeds blockCount.
  tables.postings.nextBlockCount = static_cast<uint32_t>(nextBlock_.size());
  tables.postings.blockCount = BlockCountOf(postings_.Size());
  tables.directories = &directories_;
  if (UsesPairIndex()) tables.pairs = &pairs_;
  return tables;
}

}  // namespace quillwen
