#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "core/dictionary/character_dictionary.h"

namespace quillwen {

// The bytes of a character dictionary holding `entries` and `radicals` (layout
// in core/dictionary/character_dictionary_format.h). Nothing, with `error`
// saying why, when the entries do not ascend strictly by code point, a field
// holds the separator, a radical is out of range or the text outgrows 4 GiB:
// the writer makes no file its reader would refuse.
std::optional<std::string> FormatCharacterDictionary(
    std::span<const CharacterEntry> entries,
    const std::array<RadicalForms, kRadicalCount>& radicals, std::string& error);

// The same written to `file`, readable by everyone.
bool WriteCharacterDictionary(const std::filesystem::path& file,
                              std::span<const CharacterEntry> entries,
                              const std::array<RadicalForms, kRadicalCount>& radicals,
                              std::string& error);

}  // namespace quillwen
