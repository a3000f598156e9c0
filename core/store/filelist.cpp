/*
 * Reads pages from a volume store of two files in one folder: a page table and a content file. The
 * page table has a header giving a name size, then fixed-size entries, each a name ending at its
 * first NUL, an end offset and a length. Open validates the header and must succeed before any
 * reader runs; both files stay open until Close or destruction. Each page read finds its entry,
 * checks it against both files' current sizes, then reads and unscrambles the bytes that end at
 * the entry's end offset. Every failure records the last fault and returns false.
 */
#include "core/store/filelist.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/common/collection_files.h"
#include "core/common/little_endian.h"
#include "core/store/page_number.h"
#include "core/store/page_parser.h"

namespace quillwen {
namespace {

// The name runs up to its first NUL, or is the whole field when it holds none; ReadEntry tells the
// two cases apart by comparing the length with the field size.
std::string_view NameField(const char* field, size_t size) {
  const char* nul = std::find(field, field + size, '\0');
  return std::string_view(field, static_cast<size_t>(nul - field));
}

// Each store file is the UTF-16 base name with a suffix appended, placed inside `folder`;
// std::filesystem::path does the conversion.
std::filesystem::path StorePath(const std::filesystem::path& folder, std::u16string_view baseName,
                                const char* suffix) {
  std::filesystem::path name{std::u16string(baseName)};
  name += suffix;
  return folder / name;
}

std::string TooShortForItsHeader(uint64_t tableSize) {
  return std::to_string(tableSize) + " bytes, too short for its " +
         std::to_string(kPageTableHeaderSize) + "-byte header";
}

// FindPage reads the table in chunks instead of one name per read call, starting
// small (the page sought is usually a few entries on) and doubling up to the
// largest chunk; nothing is kept once it returns.
constexpr size_t kFirstScanChunkBytes = 8 * 1024;
constexpr size_t kLargestScanChunkBytes = 256 * 1024;

}  // namespace

CFileList::~CFileList() { Close(); }

// Both overloads record the fault and return false, so a reader can end with `return Fail(...)`,
// even from a const method.
bool CFileList::Fail(const std::filesystem::path& file, std::string problem) const {
  lastFault_ = {file, std::move(problem)};
  return false;
}

bool CFileList::Fail(const DataFault& fault) const {
  lastFault_ = fault;
  return false;
}

bool CFileList::Open(const std::filesystem::path& folder, std::u16string_view baseName) {
  // Closing first means reopening drops the previous files. A content-file failure closes the
  // table again, so no half-open pair remains.
  Close();
  tablePath_ = StorePath(folder, baseName, kPageTableSuffix);
  contentPath_ = StorePath(folder, baseName, kContentSuffix);
  if (!pageTable_.Open(tablePath_)) return Fail(pageTable_.LastFault());
  if (!content_.Open(contentPath_)) {
    const DataFault fault = content_.LastFault();
    Close();
    return Fail(fault);
  }
  std::array<char, kPageTableHeaderSize> header;
  // A short header read is reported three ways: the size itself cannot be read, the file is empty,
  // or the file is shorter than the header.
  if (!pageTable_.ReadExactly(0, header)) {
    const std::optional<uint64_t> size = pageTable_.Size();
    const DataFault fault = !size        ? pageTable_.LastFault()
                            : *size == 0 ? DataFault{tablePath_, "empty"}
                                         : DataFault{tablePath_, TooShortForItsHeader(*size)};
    Close();
    return Fail(fault);
  }
  // Bytes 4 to 7 give the name size, which every entry offset depends on, so it is checked before
  // the list counts as open.
  const uint32_t nameSize = LoadLE32(header.data() + 4);
  if (nameSize < 1 || nameSize > kMaxNameSize) {
    Close();
    return Fail(tablePath_, "name size " + std::to_string(nameSize) + " lies outside 1 to " +
                                std::to_string(kMaxNameSize));
  }
  headerValue_ = static_cast<int32_t>(LoadLE32(header.data()));
  nameSize_ = nameSize;
  open_ = true;
  return true;
}

void CFileList::Close() {
  pageTable_.Close();
  content_.Close();
  open_ = false;
}

// Computed in 64 bits so index times entry size cannot wrap: entry 3 lies at the header size plus
// three entry sizes.
uint64_t CFileList::EntryOffset(uint32_t entryIndex) const {
  return kPageTableHeaderSize + uint64_t{entryIndex} * EntrySize();
}

// The division drops a trailing partial entry. A closed list, or a table cut below its header,
// gives nothing.
std::optional<uint64_t> CFileList::EntryCount() const {
  if (!open_) return std::nullopt;
  const std::optional<uint64_t> tableSize = pageTable_.Size();
  if (!tableSize || *tableSize < kPageTableHeaderSize) return std::nullopt;
  return (*tableSize - kPageTableHeaderSize) / EntrySize();
}

bool CFileList::ReadEntry(uint32_t entryIndex, PageEntry* entry) const {
  if (!open_) return Fail(tablePath_, "the volume store is not open");
  std::vector<char> bytes(EntrySize());
  if (!pageTable_.ReadExactly(EntryOffset(entryIndex), bytes)) {
    return Fail(tablePath_, "page entry " + std::to_string(entryIndex) + " lies beyond the table");
  }
  // nameEnded is true only when a NUL ends the name inside its field; the end offset and then the
  // length follow the name.
  entry->name = NameField(bytes.data(), nameSize_);
  entry->nameEnded = entry->name.size() < nameSize_;
  entry->endOffset = LoadLE32(bytes.data() + nameSize_);
  entry->length = LoadLE32(bytes.data() + nameSize_ + 4);
  return true;
}

// Reads only the 4-byte length field, 4 bytes past the name, without the checks LocatePage makes.
bool CFileList::PageLength(uint32_t entryIndex, uint32_t* length) const {
  if (!open_) return Fail(tablePath_, "the volume store is not open");
  std::array<char, 4> field;
  if (!pageTable_.ReadExactly(EntryOffset(entryIndex) + nameSize_ + 4, field)) {
    return Fail(tablePath_, "page entry " + std::to_string(entryIndex) + " lies beyond the table");
  }
  *length = LoadLE32(field.data());
  return true;
}

// A remainder means the table was cut mid-entry, or its name size does not match its entries.
bool CFileList::TableHoldsWholeEntries() const {
  const std::optional<uint64_t> tableSize = pageTable_.Size();
  if (!tableSize) return Fail(pageTable_.LastFault());
  // Open read the header, but the file may have been cut since.
  if (*tableSize < kPageTableHeaderSize) {
    return Fail(tablePath_, TooShortForItsHeader(*tableSize));
  }
  const uint64_t entryBytes = *tableSize - kPageTableHeaderSize;
  if (entryBytes % EntrySize() == 0) return true;
  return Fail(tablePath_, std::to_string(entryBytes) + " bytes of entries after the " +
                              std::to_string(kPageTableHeaderSize) +
                              "-byte header are not a whole number of " +
                              std::to_string(EntrySize()) + "-byte entries (name size " +
                              std::to_string(nameSize_) + ")");
}

// The length is checked against the end offset because ReadContent subtracts one from the other,
// and the unsigned start would otherwise wrap.
bool CFileList::LocatePage(uint32_t entryIndex, PageEntry* entry) const {
  if (!ReadEntry(entryIndex, entry)) return false;
  if (!TableHoldsWholeEntries()) return false;
  const std::string name = "page entry " + std::to_string(entryIndex);
  if (!entry->nameEnded) {
    return Fail(tablePath_,
                name + " has no NUL within its " + std::to_string(nameSize_) + "-byte name");
  }
  if (entry->length > entry->endOffset) {
    return Fail(tablePath_, name + " starts before the content file");
  }
  // The length comes from the table; only trust it as far as the content file reaches.
  const std::optional<uint64_t> contentSize = content_.Size();
  if (!contentSize) return Fail(content_.LastFault());
  // Example: end offset 500 and length 120 name content bytes 380 to 499, so the content file must
  // hold at least 500 bytes.
  if (entry->endOffset > *contentSize) {
    return Fail(tablePath_, name + " points past the content file");
  }
  return true;
}

bool CFileList::ReadContent(const PageEntry& entry, std::span<char> bytes) const {
  // The span's size decides how many bytes are read, and they are unscrambled in place only after
  // a complete read.
  if (!content_.ReadExactly(entry.endOffset - entry.length, bytes)) {
    return Fail(content_.LastFault());
  }
  Unscramble(bytes.data(), bytes.size());
  return true;
}

bool CFileList::ReadPage(uint32_t entryIndex, std::span<char> buffer) const {
  PageEntry entry;
  if (!LocatePage(entryIndex, &entry)) return false;
  // A larger buffer is allowed; only its first `length` bytes are written.
  if (buffer.size() < entry.length) return Fail(tablePath_, "the buffer is smaller than the page");
  return ReadContent(entry, buffer.first(entry.length));
}

bool CFileList::ReadPage(uint32_t entryIndex, std::string& page) const {
  // The string is cleared first and again on failure, so a caller never sees a stale or partly
  // read page.
  page.clear();
  PageEntry entry;
  if (!LocatePage(entryIndex, &entry)) return false;
  page.resize(entry.length);
  if (!ReadContent(entry, std::span<char>(page))) {
    page.clear();
    return false;
  }
  return true;
}

bool CFileList::ReadPageToShow(uint32_t entryIndex, std::string& page) const {
  if (!ReadPage(entryIndex, page)) return false;
  // An empty page passes as it is. Any other page that does not look like a stored page means the
  // table does not fit the content file.
  if (page.empty() || LooksLikeStoredPage(page)) return true;
  page.clear();
  return Fail(tablePath_, "page entry " + std::to_string(entryIndex) +
                              " holds no HTML page with a title and two table cells: the page "
                              "table does not fit " +
                              contentPath_.filename().string());
}

// On return, *outIndex is the matching entry, or else the last entry examined, which is start - 1
// when none was.
bool CFileList::FindPage(int32_t start, int32_t pageNumber, int32_t* outIndex) const {
  if (!open_) return Fail(tablePath_, "the volume store is not open");
  if (start < 0) return Fail(tablePath_, "a page scan cannot start before the first entry");
  const std::optional<uint64_t> tableLength = pageTable_.Size();
  if (!tableLength) return Fail(pageTable_.LastFault());

  const uint64_t entrySize = EntrySize();
  // With 64-byte entries the first chunk holds 128 entries (8 KiB). Each pass doubles the count
  // while the next chunk stays within 256 KiB, so chunks grow from 8 KiB to 256 KiB and then stay
  // there.
  size_t entriesPerChunk = std::max<size_t>(1, kFirstScanChunkBytes / entrySize);
  std::vector<char> chunk;
  int32_t examined = start - 1;
  uint64_t offset = EntryOffset(static_cast<uint32_t>(start));
  while (offset < *tableLength) {
    chunk.resize(entriesPerChunk * entrySize);
    if (2 * chunk.size() <= kLargestScanChunkBytes) entriesPerChunk *= 2;
    const int64_t got = pageTable_.ReadSome(offset, chunk);
    // A negative result is a read error; zero before the recorded size means the file got shorter
    // mid-scan.
    if (got <= 0) {
      *outIndex = examined;
      return got < 0 ? Fail(pageTable_.LastFault())
                     : Fail(tablePath_, "the page table shrank during a scan");
    }
    // A trailing partial entry is examined with the name bytes it has.
    for (uint64_t at = 0; at < static_cast<uint64_t>(got); at += entrySize) {
      ++examined;
      const size_t nameBytes = static_cast<size_t>(std::min<uint64_t>(nameSize_, got - at));
      // Entries whose name yields no page number are passed over.
      const std::optional<int> number =
          PageNumberFromEntryName(NameField(chunk.data() + at, nameBytes));
      if (number && *number == pageNumber) {
        *outIndex = examined;
        return true;
      }
    }
    offset += static_cast<uint64_t>(got);
  }
  *outIndex = examined;
  return false;
}

}  // namespace quillwen
