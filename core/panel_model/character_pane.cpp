/*
 * Turns a selection into the pane's cards. PaneCharacters picks the distinct characters to show,
 * and LookUp caps them at kMaxPaneCharacters and builds one card per character with Card. Card
 * fills in the dictionary entry and radical, whether the index holds the character, and counts
 * from one-character searches that Count runs through the panel's index. Members of the
 * character's variant group are counted one by one, and the whole group is counted once more when
 * the variant table is in use. Any Count call for a card can set its damagedList flag, which
 * CharacterLookupNotes turns into a damaged-index note.
 */
#include "core/panel_model/character_pane.h"

#include <algorithm>

#include "core/encoding/codeconverter.h"
#include "core/panel_model/search_notes.h"
#include "core/search/code_points.h"
#include "core/search/query.h"

namespace quillwen {
namespace {

// True for the characters PaneCharacters drops: control characters below U+0020 and U+007F, the
// space, the ideographic and no-break spaces, U+2000 to U+200F, the line and paragraph separators,
// and U+FEFF.
bool LeftOutOfPane(char32_t c) {
  return c < 0x20 || c == 0x7F || c == U' ' || c == U'\u3000' || c == U'\u00A0' ||
         (c >= 0x2000 && c <= 0x200F) || c == U'\u2028' || c == U'\u2029' || c == U'\uFEFF';
}

// Marks between the words of a text, of Latin, CJK and full-width forms:
// selected with a character by accident, and never what a reader asks about
// beside one.
bool IsPunctuation(char32_t c) {
  // Printable ASCII counts as punctuation unless it is a digit or a letter, so '#', '-' and '~'
  // all count.
  if (c < 0x80)
    return c > 0x20 && c < 0x7F && !(c >= U'0' && c <= U'9') && !(c >= U'A' && c <= U'Z') &&
           !(c >= U'a' && c <= U'z');
  const auto in = [c](char32_t first, char32_t last) { return c >= first && c <= last; };
  return in(0xA1, 0xBF) || c == 0xD7 || c == 0xF7 ||  // ¡ « · » ¿ × ÷ and the like
         in(0x2010, 0x2027) || in(0x2030, 0x205E) ||  // general punctuation: “ ” ‘ ’ — …
         in(0x3001, 0x3004) || in(0x3008, 0x3011) || in(0x3014, 0x301F) ||  // 、。「」〔〕
         c == 0x30FB ||                                                     // ・
         in(0xFE10, 0xFE19) || in(0xFE30, 0xFE6B) ||  // vertical and small forms
         in(0xFF01, 0xFF0F) || in(0xFF1A, 0xFF20) || in(0xFF3B, 0xFF40) || in(0xFF5B, 0xFF65);
}

// The pages and places a search of `codePoint` alone finds in the whole
// collection, as the search command keeps them. `damaged` is set when a list
// failed its check on the way.
OccurrenceCount Count(char32_t codePoint, bool useVariants, const LeftFormModel& panel,
                      bool& damaged) {
  // The term is the code point in UTF-16, which is a surrogate pair above U+FFFF; Card builds the
  // same term for its indexed flag.
  std::u16string term;
  AppendUtf16(term, codePoint);
  // Wildcards and characters the index does not know are found nowhere.
  if (!LooksUpAnyCharacter(term)) return {};
  const std::optional<Query> query = ParseQuery(term);
  const ContentsCatalogue& catalogue = panel.Catalogue();
  // A catalogue with no top-level items gives zero counts without a search being run.
  if (!query || catalogue.TreeChildren(0).empty()) return {};
  // Card passes useVariants true only for withVariants, which counts the variant group as one
  // character.
  const SearchResult result = panel.Index().Search(*query, SearchMethod::kAnd, useVariants);
  // The flag is only ever set here and never cleared, so one damaged list among a card's several
  // Count calls keeps it set.
  if (result.damagedList) damaged = true;
  ResultRows rows;
  // The counts are taken from the rows ResultRows builds under the catalogue root, so they match
  // what the search command lists.
  rows.Assign(catalogue.Root(), result.pages, result.placeCounts);
  return {static_cast<int64_t>(rows.Count()), rows.Places()};
}

}  // namespace

std::u32string PaneCharacters(std::u16string_view selection) {
  std::u32string characters;
  for (const char32_t c : ToCodePoints(selection)) {
    // A repeated character keeps its first place, so "明日明" gives "明日".
    if (LeftOutOfPane(c) || characters.find(c) != std::u32string::npos) continue;
    characters.push_back(c);
  }
  // A mark selected alone is what the reader asks about.
  if (!std::all_of(characters.begin(), characters.end(), IsPunctuation))
    std::erase_if(characters, IsPunctuation);
  return characters;
}

std::u16string CharacterLookupNotes(const CharacterLookup& lookup, const CIndex& index) {
  std::u16string notes;
  // Empty lines are skipped, and a newline goes only between lines, so the notes are empty when
  // neither message applies and never end in a newline.
  const auto add = [&notes](const std::u16string& line) {
    if (line.empty()) return;
    if (!notes.empty()) notes += u'\n';
    notes += line;
  };
  // One damaged card is enough for the note, which names the postings file once.
  if (std::any_of(lookup.cards.begin(), lookup.cards.end(),
                  [](const CharacterCard& card) { return card.damagedList; }))
    add(DamagedIndexMessage(index.PostingsPath()));
  add(VariantTableNote(index));
  return notes;
}

CharacterPaneModel::CharacterPaneModel(std::vector<std::filesystem::path> places)
    : places_(std::move(places)) {
  // The error_code overload keeps exists from throwing, so a place that cannot be checked counts
  // as absent. Only the first existing place is opened; the loop stops there even if Open fails,
  // and DictionaryProblem then reports that file's fault.
  for (const std::filesystem::path& place : places_) {
    std::error_code error;
    if (!std::filesystem::exists(place, error)) continue;
    dictionary_.Open(place);
    break;
  }
}

std::u16string CharacterPaneModel::DictionaryProblem() const {
  if (dictionary_.IsOpen()) return {};
  if (!dictionary_.Fault().problem.empty())
    return u"字典ファイルを読めません：" + Utf8ToUtf16(dictionary_.Fault().Text());
  // When no fault is recorded, the message says the file was not found and lists the folder of
  // each place searched.
  std::u16string text = u"字典ファイル " + Utf8ToUtf16(kCharacterDictionaryFileName) +
                        u" が見つかりません。探した場所：";
  for (const std::filesystem::path& place : places_)
    text += u"\n  " + Utf8ToUtf16(place.parent_path().string());
  return text;
}

CharacterCard CharacterPaneModel::Card(char32_t codePoint, const LeftFormModel& panel) const {
  CharacterCard card;
  card.codePoint = codePoint;
  DataFault fault;
  card.entry = dictionary_.Find(codePoint, &fault);
  // Find's fault is kept only when no entry came back; no entry and no fault means only that the
  // character is absent.
  if (!card.entry && !fault.problem.empty()) card.entryFault = fault;
  if (card.entry) card.radical = dictionary_.Radical(card.entry->radical);
  std::u16string term;
  AppendUtf16(term, codePoint);
  card.indexed = LooksUpAnyCharacter(term);
  // These counts also serve as the character's own member count below, so it is not searched
  // twice.
  card.occurrences = Count(codePoint, false, panel, card.damagedList);
  const CIndex& index = panel.Index();
  if (const std::optional<uint32_t> group = index.FindVariantGroup(codePoint)) {
    // Group ids start at VariantIdBase, so subtracting it gives the group's position in Groups().
    for (const char32_t member : index.Variants().Groups()[*group - VariantIdBase]) {
      const bool counted = std::any_of(card.variants.begin(), card.variants.end(),
                                       [&](const auto& seen) { return seen.codePoint == member; });
      if (counted) continue;  // a member written twice in its line
      card.variants.push_back({member, member == codePoint
                                           ? card.occurrences.pages
                                           : Count(member, false, panel, card.damagedList).pages});
    }
    // withVariants stays empty when the index refuses or lacks the variant table, even for a
    // character in a group.
    if (!index.VariantTableRefused() && !index.VariantTableMissing())
      card.withVariants = Count(codePoint, true, panel, card.damagedList);
  }
  return card;
}

CharacterLookup CharacterPaneModel::LookUp(std::u16string_view selection,
                                           const LeftFormModel& panel) const {
  CharacterLookup lookup;
  lookup.target = panel.Target();
  const std::u32string characters = PaneCharacters(selection);
  // Only the first kMaxPaneCharacters characters get cards: 25 distinct characters give 20 cards
  // and leftOut 5.
  const size_t shown = std::min(characters.size(), kMaxPaneCharacters);
  lookup.leftOut = characters.size() - shown;
  for (size_t i = 0; i < shown; ++i) lookup.cards.push_back(Card(characters[i], panel));
  return lookup;
}

}  // namespace quillwen
