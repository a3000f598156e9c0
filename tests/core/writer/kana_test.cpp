#include "core/writer/kana.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillwen {
namespace {

TEST(KanaTest, KnownReadingsBecomeKana) {
  // clang-format off
  const struct {
    const char* romaji;
    KanaScript script;
    const char* kana;
  } cases[] = {
      {"MEI", KanaScript::kKatakana, "メイ"},
      {"MYOU", KanaScript::kKatakana, "ミョウ"},       // a long vowel written twice
      {"CHUU", KanaScript::kKatakana, "チュウ"},
      {"KYOU", KanaScript::kKatakana, "キョウ"},
      {"SHUTSU", KanaScript::kKatakana, "シュツ"},
      {"AKARUI", KanaScript::kHiragana, "あかるい"},
      {"AKIRAKA", KanaScript::kHiragana, "あきらか"},
      {"OOKII", KanaScript::kHiragana, "おおきい"},
      {"KATTE", KanaScript::kHiragana, "かって"},       // small っ
      {"MATCHI", KanaScript::kKatakana, "マッチ"},       // TCH
      {"KISSAKI", KanaScript::kHiragana, "きっさき"},
      {"HIPPARU", KanaScript::kHiragana, "ひっぱる"},
      {"DAN", KanaScript::kKatakana, "ダン"},           // ん at the end
      {"KANNUSHI", KanaScript::kHiragana, "かんぬし"},   // ん before a syllable of N
      {"KAN'I", KanaScript::kKatakana, "カンイ"},        // ん before a vowel
      {"SHIMBUN", KanaScript::kHiragana, "しんぶん"},    // Hepburn's M before B
      {"ANI", KanaScript::kHiragana, "あに"},           // N before a vowel is な行
      {"ANYOME", KanaScript::kHiragana, "あにょめ"},     // and before Y, ゃゅょ
      {"RYAKU", KanaScript::kKatakana, "リャク"},
      {"JUU", KanaScript::kKatakana, "ジュウ"},
      {"SHYUU", KanaScript::kKatakana, "シュウ"},
      {"HUDE", KanaScript::kHiragana, "ふで"},          // Kunrei spellings
      {"SI", KanaScript::kHiragana, "し"},
      {"ATAMAWOAGERU", KanaScript::kHiragana, "あたまをあげる"},
      {"FIITO", KanaScript::kKatakana, "フィイト"},
      {"tsuki", KanaScript::kHiragana, "つき"},        // either case
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(RomajiToKana(c.romaji, c.script), std::optional<std::string>(c.kana)) << c.romaji;
  }
}

TEST(KanaTest, WhatIsNoRomanisedWordIsRefused) {
  for (const char* word : {"", "KA1", "LA", "Q", "X", "'A", "KA-NA", "KA I"})
    EXPECT_EQ(RomajiToKana(word, KanaScript::kHiragana), std::nullopt) << word;
}

TEST(KanaTest, ReadingListsKeepWordsThatAreNotJapanese) {
  EXPECT_EQ(ReadingsToKana("MEI MYOU", KanaScript::kKatakana), "メイ ミョウ");
  EXPECT_EQ(ReadingsToKana("  AKARUI   AKERU ", KanaScript::kHiragana), "あかるい あける");
  EXPECT_EQ(ReadingsToKana("TA LX", KanaScript::kKatakana), "タ LX");
  EXPECT_EQ(ReadingsToKana("", KanaScript::kKatakana), "");
}

}  // namespace
}  // namespace quillwen
