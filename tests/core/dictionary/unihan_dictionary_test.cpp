// The dictionary the build made from Unihan, checked against Unihan's own text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/dictionary/character_dictionary.h"
#include "core/writer/kana.h"

namespace quillwen {
namespace {

// Unihan_Readings.txt's values of `codePoint` ("U+660E"), by field name.
std::map<std::string, std::string> UnihanReadings(const std::string& codePoint) {
  // The whole readings file is scanned on every call. The result is empty when the file cannot be
  // opened or has no line for the code point.
  std::ifstream in(QUILLWEN_UNIHAN_READINGS);
  std::map<std::string, std::string> values;
  std::string line;
  while (std::getline(in, line)) {
    // This is a prefix test at position 0. Including the tab keeps "U+2000" from matching the
    // lines of "U+20009".
    if (line.rfind(codePoint + "\t", 0) != 0) continue;
    // Each line is code point, tab, field name, tab, value. The name is the text between the first
    // and second tabs, and the value is everything after the second tab.
    const size_t tab = line.find('\t', codePoint.size() + 1);
    values[line.substr(codePoint.size() + 1, tab - codePoint.size() - 1)] = line.substr(tab + 1);
  }
  return values;
}

class UnihanDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed open stops each test before its body runs, and prints the reader's fault text.
    ASSERT_TRUE(dictionary_.Open(QUILLWEN_DICTIONARY_FILE)) << dictionary_.Fault().Text();
  }
  CharacterDictionary dictionary_;
};

TEST_F(UnihanDictionaryTest, KnownEntriesHoldWhatUnihanSays) {
  // clang-format off
  const struct {
    char32_t codePoint;
    const char* unihanName;
    int radical, residual, total;
    const char* on;
    const char* kun;
    const char* hangul;
  } cases[] = {
      {0x660E, "U+660E", 72, 4, 8, "メイ ミョウ", "あかるい あきらか あける", "명"},
      {0x9F09, "U+9F09", 205, 12, 25, "タ ダ タン ダン セン ゼン", "わに", "타"},
      // CJK Extension B: no Japanese or Korean readings.
      {0x20009, "U+20009", 1, 3, 4, "", "", ""},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Japanese and Hangul readings are checked against literal kana and hangul. The Mandarin,
    // Cantonese, Vietnamese, Tang and definition fields must equal Unihan's text byte for byte.
    const std::optional<CharacterEntry> entry = dictionary_.Find(c.codePoint);
    ASSERT_TRUE(entry) << c.unihanName;
    EXPECT_EQ(entry->radical, c.radical) << c.unihanName;
    EXPECT_EQ(entry->residualStrokes, c.residual) << c.unihanName;
    EXPECT_EQ(entry->totalStrokes, c.total) << c.unihanName;
    EXPECT_EQ(entry->Field(DictionaryField::kJapaneseOn), c.on) << c.unihanName;
    EXPECT_EQ(entry->Field(DictionaryField::kJapaneseKun), c.kun) << c.unihanName;
    EXPECT_EQ(entry->Field(DictionaryField::kHangul), c.hangul) << c.unihanName;
    std::map<std::string, std::string> unihan = UnihanReadings(c.unihanName);
    // The operator[] lookups below insert empty strings for missing keys. Without this assertion,
    // an unreadable file would let an empty dictionary field pass as equal.
    ASSERT_FALSE(unihan.empty()) << c.unihanName;
    EXPECT_EQ(entry->Field(DictionaryField::kMandarin), unihan["kMandarin"]) << c.unihanName;
    EXPECT_EQ(entry->Field(DictionaryField::kCantonese), unihan["kCantonese"]) << c.unihanName;
    EXPECT_EQ(entry->Field(DictionaryField::kVietnamese), unihan["kVietnamese"]) << c.unihanName;
    EXPECT_EQ(entry->Field(DictionaryField::kTang), unihan["kTang"]) << c.unihanName;
    EXPECT_EQ(entry->Field(DictionaryField::kDefinition), unihan["kDefinition"]) << c.unihanName;
  }
  EXPECT_EQ(dictionary_.Radical(72).full, U'日');
  EXPECT_EQ(dictionary_.Radical(205).full, U'黽');
  // Radical 120 is compared as a whole pair, so its second form is checked too. The two radicals
  // above are checked by their full form only.
  EXPECT_EQ(dictionary_.Radical(120), (RadicalForms{U'糸', U'纟'}));
}

TEST_F(UnihanDictionaryTest, EveryJapaneseReadingOfUnihanBecomesKana) {
  std::ifstream in(QUILLWEN_UNIHAN_READINGS);
  ASSERT_TRUE(in);
  std::string line;
  int readings = 0;
  while (std::getline(in, line)) {
    // The field name is matched with a tab on both sides, so only whole field names count.
    const bool on = line.find("\tkJapaneseOn\t") != std::string::npos;
    if (!on && line.find("\tkJapaneseKun\t") == std::string::npos) continue;
    // The value is whatever follows the last tab. It holds space-separated readings: on readings
    // become katakana and kun readings become hiragana.
    std::string value = line.substr(line.rfind('\t') + 1);
    size_t start = 0;
    // The "<=" lets the last word be taken when there is no trailing space. For "a b": start 0
    // gives "a", start 2 reaches npos and gives "b", then start 4 exceeds size 3 and the loop
    // stops. Empty words from doubled spaces are skipped.
    while (start <= value.size()) {
      size_t end = value.find(' ', start);
      if (end == std::string::npos) end = value.size();
      const std::string word = value.substr(start, end - start);
      if (!word.empty()) {
        ++readings;
        EXPECT_TRUE(
            RomajiToKana(word, on ? KanaScript::kKatakana : KanaScript::kHiragana).has_value())
            << line;
      }
      start = end + 1;
    }
  }
  // This lower bound shows the loop really read the readings file, rather than passing with
  // nothing checked.
  EXPECT_GT(readings, 20000);
}

TEST_F(UnihanDictionaryTest, TheFileStaysSmall) {
  // 8u << 20 is 8 MiB.
  EXPECT_LT(std::filesystem::file_size(QUILLWEN_DICTIONARY_FILE), 8u << 20);
  EXPECT_GT(dictionary_.EntryCount(), 90000u);
}

}  // namespace
}  // namespace quillwen
