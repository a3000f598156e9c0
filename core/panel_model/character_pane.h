#pragma once

// The 字典 pane without its widget: for each character of a selection, what
// the character dictionary says of it, the members of its variant group in
// the collection's variant table, and how often the collection uses it. The
// counts are those of a one-character search of the whole collection through
// the panel's index, so that they are what "この字で検索" then shows.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/data_fault.h"
#include "core/dictionary/character_dictionary.h"
#include "core/encoding/utf8.h"  // CodePointLabel, which the pane's texts use
#include "core/panel_model/left_form_model.h"

namespace quillwen {

// The most characters one look-up shows; the rest of a selection is left out.
inline constexpr size_t kMaxPaneCharacters = 20;

inline constexpr char16_t kNoDictionaryEntryMessage[] = u"この字は字典にありません。";

// Pages and places of the whole collection.
struct OccurrenceCount {
  int64_t pages = 0;
  int64_t places = 0;
  bool operator==(const OccurrenceCount&) const = default;
};

struct VariantMemberCount {
  char32_t codePoint = 0;
  int64_t pages = 0;  // the member on its own
  bool operator==(const VariantMemberCount&) const = default;
};

// What the pane shows of one character.
struct CharacterCard {
  char32_t codePoint = 0;
  // Nothing when the dictionary has no entry (or no dictionary is open).
  std::optional<CharacterEntry> entry;
  // The entry is there but damaged: what is wrong with it.
  std::optional<DataFault> entryFault;
  RadicalForms radical;  // of entry->radical
  // The character itself, variants counted apart.
  OccurrenceCount occurrences;
  // The members of its variant group in their table order, itself among them;
  // empty when it is in no group.
  std::vector<VariantMemberCount> variants;
  // Its group counted as one character, as a search with the variant check
  // box ticked counts it; nothing when it is in no group, or when the index
  // sets the variant table aside.
  std::optional<OccurrenceCount> withVariants;
  // The index holds the character, so that a search for it can run: a mark or
  // a wildcard is in no index.
  bool indexed = false;
  // A posting list read for the counts failed its check, so that they may be
  // short, as the search's result then is.
  bool damagedList = false;
};

struct CharacterLookup {
  std::vector<CharacterCard> cards;
  // Characters of the selection past kMaxPaneCharacters, not looked up.
  size_t leftOut = 0;
  SearchTarget target = SearchTarget::kFullText;  // the part of the pages counted
};

// What the search tab would say of the collection along with these counts:
// a damaged posting list (as DamagedIndexMessage words it) and a variant
// table set aside or missing (VariantTableNote), one per line; empty when
// neither.
std::u16string CharacterLookupNotes(const CharacterLookup& lookup, const CIndex& index);

// The characters of a selection the pane looks up, in order, each once: white
// space and control characters are left out, and so are punctuation marks
// unless the selection holds nothing else.
std::u32string PaneCharacters(std::u16string_view selection);

class CharacterPaneModel {
 public:
  // Opens the dictionary at the first of `places` that is there (see
  // CharacterDictionaryPlaces).
  explicit CharacterPaneModel(std::vector<std::filesystem::path> places);
  CharacterPaneModel(const CharacterPaneModel&) = delete;
  CharacterPaneModel& operator=(const CharacterPaneModel&) = delete;

  bool HasDictionary() const { return dictionary_.IsOpen(); }
  // Why there is no dictionary: none in any of the places (each named), or
  // the one found is damaged (its fault). Empty while there is one.
  std::u16string DictionaryProblem() const;
  const CharacterDictionary& Dictionary() const { return dictionary_; }

  // The cards of the characters of `selection` (PaneCharacters, at most
  // kMaxPaneCharacters), counted in the whole collection of `panel`.
  CharacterLookup LookUp(std::u16string_view selection, const LeftFormModel& panel) const;
  CharacterCard Card(char32_t codePoint, const LeftFormModel& panel) const;

 private:
  std::vector<std::filesystem::path> places_;
  CharacterDictionary dictionary_;
};

}  // namespace quillwen
