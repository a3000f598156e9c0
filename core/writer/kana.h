#pragma once

// Japanese readings from the Latin letters Unihan writes them in ("MEI MYOU",
// "AKARUI") to kana: on readings in katakana, kun readings in hiragana.
//
// Unihan's romanisation is mostly Hepburn with some Kunrei spellings (HU, TI,
// SI), a few of its own (SHYUU, CHYUU) and no marks: a long vowel is written twice (MYOU, CHUU,
// OOKII), a doubled consonant is the small っ (KATTE, and TCH), and N before anything but a vowel
// or Y is ん (KANNUSHI is かんぬし). An apostrophe after N, as in Hepburn's KAN'I, makes it ん
// before a vowel too.

#include <optional>
#include <string>
#include <string_view>

namespace quillwen {

enum class KanaScript { kHiragana, kKatakana };

// The kana of one romanised word (letters in either case, and the apostrophe
// after N), as UTF-8; nothing when it holds anything that is not such a word.
std::optional<std::string> RomajiToKana(std::string_view word, KanaScript script);

// Each space-separated word of `readings` in kana, joined by single spaces; a
// word that is not romanised Japanese stays as it is written.
std::string ReadingsToKana(std::string_view readings, KanaScript script);

}  // namespace quillwen
