// A character dictionary of arbitrary bytes through its reader, and a
// romanised Japanese word of arbitrary bytes through the kana converter:
// whatever opens must answer every lookup without reading outside the bytes,
// and an entry that reads must hold what the format allows.
//
// Input: Number (a code point to look up), Field (a romanised word), Rest
// (the dictionary's bytes).

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dictionary/character_dictionary.h"
#include "core/writer/kana.h"
#include "fuzz/fuzz_input.h"

namespace {

void Check(const std::optional<quillwen::CharacterEntry>& entry, char32_t codePoint) {
  if (!entry) return;
  if (entry->codePoint != codePoint || entry->radical > quillwen::kRadicalCount) abort();
  for (const std::string& field : entry->fields)
    if (field.find(quillwen::kDictionaryFieldSeparator) != std::string::npos) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quillwen::fuzz::FuzzInput input(data, size);
  const char32_t asked = input.Number();
  const std::string_view word = input.Field();
  for (const quillwen::KanaScript script :
       {quillwen::KanaScript::kHiragana, quillwen::KanaScript::kKatakana}) {
    (void)quillwen::RomajiToKana(word, script);
    (void)quillwen::ReadingsToKana(word, script);
  }
  // A copy of its own, so that a read past the dictionary's end is one past
  // the buffer.
  const std::string_view rest = input.Rest();
  const std::string bytes(rest);
  quillwen::CharacterDictionary dictionary;
  if (!dictionary.OpenBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()))
    return 0;
  Check(dictionary.Find(asked), asked);
  for (uint32_t i = 0; i < dictionary.EntryCount(); ++i) {
    const char32_t codePoint = dictionary.CodePointAt(i);
    const std::optional<quillwen::CharacterEntry> entry = dictionary.Find(codePoint);
    Check(entry, codePoint);
    if (entry) (void)dictionary.Radical(entry->radical);
  }
  return 0;
}
