/*
 * Converts the Latin-letter Japanese readings Unihan gives into UTF-8 kana. RomajiToKana
 * lowercases a word and walks it left to right. It handles the letters that become ん or the small
 * っ first, and matches everything else greedily against kSyllables through Syllable, so any letter
 * left unmatched rejects the whole word. Kana are built as hiragana and shifted to katakana only
 * while encoding, and ReadingsToKana applies RomajiToKana to each space-separated word.
 */
#include "core/writer/kana.h"

#include <array>
#include <cctype>
#include <utility>

#include "core/encoding/utf8.h"

namespace quillwen {
namespace {

// Romanised syllables and their hiragana, Hepburn and Kunrei spellings both,
// and Unihan's SHYU and CHYU. Longer spellings are tried first, so "sha" wins
// over "sa" only where it is written.
// clang-format off
constexpr std::pair<std::string_view, std::u32string_view> kSyllables[] = {
    {"a", U"あ"}, {"i", U"い"}, {"u", U"う"}, {"e", U"え"}, {"o", U"お"},
    {"ka", U"か"}, {"ki", U"き"}, {"ku", U"く"}, {"ke", U"け"}, {"ko", U"こ"}, {"kya", U"きゃ"},
    {"kyu", U"きゅ"}, {"kyo", U"きょ"},
    {"ga", U"が"}, {"gi", U"ぎ"}, {"gu", U"ぐ"}, {"ge", U"げ"}, {"go", U"ご"}, {"gya", U"ぎゃ"},
    {"gyu", U"ぎゅ"}, {"gyo", U"ぎょ"},
    {"sa", U"さ"}, {"si", U"し"}, {"shi", U"し"}, {"su", U"す"}, {"se", U"せ"}, {"so", U"そ"},
    {"sha", U"しゃ"}, {"shu", U"しゅ"}, {"sho", U"しょ"}, {"she", U"しぇ"}, {"sya", U"しゃ"}, {"syu", U"しゅ"},
    {"syo", U"しょ"}, {"shya", U"しゃ"}, {"shyu", U"しゅ"}, {"shyo", U"しょ"},
    {"za", U"ざ"}, {"zi", U"じ"}, {"zu", U"ず"}, {"ze", U"ぜ"}, {"zo", U"ぞ"}, {"zya", U"じゃ"},
    {"zyu", U"じゅ"}, {"zyo", U"じょ"},
    {"ji", U"じ"}, {"ja", U"じゃ"}, {"ju", U"じゅ"}, {"jo", U"じょ"}, {"je", U"じぇ"}, {"jya", U"じゃ"},
    {"jyu", U"じゅ"}, {"jyo", U"じょ"},
    {"ta", U"た"}, {"ti", U"ち"}, {"tu", U"つ"}, {"tsu", U"つ"}, {"te", U"て"}, {"to", U"と"},
    {"tya", U"ちゃ"}, {"tyu", U"ちゅ"}, {"tyo", U"ちょ"},
    {"chi", U"ち"}, {"cha", U"ちゃ"}, {"chu", U"ちゅ"}, {"cho", U"ちょ"}, {"che", U"ちぇ"}, {"cya", U"ちゃ"},
    {"cyu", U"ちゅ"}, {"cyo", U"ちょ"}, {"chya", U"ちゃ"}, {"chyu", U"ちゅ"}, {"chyo", U"ちょ"},
    {"da", U"だ"}, {"di", U"ぢ"}, {"du", U"づ"}, {"de", U"で"}, {"do", U"ど"}, {"dya", U"ぢゃ"},
    {"dyu", U"ぢゅ"}, {"dyo", U"ぢょ"},
    {"na", U"な"}, {"ni", U"に"}, {"nu", U"ぬ"}, {"ne", U"ね"}, {"no", U"の"}, {"nya", U"にゃ"},
    {"nyu", U"にゅ"}, {"nyo", U"にょ"},
    {"ha", U"は"}, {"hi", U"ひ"}, {"hu", U"ふ"}, {"he", U"へ"}, {"ho", U"ほ"}, {"hya", U"ひゃ"},
    {"hyu", U"ひゅ"}, {"hyo", U"ひょ"},
    {"fu", U"ふ"}, {"fa", U"ふぁ"}, {"fi", U"ふぃ"}, {"fe", U"ふぇ"}, {"fo", U"ふぉ"}, {"fyu", U"ふゅ"},
    {"ba", U"ば"}, {"bi", U"び"}, {"bu", U"ぶ"}, {"be", U"べ"}, {"bo", U"ぼ"}, {"bya", U"びゃ"},
    {"byu", U"びゅ"}, {"byo", U"びょ"},
    {"pa", U"ぱ"}, {"pi", U"ぴ"}, {"pu", U"ぷ"}, {"pe", U"ぺ"}, {"po", U"ぽ"}, {"pya", U"ぴゃ"},
    {"pyu", U"ぴゅ"}, {"pyo", U"ぴょ"},
    {"ma", U"ま"}, {"mi", U"み"}, {"mu", U"む"}, {"me", U"め"}, {"mo", U"も"}, {"mya", U"みゃ"},
    {"myu", U"みゅ"}, {"myo", U"みょ"},
    {"ya", U"や"}, {"yu", U"ゆ"}, {"yo", U"よ"},
    {"ra", U"ら"}, {"ri", U"り"}, {"ru", U"る"}, {"re", U"れ"}, {"ro", U"ろ"}, {"rya", U"りゃ"},
    {"ryu", U"りゅ"}, {"ryo", U"りょ"},
    {"wa", U"わ"}, {"wi", U"ゐ"}, {"we", U"ゑ"}, {"wo", U"を"},
    {"vu", U"ゔ"}, {"va", U"ゔぁ"}, {"vi", U"ゔぃ"}, {"ve", U"ゔぇ"}, {"vo", U"ゔぉ"},
};
// clang-format on

bool IsVowel(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }

// Tries the first four letters, then three, two and one, scanning the whole table at each length,
// so the longest spelling wins: for "shyuu" the four letters "shyu" give しゅ and length 4. length
// is set only on a match; no spelling starts with an apostrophe or with l, q or x.
std::optional<std::u32string_view> Syllable(std::string_view letters, size_t& length) {
  for (size_t tried = 4; tried > 0; --tried) {
    if (tried > letters.size()) continue;
    for (const auto& [romaji, kana] : kSyllables) {
      if (romaji == letters.substr(0, tried)) {
        length = tried;
        return kana;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> RomajiToKana(std::string_view word, KanaScript script) {
  std::string letters;
  for (const char c : word) {
    // Any character other than a letter or apostrophe rejects the word; letters are lowercased
    // because the table holds lowercase spellings only.
    if (c != '\'' && !std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    letters.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (letters.empty()) return std::nullopt;
  std::u32string kana;
  size_t i = 0;
  while (i < letters.size()) {
    const char c = letters[i];
    const char next = i + 1 < letters.size() ? letters[i + 1] : '\0';
    // N before a consonant other than Y, before an apostrophe or at the end of the word (next is
    // then '\0') is ん; the apostrophe is consumed with it, so "kan'i" gives かんい while "kani" gives
    // かに.
    if (c == 'n' && !IsVowel(next) && next != 'y') {
      kana += U'ん';
      i += next == '\'' ? 2 : 1;
      continue;
    }
    // M before B, P or M is ん as well: "shimbun" gives し, ん, ぶ, ん.
    if (c == 'm' && (next == 'b' || next == 'p' || next == 'm')) {
      kana += U'ん';
      ++i;
      continue;
    }
    // A doubled consonant, or T before C, gives っ and advances one letter, so the second letter
    // begins the next syllable: "katte" gives かって and "matcha" まっちゃ. Doubled N and M never reach
    // here, because the two rules above take them.
    if ((c == next && !IsVowel(c) && c != '\'') || (c == 't' && next == 'c')) {
      kana += U'っ';
      ++i;
      continue;
    }
    size_t length = 0;
    const std::optional<std::u32string_view> syllable =
        Syllable(std::string_view(letters).substr(i), length);
    if (!syllable) return std::nullopt;
    kana += *syllable;
    i += length;
  }
  std::string out;
  for (char32_t c : kana) {
    // Hiragana ぁ to ゖ lie 0x60 below their katakana.
    if (script == KanaScript::kKatakana && c >= U'ぁ' && c <= U'ゖ') c += 0x60;
    AppendUtf8(out, c);
  }
  return out;
}

// Splits on single spaces and skips the empty words that runs of spaces or spaces at either end
// leave, so output words are joined by exactly one space. "MEI MYOU" in katakana gives メイ ミョウ,
// since "mei" matches no three-letter spelling and becomes め and い.
std::string ReadingsToKana(std::string_view readings, KanaScript script) {
  std::string out;
  size_t start = 0;
  while (start < readings.size()) {
    size_t end = readings.find(' ', start);
    if (end == std::string_view::npos) end = readings.size();
    const std::string_view word = readings.substr(start, end - start);
    if (!word.empty()) {
      if (!out.empty()) out.push_back(' ');
      const std::optional<std::string> kana = RomajiToKana(word, script);
      // A rejected word is copied in its original case.
      out += kana ? *kana : std::string(word);
    }
    start = end + 1;
  }
  return out;
}

}  // namespace quillwen
