#pragma once

// The character dictionary's entries gathered from Unihan's text files (one
// "U+XXXX<TAB>kField<TAB>value" a line) and from CJKRadicals.txt, as the
// program's build makes them: the fields the 字典 pane shows, the Japanese
// readings turned into kana, the Korean readings without Unihan's source marks.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary/character_dictionary.h"

namespace quillwen {

class UnihanEntries {
 public:
  // Takes one line of a Unihan file. Comments, blank lines and fields the
  // dictionary does not keep are passed over. False, with `problem` set, for
  // a line of a kept field that cannot be read.
  bool AddLine(std::string_view line, std::string& problem);
  // Takes one line of CJKRadicals.txt ("72; 2F47; 65E5", a simplified form
  // written "120'; 2EB0; 7E9F"). False, with `problem` set, when it cannot be
  // read.
  bool AddRadicalLine(std::string_view line, std::string& problem);

  // Every character that has a kept field, by ascending code point.
  std::vector<CharacterEntry> Entries() const;
  const std::array<RadicalForms, kRadicalCount>& Radicals() const { return radicals_; }

 private:
  std::map<char32_t, CharacterEntry> entries_;
  std::array<RadicalForms, kRadicalCount> radicals_{};
};

}  // namespace quillwen
