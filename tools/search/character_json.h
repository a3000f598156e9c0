#pragma once

// quillwen-search --char --json: the 字典 pane's cards as JSON.

#include <string>

#include "core/panel_model/character_pane.h"

namespace quillwen::tools {

// {"target", "characters": [per card: character, codePoint, inDictionary,
// radical, radicalCharacter, simplifiedRadical, residualStrokes, totalStrokes,
// readings {on, kun, mandarin, cantonese, hangul, vietnamese, tang} as arrays,
// definition, pages, places, variants [{character, codePoint, pages}],
// withVariants {pages, places}], "leftOut", and "dictionaryProblem" when there
// is no dictionary}.
std::string CharacterJson(const CharacterLookup& lookup, const std::u16string& dictionaryProblem);

}  // namespace quillwen::tools
