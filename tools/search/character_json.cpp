/*
 * Turns a CharacterLookup into JSON text ending in a newline: the search target, an optional
 * dictionary problem, one object per character card and the number of characters left out. A card
 * with a dictionary entry gets radical, stroke, reading and definition data; without one it may
 * carry the fault from reading it. Every card then gets its occurrence counts, its variants with
 * their page counts and, when present, the counts with variants included. Each Begin call on the
 * JsonWriter is paired with its End, and each value inside an object follows a Key.
 */
#include "tools/search/character_json.h"

#include <string_view>

#include "core/encoding/codeconverter.h"
#include "core/encoding/utf8.h"
#include "tools/search/json_writer.h"

namespace quillwen::tools {
namespace {

// Splits on single spaces and drops empty pieces: "a  b " gives ["a","b"], and an empty field
// gives [].
void Readings(JsonWriter& json, std::string_view field) {
  json.BeginArray();
  size_t start = 0;
  while (start < field.size()) {
    size_t end = field.find(' ', start);
    if (end == std::string_view::npos) end = field.size();
    if (end > start) json.String(field.substr(start, end - start));
    start = end + 1;
  }
  json.EndArray();
}

void Count(JsonWriter& json, const OccurrenceCount& count) {
  json.Key("pages").Number(count.pages).Key("places").Number(count.places);
}

// Any target other than main text or annotations is written as "full".
const char* TargetName(SearchTarget target) {
  switch (target) {
    case SearchTarget::kMainText:
      return "main";
    case SearchTarget::kAnnotations:
      return "annotations";
    default:
      return "full";
  }
}

}  // namespace

std::string CharacterJson(const CharacterLookup& lookup, const std::u16string& dictionaryProblem) {
  JsonWriter json;
  json.BeginObject().Key("target").String(TargetName(lookup.target));
  if (!dictionaryProblem.empty()) json.Key("dictionaryProblem").String(ToUtf8(dictionaryProblem));
  json.Key("characters").BeginArray();
  for (const CharacterCard& card : lookup.cards) {
    json.BeginObject()
        .Key("character")
        .String(Utf8Of(card.codePoint))
        .Key("codePoint")
        .String(CodePointLabel(card.codePoint))
        .Key("inDictionary")
        .Bool(card.entry.has_value());
    if (card.entry) {
      const CharacterEntry& entry = *card.entry;
      // A radical of 0 means no radical data, and all four radical keys are left out.
      if (entry.radical != 0) {
        // The simplified form is used only when the entry asks for it and the card has one; a
        // chosen character of 0 drops radicalCharacter but keeps the number.
        const char32_t radical = entry.simplifiedRadical && card.radical.simplified != 0
                                     ? card.radical.simplified
                                     : card.radical.full;
        json.Key("radical").Number(int64_t{entry.radical});
        if (radical != 0) json.Key("radicalCharacter").String(Utf8Of(radical));
        json.Key("simplifiedRadical").Bool(entry.simplifiedRadical);
        json.Key("residualStrokes").Number(int64_t{entry.residualStrokes});
      }
      if (entry.totalStrokes > 0) json.Key("totalStrokes").Number(int64_t{entry.totalStrokes});
      // Every reading key is written for an entry, as an empty array when its field is empty.
      static constexpr std::pair<const char*, DictionaryField> kReadings[] = {
          {"on", DictionaryField::kJapaneseOn},     {"kun", DictionaryField::kJapaneseKun},
          {"mandarin", DictionaryField::kMandarin}, {"cantonese", DictionaryField::kCantonese},
          {"hangul", DictionaryField::kHangul},     {"vietnamese", DictionaryField::kVietnamese},
          {"tang", DictionaryField::kTang},
      };
      json.Key("readings").BeginObject();
      for (const auto& [name, field] : kReadings) {
        json.Key(name);
        Readings(json, entry.Field(field));
      }
      json.EndObject();
      json.Key("definition").String(entry.Field(DictionaryField::kDefinition));
    } else if (card.entryFault) {
      json.Key("entryFault").String(card.entryFault->Text());
    }
    Count(json, card.occurrences);
    // The variants array is written for every card, even when empty.
    json.Key("variants").BeginArray();
    for (const VariantMemberCount& member : card.variants)
      json.BeginObject()
          .Key("character")
          .String(Utf8Of(member.codePoint))
          .Key("codePoint")
          .String(CodePointLabel(member.codePoint))
          .Key("pages")
          .Number(member.pages)
          .EndObject();
    json.EndArray();
    if (card.withVariants) {
      json.Key("withVariants").BeginObject();
      Count(json, *card.withVariants);
      json.EndObject();
    }
    json.EndObject();
  }
  json.EndArray().Key("leftOut").Number(static_cast<int64_t>(lookup.leftOut)).EndObject();
  return json.Text() + "\n";
}

}  // namespace quillwen::tools
