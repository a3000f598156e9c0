/*
 * Turns character entries and the radical table into the bytes of one dictionary: a header, one
 * fixed-size record per entry, then all entries' field text joined, which each record points into
 * by offset and length. Every entry is checked before its record is added, so the first bad one
 * ends the whole call with its index in `error`, and WriteCharacterDictionary touches the file
 * only once every byte exists.
 */
#include "core/writer/character_dictionary_writer.h"

#include <cstdint>
#include <limits>

#include "core/common/little_endian.h"
#include "core/io/write_file.h"

namespace quillwen {

std::optional<std::string> FormatCharacterDictionary(
    std::span<const CharacterEntry> entries,
    const std::array<RadicalForms, kRadicalCount>& radicals, std::string& error) {
  std::string text;
  std::string table;
  table.reserve(entries.size() * kDictionaryEntrySize);
  for (size_t i = 0; i < entries.size(); ++i) {
    const CharacterEntry& entry = entries[i];
    // An equal code point counts as out of order, so duplicates are refused; the first entry meets
    // only the Unicode ceiling.
    if (entry.codePoint > 0x10FFFF || (i > 0 && entry.codePoint <= entries[i - 1].codePoint)) {
      error = "entry " + std::to_string(i) + " is out of order";
      return std::nullopt;
    }
    // The stroke bounds are what the single signed and unsigned bytes below can hold; a radical of
    // exactly kRadicalCount still passes.
    if (entry.radical > kRadicalCount || entry.residualStrokes < -128 ||
        entry.residualStrokes > 127 || entry.totalStrokes < 0 || entry.totalStrokes > 255) {
      error = "entry " + std::to_string(i) + ": radical or strokes out of range";
      return std::nullopt;
    }
    // Fields are joined with the separator between them only, so fields "a", "", "b" would add a,
    // separator, separator, b: four bytes from `begin`.
    const size_t begin = text.size();
    for (size_t field = 0; field < kDictionaryFieldCount; ++field) {
      if (entry.fields[field].find(kDictionaryFieldSeparator) != std::string::npos) {
        error = "entry " + std::to_string(i) + ": a field holds the separator";
        return std::nullopt;
      }
      if (field > 0) text.push_back(kDictionaryFieldSeparator);
      text += entry.fields[field];
    }
    // Checked after every entry, so each offset and length stored below fits 32 bits.
    if (text.size() > std::numeric_limits<uint32_t>::max()) {
      error = "the text outgrows 4 GiB";
      return std::nullopt;
    }
    AppendLE32(table, entry.codePoint);
    table.push_back(static_cast<char>(entry.radical));
    table.push_back(static_cast<char>(entry.simplifiedRadical ? kSimplifiedRadicalFlag : 0));
    table.push_back(static_cast<char>(static_cast<int8_t>(entry.residualStrokes)));
    table.push_back(static_cast<char>(entry.totalStrokes));
    AppendLE32(table, static_cast<uint32_t>(begin));
    AppendLE32(table, static_cast<uint32_t>(text.size() - begin));
  }
  // Offsets in the records count from the start of the text, which follows the records.
  std::string out(kCharacterDictionaryMagic, 8);
  AppendLE32(out, kCharacterDictionaryVersion);
  AppendLE32(out, static_cast<uint32_t>(entries.size()));
  AppendLE32(out, static_cast<uint32_t>(text.size()));
  AppendLE32(out, 0);
  for (const RadicalForms& forms : radicals) {
    AppendLE32(out, forms.full);
    AppendLE32(out, forms.simplified);
  }
  out += table;
  out += text;
  return out;
}

bool WriteCharacterDictionary(const std::filesystem::path& file,
                              std::span<const CharacterEntry> entries,
                              const std::array<RadicalForms, kRadicalCount>& radicals,
                              std::string& error) {
  // A refused dictionary never reaches the file.
  const std::optional<std::string> bytes = FormatCharacterDictionary(entries, radicals, error);
  if (!bytes) return false;
  std::string problem;
  if (!io::WriteWholeFile(file, *bytes, io::FileAccess::kShared, &problem)) {
    error = file.string() + ": " + problem;
    return false;
  }
  return true;
}

}  // namespace quillwen
