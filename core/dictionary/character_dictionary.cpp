/*
 * Reads the character dictionary from a mapped file or from caller-owned bytes, and answers
 * lookups by code point. Open and OpenBytes reset the state, point data_ and size_ at the bytes,
 * and hand over to Check, which validates the header, the exact file size and every entry's range
 * once before setting open_. Find and Radical return nothing until then. Find binary-searches the
 * sorted entries and splits only the one entry's text into fields. A failure at any stage records
 * a DataFault carrying the path and calls Close, so a half-checked file is never left open.
 */
#include "core/dictionary/character_dictionary.h"

#include <cstring>
#include <string_view>

#include "core/common/little_endian.h"
#include "core/encoding/utf8.h"
#include "core/io/path.h"

namespace quillwen {

// Records the fault before Close; Close leaves fault_ and path_ alone, so Fault() still reports
// it.
bool CharacterDictionary::Fail(std::string problem) {
  fault_ = {path_, std::move(problem)};
  Close();
  return false;
}

void CharacterDictionary::Close() {
  file_.Unmap();
  open_ = false;
  data_ = nullptr;
  size_ = 0;
  count_ = 0;
  entries_ = nullptr;
  text_ = nullptr;
}

bool CharacterDictionary::Open(const std::filesystem::path& path) {
  // Closing first means a failed reopen never leaves the previous dictionary readable.
  Close();
  path_ = path;
  fault_ = {};
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return Fail("missing");
  if (!file_.Map(path)) {
    // The mapping's own fault is kept instead of a generic message, so the caller learns why
    // mapping failed.
    fault_ = file_.LastFault();
    Close();
    return false;
  }
  data_ = file_.Data();
  size_ = file_.Size();
  return Check();
}

bool CharacterDictionary::OpenBytes(const unsigned char* data, size_t size) {
  Close();
  path_.clear();
  fault_ = {};
  data_ = data;
  size_ = size;
  return Check();
}

bool CharacterDictionary::Check() {
  if (size_ < kDictionaryEntriesOffset) return Fail("shorter than a dictionary's header");
  if (std::memcmp(data_, kCharacterDictionaryMagic, 8) != 0) return Fail("not a dictionary");
  const uint32_t version = LoadLE32(data_ + 8);
  if (version != kCharacterDictionaryVersion)
    return Fail("version " + std::to_string(version) + ", not " +
                std::to_string(kCharacterDictionaryVersion));
  const uint32_t count = LoadLE32(data_ + 12);
  const uint32_t textSize = LoadLE32(data_ + 16);
  // 64-bit sums: neither can wrap with 32-bit counts.
  const uint64_t textOffset = kDictionaryEntriesOffset + uint64_t{count} * kDictionaryEntrySize;
  if (textOffset + textSize != size_)
    return Fail(std::to_string(count) + " entries and " + std::to_string(textSize) +
                " bytes of text do not fill the file's " + std::to_string(size_) + " bytes");
  const unsigned char* entries = data_ + kDictionaryEntriesOffset;
  uint64_t previous = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* entry = entries + size_t{i} * kDictionaryEntrySize;
    const uint32_t codePoint = LoadLE32(entry);
    // Strictly ascending code points let Find's binary search work, and reject duplicates.
    if (codePoint > 0x10FFFF || (i > 0 && codePoint <= previous))
      return Fail("entry " + std::to_string(i) + ": code point " + std::to_string(codePoint) +
                  " out of order or beyond U+10FFFF");
    previous = codePoint;
    if (entry[4] > kRadicalCount)
      return Fail("entry " + std::to_string(i) + ": radical " + std::to_string(entry[4]));
    const uint32_t begin = LoadLE32(entry + 8);
    const uint32_t length = LoadLE32(entry + 12);
    // Written as a subtraction so begin + length cannot wrap. Example: begin 8, length 3 and
    // textSize 10 fails, since 3 > 10 - 8.
    if (begin > textSize || length > textSize - begin)
      return Fail("entry " + std::to_string(i) + ": text outside the text area");
  }
  count_ = count;
  entries_ = entries;
  text_ = data_ + textOffset;
  open_ = true;
  return true;
}

char32_t CharacterDictionary::CodePointAt(uint32_t i) const {
  // Gives 0 for an index past the end instead of reading outside the entry table.
  return i < count_ ? LoadLE32(entries_ + size_t{i} * kDictionaryEntrySize) : 0;
}

RadicalForms CharacterDictionary::Radical(uint8_t number) const {
  if (!open_ || number == 0 || number > kRadicalCount) return {};
  // Radical 1 sits at offset 24; radical 214 sits at 24 + 213 × 8 = 1728, ending just where the
  // entries begin at 1736.
  const unsigned char* at = data_ + kDictionaryRadicalsOffset + size_t{number - 1u} * 8;
  return {LoadLE32(at), LoadLE32(at + 4)};
}

std::optional<CharacterEntry> CharacterDictionary::Find(char32_t codePoint,
                                                        DataFault* fault) const {
  if (!open_) return std::nullopt;
  uint32_t low = 0;
  uint32_t high = count_;
  // Lower bound: low ends at the first entry whose code point is not below the target, or at
  // count_ when none is.
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (CodePointAt(middle) < codePoint)
      low = middle + 1;
    else
      high = middle;
  }
  if (low == count_ || CodePointAt(low) != codePoint) return std::nullopt;
  const unsigned char* at = entries_ + size_t{low} * kDictionaryEntrySize;
  CharacterEntry entry;
  entry.codePoint = codePoint;
  entry.radical = at[4];
  entry.simplifiedRadical = (at[5] & kSimplifiedRadicalFlag) != 0;
  // The stored byte is signed, so 0xFF reads as -1 residual stroke.
  entry.residualStrokes = static_cast<int8_t>(at[6]);
  entry.totalStrokes = at[7];
  std::string_view text(reinterpret_cast<const char*>(text_) + LoadLE32(at + 8), LoadLE32(at + 12));
  const auto damaged = [&](std::string problem) -> std::optional<CharacterEntry> {
    if (fault) *fault = {path_, "entry " + std::to_string(low) + ": " + std::move(problem)};
    return std::nullopt;
  };
  for (size_t field = 0; field < kDictionaryFieldCount; ++field) {
    const size_t end = text.find(kDictionaryFieldSeparator);
    const bool last = field + 1 == kDictionaryFieldCount;
    // Every field but the last must end at a separator, and the last must have none. So exactly
    // kDictionaryFieldCount - 1 separators are accepted.
    if (last != (end == std::string_view::npos))
      return damaged(last ? "more fields than " + std::to_string(kDictionaryFieldCount)
                          : "fewer fields than " + std::to_string(kDictionaryFieldCount));
    const std::string_view value = text.substr(0, end);
    std::u32string decoded;
    size_t errorOffset = 0;
    // A field that is not well-formed UTF-8 fails the whole entry; an accepted field keeps its
    // bytes as stored.
    if (!DecodeUtf8(value, decoded, &errorOffset))
      return damaged("field " + std::to_string(field) + " is not UTF-8");
    entry.fields[field] = value;
    if (!last) text.remove_prefix(end + 1);
  }
  return entry;
}

std::vector<std::filesystem::path> CharacterDictionaryPlaces(
    const std::filesystem::path& programFolder) {
  // Beside the program first, so a build folder's copy is found before the installed one.
  return {programFolder / kCharacterDictionaryFileName,
          io::InstalledShareFolder(programFolder) / kCharacterDictionaryFileName};
}

}  // namespace quillwen
