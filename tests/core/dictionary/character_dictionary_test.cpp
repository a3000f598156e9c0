/*
 * Tests reading a character dictionary file that the writer produces from four sample entries and
 * three radicals. The header fields are patched at fixed places: a magic at 0, a version at 8, the
 * entry count at 12 and the text size at 16. Each entry's code point is at +0, its radical at +4,
 * its text offset at +8 and its length at +12. Header and entry-table faults refuse the whole
 * file, while faults in an entry's text surface only when that entry is looked up. The writer
 * rejects the same kinds of input the reader refuses.
 */
#include "core/dictionary/character_dictionary.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/common/little_endian.h"
#include "core/writer/character_dictionary_writer.h"
#include "tests/support/temp_dir.h"

namespace quillwen {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

CharacterEntry Entry(char32_t codePoint, uint8_t radical, int residual, int total,
                     std::array<std::string, kDictionaryFieldCount> fields) {
  CharacterEntry entry;
  entry.codePoint = codePoint;
  entry.radical = radical;
  entry.residualStrokes = residual;
  entry.totalStrokes = total;
  entry.fields = std::move(fields);
  return entry;
}

std::vector<CharacterEntry> SmallEntries() {
  // 0x7EA2 is the one entry with simplifiedRadical set.
  CharacterEntry simplified =
      Entry(0x7EA2, 120, 3, 6, {"", "", "hóng", "hung4", "", "", "", "red"});
  simplified.simplifiedRadical = true;
  // The entries ascend by code point, which the writer requires; the last has a residual of −1 and
  // all fields empty.
  return {
      Entry(0x660E, 72, 4, 8,
            {"メイ ミョウ", "あかるい", "míng", "ming4", "명", "minh", "*miæng",
             "bright, light, brilliant; clear"}),
      simplified,
      Entry(0x9F09, 205, 12, 25, {"タ ダ", "わに", "tuó", "to4", "타", "", "dhɑ", "alligator"}),
      Entry(0x20000, 1, -1, 0, {}),  // an entry without text
  };
}

std::array<RadicalForms, kRadicalCount> SmallRadicals() {
  // The array index is the radical number minus one: index 119 reads back as Radical(120), and
  // unset slots stay zero.
  std::array<RadicalForms, kRadicalCount> radicals{};
  radicals[0] = {0x4E00, 0};
  radicals[71] = {0x65E5, 0};
  radicals[119] = {0x7CF8, 0x7E9F};
  return radicals;
}

std::string SmallDictionary() {
  std::string error;
  const std::optional<std::string> bytes =
      FormatCharacterDictionary(SmallEntries(), SmallRadicals(), error);
  // On failure this marks the test failed but returns an empty string, so later checks fail
  // instead of crashing.
  EXPECT_TRUE(bytes) << error;
  return bytes.value_or("");
}

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

TEST(CharacterDictionaryTest, ReadsBackWhatTheWriterWrote) {
  TempDir dir;
  WriteFileBytes(dir / "dictionary.qw", SmallDictionary());
  CharacterDictionary dictionary;
  ASSERT_TRUE(dictionary.Open(dir / "dictionary.qw")) << dictionary.Fault().Text();
  EXPECT_EQ(dictionary.EntryCount(), 4u);
  for (const CharacterEntry& entry : SmallEntries())
    EXPECT_EQ(dictionary.Find(entry.codePoint), entry)
        << std::hex << static_cast<uint32_t>(entry.codePoint);
  EXPECT_EQ(dictionary.Radical(120), (RadicalForms{0x7CF8, 0x7E9F}));
  // Radical numbers outside 1 to 214 return empty forms.
  EXPECT_EQ(dictionary.Radical(0), RadicalForms{});
  EXPECT_EQ(dictionary.Radical(215), RadicalForms{});
}

TEST(CharacterDictionaryTest, CodePointsWithoutAnEntryFindNothing) {
  const std::string bytes = SmallDictionary();
  CharacterDictionary dictionary;
  ASSERT_TRUE(dictionary.OpenBytes(Bytes(bytes), bytes.size()));
  // 0x4E00 is only a radical form, not an entry, and 0x7EA3 is next to a real entry; neither finds
  // anything.
  for (char32_t absent : {char32_t{0}, char32_t{0x4E00}, char32_t{0x7EA3}, char32_t{0x10FFFF}})
    EXPECT_EQ(dictionary.Find(absent), std::nullopt) << std::hex << static_cast<uint32_t>(absent);
  CharacterDictionary closed;
  // A dictionary never opened finds nothing.
  EXPECT_EQ(closed.Find(0x660E), std::nullopt);
}

TEST(CharacterDictionaryTest, AMissingFileSaysSo) {
  TempDir dir;
  CharacterDictionary dictionary;
  EXPECT_FALSE(dictionary.Open(dir / "dictionary.qw"));
  EXPECT_EQ(dictionary.Fault(), (DataFault{dir / "dictionary.qw", "missing"}));
}

// Entry i's bytes begin here.
size_t EntryAt(size_t i) { return kDictionaryEntriesOffset + i * kDictionaryEntrySize; }

// Four little-endian bytes, to patch header or entry fields.
std::string Le32(uint32_t value) {
  std::string out;
  AppendLE32(out, value);
  return out;
}

TEST(CharacterDictionaryTest, DamagedFilesAreRefusedWithTheirFault) {
  const std::string good = SmallDictionary();
  // The text size is the header field at 16.
  const size_t textSize = LoadLE32(good.data() + 16);
  // clang-format off
  const struct {
    const char* name;
    size_t offset;      // where `bytes` replace the good file's
    std::string bytes;
    // When set, the file is truncated to this length after the patch.
    std::optional<size_t> length;  // the file's length after, when cut
    const char* problem;
  } cases[] = {
      {"empty", 0, "", 0, "shorter than a dictionary's header"},
      {"cut inside the radicals", 0, "", 100, "shorter than a dictionary's header"},
      {"another magic", 0, "QWPAIRS1", std::nullopt, "not a dictionary"},
      {"a later version", 8, Le32(2), std::nullopt, "version 2, not 1"},
      {"one entry more than the file holds", 12, Le32(5), std::nullopt, "do not fill the file"},
      {"a count that would wrap", 12, Le32(0xFFFFFFFF), std::nullopt, "do not fill the file"},
      {"text longer than the file", 16, Le32(0xFFFFFFF0), std::nullopt, "do not fill the file"},
      {"cut inside the text", 0, "", good.size() - 1, "do not fill the file"},
      {"code points out of order", EntryAt(1), Le32(0x660E), std::nullopt, "entry 1: code point"},
      {"a code point beyond U+10FFFF", EntryAt(3), Le32(0x110000), std::nullopt, "entry 3: code point"},
      {"a radical beyond 214", EntryAt(0) + 4, "\xD7", std::nullopt, "entry 0: radical 215"},
      {"text beginning past the area", EntryAt(2) + 8, Le32(static_cast<uint32_t>(textSize) + 1), std::nullopt,
       "entry 2: text outside"},
      {"text running past the area", EntryAt(2) + 12, Le32(0xFFFFFFFF), std::nullopt, "entry 2: text outside"},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::string bytes = good;
    // An empty `bytes` leaves the file unchanged, so the empty and cut cases differ only by
    // length.
    bytes.replace(c.offset, c.bytes.size(), c.bytes);
    if (c.length) bytes.resize(*c.length);
    CharacterDictionary dictionary;
    EXPECT_FALSE(dictionary.OpenBytes(Bytes(bytes), bytes.size())) << c.name;
    EXPECT_NE(dictionary.Fault().problem.find(c.problem), std::string::npos)
        << c.name << ": " << dictionary.Fault().problem;
    // A refused open leaves the dictionary closed and finding nothing.
    EXPECT_FALSE(dictionary.IsOpen()) << c.name;
    EXPECT_EQ(dictionary.Find(0x660E), std::nullopt) << c.name;
  }
}

TEST(CharacterDictionaryTest, AnEntryWhoseTextIsDamagedIsRefusedAlone) {
  const std::string good = SmallDictionary();
  // The text area ends the file, so it starts textSize bytes before the end.
  const size_t textStart = good.size() - LoadLE32(good.data() + 16);
  const uint32_t firstLength = LoadLE32(good.data() + EntryAt(0) + 12);
  const struct {
    const char* name;
    size_t offset;      // in the file
    std::string bytes;  // written there, over the first entry's text
    const char* problem;
  } cases[] = {
      {"a separator too many", good.find("bright"), std::string(1, kDictionaryFieldSeparator),
       "more fields"},
      {"not UTF-8", textStart, "\xFF", "is not UTF-8"},
  };
  for (const auto& c : cases) {
    std::string bytes = good;
    bytes.replace(c.offset, c.bytes.size(), c.bytes);
    CharacterDictionary dictionary;
    // The open succeeds, because text is only checked when an entry is read.
    ASSERT_TRUE(dictionary.OpenBytes(Bytes(bytes), bytes.size())) << c.name;
    DataFault fault;
    EXPECT_EQ(dictionary.Find(0x660E, &fault), std::nullopt) << c.name;
    EXPECT_NE(fault.problem.find(c.problem), std::string::npos) << c.name << ": " << fault.problem;
    // The fault stays with 0x660E; 0x9F09's own text still reads.
    EXPECT_TRUE(dictionary.Find(0x9F09)) << c.name;  // the others still read
  }
  // Too few fields: the first entry's text cut short of its last separators.
  std::string bytes = good;
  // Cutting 40 bytes removes more than the 31-byte definition, so the text ends before its last
  // fields.
  bytes.replace(EntryAt(0) + 12, 4, Le32(firstLength - 40));
  CharacterDictionary dictionary;
  ASSERT_TRUE(dictionary.OpenBytes(Bytes(bytes), bytes.size()));
  DataFault fault;
  EXPECT_EQ(dictionary.Find(0x660E, &fault), std::nullopt);
  EXPECT_NE(fault.problem.find("fewer fields"), std::string::npos) << fault.problem;
}

TEST(CharacterDictionaryTest, TheWriterRefusesWhatTheReaderWould) {
  std::string error;
  std::vector<CharacterEntry> entries = SmallEntries();
  // Swapping 0x660E and 0x7EA2 breaks the ascending order.
  std::swap(entries[0], entries[1]);
  EXPECT_FALSE(FormatCharacterDictionary(entries, SmallRadicals(), error));
  EXPECT_NE(error.find("out of order"), std::string::npos) << error;

  entries = SmallEntries();
  // Ending a field with this byte is refused with an error naming the separator.
  entries[1].Field(DictionaryField::kDefinition) = "red\x1F";
  EXPECT_FALSE(FormatCharacterDictionary(entries, SmallRadicals(), error));
  EXPECT_NE(error.find("separator"), std::string::npos) << error;

  entries = SmallEntries();
  // A residual of 200 is refused as out of range.
  entries[2].residualStrokes = 200;
  EXPECT_FALSE(FormatCharacterDictionary(entries, SmallRadicals(), error));
  EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

TEST(CharacterDictionaryTest, LooksBesideTheProgramThenInItsSharedFiles) {
  // Beside the program first, then in share/quillwen next to the program's folder.
  const std::vector<std::filesystem::path> places = CharacterDictionaryPlaces("/opt/q/bin");
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], std::filesystem::path("/opt/q/bin/dictionary.qw"));
  EXPECT_EQ(places[1], std::filesystem::path("/opt/q/share/quillwen/dictionary.qw"));
}

}  // namespace
}  // namespace quillwen
