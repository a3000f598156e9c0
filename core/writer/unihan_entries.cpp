/*
 * Turns Unihan data lines and radical-list lines into character-dictionary entries keyed by code
 * point, plus a table of radical forms. AddLine splits a line on its first two tabs into code
 * point, key and value. It keeps only the keys listed in kTextFields plus kRSUnicode and
 * kTotalStrokes, and writes them into the entry for that code point in the ordered map entries_,
 * creating the entry when first seen. AddRadicalLine fills radicals_, where each slot is one
 * radical number minus one. The two adders share no state and may be called in any order, and
 * Entries copies the map out in ascending code-point order.
 */
#include "core/writer/unihan_entries.h"

#include <charconv>
#include <optional>
#include <utility>

#include "core/writer/kana.h"

namespace quillwen {
namespace {

// Only spaces and tabs are taken off the front, while a trailing carriage return is also taken off
// the back. The result is a view into the caller's text, and an all-blank text comes back empty.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The whole text must be digits of the base: "12a", an empty text and any value past uint32_t all
// give nullopt, because from_chars must stop exactly at the end without an error.
std::optional<uint32_t> Number(std::string_view text, int base) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "U+660E" -> 0x660E.
std::optional<char32_t> CodePoint(std::string_view text) {
  // At least one digit must follow "U+", so "U+" alone is refused; hex digits may be of either
  // case.
  if (text.size() < 3 || text.substr(0, 2) != "U+") return std::nullopt;
  const std::optional<uint32_t> value = Number(text.substr(2), 16);
  // Values past the last Unicode code point are refused, for example "U+110000".
  if (!value || *value > 0x10FFFF) return std::nullopt;
  return static_cast<char32_t>(*value);
}

// With no space, find gives npos and substr keeps the whole text.
std::string_view FirstWord(std::string_view text) { return text.substr(0, text.find(' ')); }

// Every word with what follows its first ":" dropped: kHangul's "명:0E" is 명
// from sources 0 and E.
std::string WithoutSources(std::string_view text) {
  // Words are split on single spaces. A word that is empty, or empty once its ":" part is cut, is
  // skipped, so doubled spaces never give doubled separators: "a:0E  b:1" gives "a b".
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(start, end - start);
    word = word.substr(0, word.find(':'));
    if (!word.empty()) {
      if (!out.empty()) out.push_back(' ');
      out += word;
    }
    // The step past the space ends the loop when the last word runs to the end, since end is then
    // the text's size.
    start = end + 1;
  }
  return out;
}

// kRSUnicode's first value: "72.4", or "120'.3" for the simplified radical.
bool ReadRadicalStrokes(std::string_view value, CharacterEntry& entry) {
  // Only the first space-separated value is read; any further value is ignored.
  value = FirstWord(value);
  const size_t dot = value.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view radical = value.substr(0, dot);
  bool simplified = false;
  // Any number of trailing apostrophes counts as one simplified mark.
  while (!radical.empty() && radical.back() == '\'') {
    simplified = true;
    radical.remove_suffix(1);
  }
  const std::optional<uint32_t> number = Number(radical, 10);
  std::string_view residual = value.substr(dot + 1);
  // A residual may be negative, for example "1.-1" gives radical 1 and residual -1; the sign is
  // taken off before Number, which reads unsigned digits only.
  const bool negative = !residual.empty() && residual.front() == '-';
  if (negative) residual.remove_prefix(1);
  const std::optional<uint32_t> strokes = Number(residual, 10);
  // The radical must lie in 1..kRadicalCount and the residual's magnitude must be at most 127, or
  // the line is rejected.
  if (!number || *number == 0 || *number > kRadicalCount || !strokes || *strokes > 127)
    return false;
  entry.radical = static_cast<uint8_t>(*number);
  entry.simplifiedRadical = simplified;
  entry.residualStrokes = negative ? -static_cast<int>(*strokes) : static_cast<int>(*strokes);
  return true;
}

}  // namespace

