#pragma once

// CharacterDictionary: an open character dictionary (layout in
// core/dictionary/character_dictionary_format.h), mapped read-only.
//
// Open checks everything a lookup will touch, once: the header, that the
// tables fill the file exactly, that the code points ascend, and that every
// entry's text lies inside the text area. A lookup then only splits the text
// into its fields, and refuses an entry whose fields are not what the format
// says (their number, or their UTF-8). A damaged file gives a fault, never a
// read outside the mapping.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/common/data_fault.h"
#include "core/dictionary/character_dictionary_format.h"
#include "core/io/mapped_file.h"

namespace quillwen {

// One character's entry, as the file stores it.
struct CharacterEntry {
  char32_t codePoint = 0;
  uint8_t radical = 0;  // 1 to 214; 0 when unknown
  bool simplifiedRadical = false;
  int residualStrokes = 0;
  int totalStrokes = 0;  // 0 when unknown
  std::array<std::string, kDictionaryFieldCount> fields;

  const std::string& Field(DictionaryField field) const {
    return fields[static_cast<size_t>(field)];
  }
  std::string& Field(DictionaryField field) { return fields[static_cast<size_t>(field)]; }
  bool operator==(const CharacterEntry&) const = default;
};

// A radical's ideographs: the Kangxi radical's unified ideograph, and that of
// its simplified form (0 when it has none).
struct RadicalForms {
  char32_t full = 0;
  char32_t simplified = 0;
  bool operator==(const RadicalForms&) const = default;
};

class CharacterDictionary {
 public:
  CharacterDictionary() = default;
  CharacterDictionary(const CharacterDictionary&) = delete;
  CharacterDictionary& operator=(const CharacterDictionary&) = delete;

  // Maps `path` and checks it. False, with Fault() saying why, when it is
  // missing, not a dictionary or damaged; nothing stays open then.
  bool Open(const std::filesystem::path& path);
  // The same over bytes the caller keeps alive while the dictionary is open
  // (tests and the fuzz harness).
  bool OpenBytes(const unsigned char* data, size_t size);
  void Close();
  bool IsOpen() const { return open_; }
  const DataFault& Fault() const { return fault_; }
  const std::filesystem::path& Path() const { return path_; }

  uint32_t EntryCount() const { return count_; }
  // The entry of `codePoint`; nothing when the dictionary has none, or when
  // its text is damaged (`fault`, when given, then says how).
  std::optional<CharacterEntry> Find(char32_t codePoint, DataFault* fault = nullptr) const;
  // The code point of entry `i` (below EntryCount), in ascending order.
  char32_t CodePointAt(uint32_t i) const;
  // The ideographs of radical `number`; zeros outside 1 to 214.
  RadicalForms Radical(uint8_t number) const;

 private:
  bool Check();
  bool Fail(std::string problem);

  io::MappedFile file_;
  std::filesystem::path path_;
  DataFault fault_;
  bool open_ = false;
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
  uint32_t count_ = 0;
  const unsigned char* entries_ = nullptr;
  const unsigned char* text_ = nullptr;
};

// Where the reader looks for the dictionary, in order: beside the program
// (a build folder), then among the installed program's shared files.
std::vector<std::filesystem::path> CharacterDictionaryPlaces(
    const std::filesystem::path& programFolder);

}  // namespace quillwen
