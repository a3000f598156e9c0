// quillwen-dictionary: makes the character dictionary from Unicode's
// CJKRadicals.txt and Unihan's text files, when the program is built.
// Usage: quillwen-dictionary OUTPUT CJKRadicals.txt Unihan_*.txt...

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/writer/character_dictionary_writer.h"
#include "core/writer/unihan_entries.h"

namespace {

// Feeds every line of `file` to `take`; false, with a message, when the file
// cannot be read or a line is refused.
template <typename Take>
bool ReadLines(const std::string& file, Take take) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "quillwen-dictionary: " << file << ": cannot be read\n";
    return false;
  }
  std::string line;
  std::string problem;
  for (size_t number = 1; std::getline(in, line); ++number) {
    if (!take(line, problem)) {
      std::cerr << "quillwen-dictionary: " << file << ":" << number << ": " << problem << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "Usage: quillwen-dictionary OUTPUT CJKRadicals.txt Unihan_*.txt...\n";
    return 2;
  }
  quillwen::UnihanEntries entries;
  if (!ReadLines(argv[2], [&](const std::string& line, std::string& problem) {
        return entries.AddRadicalLine(line, problem);
      }))
    return 1;
  for (int i = 3; i < argc; ++i) {
    if (!ReadLines(argv[i], [&](const std::string& line, std::string& problem) {
          return entries.AddLine(line, problem);
        }))
      return 1;
  }
  const std::vector<quillwen::CharacterEntry> list = entries.Entries();
  std::string error;
  if (!quillwen::WriteCharacterDictionary(argv[1], list, entries.Radicals(), error)) {
    std::cerr << "quillwen-dictionary: " << error << "\n";
    return 1;
  }
  return 0;
}