// Lines are handled one at a time. A CRLF file works because the carriage return is cut here
// before the tabs are found.
bool UnihanEntries::AddLine(std::string_view line, std::string& problem) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty() || line.front() == '#') return true;
  const size_t tab1 = line.find('\t');
  // The second tab is looked for only after a first one, so a line with fewer than two tabs is
  // reported as not a Unihan line.
  const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
  if (tab2 == std::string_view::npos) {
    problem = "not a Unihan line: " + std::string(line);
    return false;
  }
  const std::string_view key = line.substr(tab1 + 1, tab2 - tab1 - 1);
  // The value is trimmed; the key between the two tabs is used exactly as written.
  const std::string_view value = Trim(line.substr(tab2 + 1));
  static constexpr std::pair<std::string_view, DictionaryField> kTextFields[] = {
      {"kJapaneseOn", DictionaryField::kJapaneseOn},
      {"kJapaneseKun", DictionaryField::kJapaneseKun},
      {"kMandarin", DictionaryField::kMandarin},
      {"kCantonese", DictionaryField::kCantonese},
      {"kHangul", DictionaryField::kHangul},
      {"kVietnamese", DictionaryField::kVietnamese},
      {"kTang", DictionaryField::kTang},
      {"kDefinition", DictionaryField::kDefinition},
  };
  std::optional<DictionaryField> field;
  // Found by a linear scan of the table. The key stays unset for kRSUnicode and kTotalStrokes,
  // which are handled before the switch below.
  for (const auto& [name, kept] : kTextFields)
    if (key == name) field = kept;
  // Keys the dictionary does not keep return true before the code point is read, so a bad code
  // point on such a line is never reported.
  if (!field && key != "kRSUnicode" && key != "kTotalStrokes") return true;
  const std::optional<char32_t> codePoint = CodePoint(line.substr(0, tab1));
  if (!codePoint) {
    problem = "no code point: " + std::string(line);
    return false;
  }
  // operator[] creates a default entry on the first kept line of a character; later lines fill the
  // same entry.
  CharacterEntry& entry = entries_[*codePoint];
  entry.codePoint = *codePoint;
  if (key == "kRSUnicode") {
    if (!ReadRadicalStrokes(value, entry)) {
      problem = "radical and strokes unreadable: " + std::string(line);
      return false;
    }
    return true;
  }
  if (key == "kTotalStrokes") {
    // Where the sources count differently, the first count is the usual one.
    const std::optional<uint32_t> strokes = Number(FirstWord(value), 10);
    if (!strokes || *strokes > 255) {
      problem = "stroke count unreadable: " + std::string(line);
      return false;
    }
    entry.totalStrokes = static_cast<int>(*strokes);
    return true;
  }
  std::string text;
  // Only the switch reaches here with field set, since the two numeric keys have returned already.
  switch (*field) {
    case DictionaryField::kJapaneseOn:
      // On readings go to katakana, while kun readings, below, go to hiragana.
      text = ReadingsToKana(value, KanaScript::kKatakana);
      break;
    case DictionaryField::kJapaneseKun:
      text = ReadingsToKana(value, KanaScript::kHiragana);
      break;
    case DictionaryField::kHangul:
      text = WithoutSources(value);
      break;
    // Mandarin, Cantonese, Vietnamese, Tang and definition values are kept as they are.
    default:
      text = value;
  }
  // The dictionary fuzzer aborts on any field that holds kDictionaryFieldSeparator, so no such
  // field may be stored.
  if (text.find(kDictionaryFieldSeparator) != std::string::npos) {
    problem = "a control character in: " + std::string(line);
    return false;
  }
  // A second line with the same key for the same character replaces the first.
  entry.Field(*field) = std::move(text);
  return true;
}

bool UnihanEntries::AddRadicalLine(std::string_view line, std::string& problem) {
  // The whole line is trimmed first, which also takes off a trailing carriage return.
  line = Trim(line);
  if (line.empty() || line.front() == '#') return true;
  const size_t semi1 = line.find(';');
  // Two semicolons are needed, and the field between them is never read.
  const size_t semi2 = semi1 == std::string_view::npos ? semi1 : line.find(';', semi1 + 1);
  if (semi2 == std::string_view::npos) {
    problem = "not a radical line: " + std::string(line);
    return false;
  }
  std::string_view number = Trim(line.substr(0, semi1));
  bool simplified = false;
  while (!number.empty() && number.back() == '\'') {
    simplified = true;
    number.remove_suffix(1);
  }
  const std::optional<uint32_t> radical = Number(number, 10);
  // Trace of "72; 2F47; 65E5": radical 72, ideograph 0x65E5, stored in slot 71 as the full form.
  const std::optional<uint32_t> ideograph = Number(Trim(line.substr(semi2 + 1)), 16);
  if (!radical || *radical == 0 || *radical > kRadicalCount || !ideograph ||
      *ideograph > 0x10FFFF) {
    problem = "radical unreadable: " + std::string(line);
    return false;
  }
  // Slots are numbered from zero, so radical 1 fills slot 0; a later line for the same radical and
  // form overwrites it.
  RadicalForms& forms = radicals_[*radical - 1];
  (simplified ? forms.simplified : forms.full) = static_cast<char32_t>(*ideograph);
  return true;
}

std::vector<CharacterEntry> UnihanEntries::Entries() const {
  std::vector<CharacterEntry> entries;
  entries.reserve(entries_.size());
  // The map is ordered, so the copies come out by ascending code point.
  for (const auto& [codePoint, entry] : entries_) entries.push_back(entry);
  return entries;
}

}  // namespace quillwen
