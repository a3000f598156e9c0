#include "core/panel_model/character_pane.h"

#include <algorithm>

#include "core/encoding/codeconverter.h"
#include "core/search/code_points.h"
#include "core/search/query.h"

namespace quillwen {
namespace {

bool LeftOutOfPane(char32_t c) {
  return c < 0x20 || c == 0x7F || c == U' ' || c == U'\u3000' || c == U'\u00A0' ||
         (c >= 0x2000 && c <= 0x200F) || c == U'\u2028' || c == U'\u2029' || c == U'\uFEFF';
}

// The pages and places a search of `codePoint` alone finds in the whole
// collection, as the search command keeps them.
OccurrenceCount Count(char32_t codePoint, bool useVariants, const LeftFormModel& panel) {
  std::u16string term;
  AppendUtf16(term, codePoint);
  // Wildcards and characters the index does not know are found nowhere.
  if (!LooksUpAnyCharacter(term)) return {};
  const std::optional<Query> query = ParseQuery(term);
  const ContentsCatalogue& catalogue = panel.Catalogue();
  if (!query || catalogue.TreeChildren(0).empty()) return {};
  const SearchResult result = panel.Index().Search(*query, SearchMethod::kAnd, useVariants);
  ResultRows rows;
  rows.Assign(catalogue.Root(), result.pages, result.placeCounts);
  return {static_cast<int64_t>(rows.Count()), rows.Places()};
}

}  // namespace

std::u32string PaneCharacters(std::u16string_view selection) {
  std::u32string characters;
  for (const char32_t c : ToCodePoints(selection)) {
    if (LeftOutOfPane(c) || characters.find(c) != std::u32string::npos) continue;
    characters.push_back(c);
  }
  return characters;
}

CharacterPaneModel::CharacterPaneModel(std::vector<std::filesystem::path> places)
    : places_(std::move(places)) {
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
  if (!card.entry && !fault.problem.empty()) card.entryFault = fault;
  if (card.entry) card.radical = dictionary_.Radical(card.entry->radical);
  card.occurrences = Count(codePoint, false, panel);
  const CIndex& index = panel.Index();
  if (const std::optional<uint32_t> group = index.FindVariantGroup(codePoint)) {
    for (const char32_t member : index.Variants().Groups()[*group - VariantIdBase]) {
      const bool counted = std::any_of(card.variants.begin(), card.variants.end(),
                                       [&](const auto& seen) { return seen.codePoint == member; });
      if (counted) continue;  // a member written twice in its line
      card.variants.push_back({member, member == codePoint ? card.occurrences.pages
                                                           : Count(member, false, panel).pages});
    }
    if (!index.VariantTableRefused() && !index.VariantTableMissing())
      card.withVariants = Count(codePoint, true, panel);
  }
  return card;
}

CharacterLookup CharacterPaneModel::LookUp(std::u16string_view selection,
                                           const LeftFormModel& panel) const {
  CharacterLookup lookup;
  lookup.target = panel.Target();
  const std::u32string characters = PaneCharacters(selection);
  const size_t shown = std::min(characters.size(), kMaxPaneCharacters);
  lookup.leftOut = characters.size() - shown;
  for (size_t i = 0; i < shown; ++i) lookup.cards.push_back(Card(characters[i], panel));
  return lookup;
}

}  // namespace quillwen
