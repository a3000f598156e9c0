// Writes the harnesses' seed corpora from a small collection made by the
// project's own writers: real catalogue, volume store, posting lists, variant
// table and stored pages, in each harness's framing. Usage: quillwen-fuzz-seeds DIR

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/dictionary/character_dictionary.h"
#include "core/search/character_id.h"
#include "core/search/index.h"
#include "core/store/catalogue_format.h"
#include "core/store/collection_manifest.h"
#include "core/store/page_characters.h"
#include "core/store/volume_store_format.h"
#include "core/writer/character_dictionary_writer.h"
#include "core/writer/manifest_writer.h"
#include "core/writer/pair_index_from_lists.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/tiny_collection.h"

namespace {

using namespace quillwen;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string rather than an error.
std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The seed's folder is made as needed, and a seed of the same name is overwritten.
void WriteSeed(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

// The numbers are appended in order in the framing FuzzInput reads back with Number.
std::string Bytes(std::span<const uint32_t> numbers) {
  std::string out;
  for (const uint32_t n : numbers) fuzz::AppendNumber(out, n);
  return out;
}

}  // namespace

// Returns 2 on a wrong argument count and 1 on any failure; the fuzz seeds folder is the only
// argument.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quillwen-fuzz-seeds DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  // mkdtemp replaces the trailing XXXXXX in place, so scratch then names the folder it made;
  // data() on a std::string is writable.
  std::string scratch = (fs::temp_directory_path() / "quillwen-seeds-XXXXXX").string();
  if (mkdtemp(scratch.data()) == nullptr) return 1;
  const fs::path folder = scratch;

  // Pages long enough that the lists of their commonest characters span blocks.
  std::vector<std::u16string> pages;
  const std::u16string verse = u"學而時習之不亦說乎有朋自遠方來不亦樂乎";
  for (int page = 0; page < 40; ++page) {
    std::u16string text;
    // Page n holds 20 + 7n slices, from 20 on page 0 to 293 on page 39. Each slice is five
    // characters from a start that cycles through the verse, and a start near the verse's end
    // gives a shorter slice.
    for (int i = 0; i < 20 + page * 7; ++i) text += verse.substr((page + i) % verse.size(), 5);
    pages.push_back(text);
  }
  // The same text later becomes the variant-table seed, so the collection and that seed agree.
  const std::string variants = "5B78,5B66\n8AAA,8AAC,8BF4\n4E0D\n";
  // Everything below is read back from, or built on, this folder.
  testing::WriteTinyCollection(folder,
                               {{1, u"經部", {}, 1},
                                {2, u"論語", {}, 1},
                                {3, u"學而", pages, 1},
                                {3, u"為政", {u"為政以德", u"譬如北辰"}, 3}},
                               variants);

  const std::string base = kCollectionBaseName;
  const std::string pageTable = ReadWhole(folder / (base + kPageTableSuffix));
  const std::string content = ReadWhole(folder / (base + kContentSuffix));
  std::string store;
  // Catalogue and page table go in as fields and the content as the rest, in the order the store
  // fuzzer reads them.
  fuzz::AppendField(store, ReadWhole(folder / kCatalogueFileName));
  fuzz::AppendField(store, pageTable);
  WriteSeed(out / "store_files", "collection", store + content);

  // When the characters cannot be counted, no cache seed is written and the run goes on.
  if (const std::optional<PageCharacterCounts> counts = CountStoreCharacters(folder)) {
    const std::string key = CharacterCacheKey(folder);
    std::string seed;
    // The key goes first as a field, since the cache fuzzer reads its key that way before the
    // cache bytes.
    fuzz::AppendField(seed, key);
    WriteSeed(out / "character_cache", "cache", seed + FormatCharacterCache(key, *counts));
  }

  std::string manifestError;
  if (!WriteCollectionManifest(folder, "0.1", NewBuildId(), &manifestError)) {
    std::fprintf(stderr, "cannot write the seed manifest: %s\n", manifestError.c_str());
    return 1;
  }
  WriteSeed(out / "manifest", "manifest", ReadWhole(folder / kManifestFileName));

  {
    // Three entries as the build writes them: one with every field, one with
    // a simplified radical, one without text.
    std::vector<CharacterEntry> entries(3);
    entries[0].codePoint = U'明';
    entries[0].radical = 72;
    entries[0].residualStrokes = 4;
    entries[0].totalStrokes = 8;
    entries[0].fields = {"メイ ミョウ", "あかるい", "míng",   "ming4",
                         "명",          "minh",     "*miæng", "bright, light, brilliant; clear"};
    entries[1].codePoint = U'红';
    entries[1].radical = 120;
    entries[1].simplifiedRadical = true;
    entries[1].residualStrokes = 3;
    entries[1].totalStrokes = 6;
    entries[1].Field(DictionaryField::kDefinition) = "red";
    entries[2].codePoint = 0x20009;
    entries[2].radical = 1;
    entries[2].residualStrokes = -1;
    // A slot is a radical number minus one, so slot 71 is radical 72 and slot 119 radical 120,
    // matching the entries above; 0 marks a missing simplified form.
    std::array<RadicalForms, kRadicalCount> radicals{};
    radicals[71] = {U'日', 0};
    radicals[119] = {U'糸', U'纟'};
    std::string error;
    const std::optional<std::string> dictionary =
        FormatCharacterDictionary(entries, radicals, error);
    if (!dictionary) {
      std::fprintf(stderr, "cannot write the seed dictionary: %s\n", error.c_str());
      return 1;
    }
    std::string seed;
    // The framing is a code point, then a romanised word, then the dictionary bytes, in the order
    // the dictionary fuzzer reads Number, Field and Rest.
    fuzz::AppendNumber(seed, U'明');
    fuzz::AppendField(seed, "MYOU KAN'I KATTE SHYUU");
    WriteSeed(out / "character_dictionary", "dictionary", seed + *dictionary);
  }

  std::string table;
  fuzz::AppendField(table, "學而 時習之 說乎");
  WriteSeed(out / "variant_table", "yitizi", table + variants);

  CIndex index;
  // The postings, block tables and stored pages below are all taken from this opened index.
  if (!index.Open(folder, kCollectionBaseNameWide, ScopeFullText)) {
    std::fprintf(stderr, "cannot open the seed collection: %s\n", index.LastError().c_str());
    return 1;
  }
  const std::span<const unsigned char> postings = index.Postings();
  for (uint32_t shape = 0; shape < 3; ++shape) {
    std::string seed;
    // The shapes start with 2, 5 and 8. The next-block table, then first block and last page for
    // each of three characters, then the posting bytes as the rest follow.
    fuzz::AppendNumber(seed, 2 + 3 * shape);  // three lists
    fuzz::AppendField(seed, Bytes(index.NextBlock()));
    for (const char32_t c : {U'學', U'而', U'時'}) {
      const auto id = static_cast<uint32_t>(CharacterId(c));
      fuzz::AppendNumber(seed, index.FirstBlock()[id]);
      fuzz::AppendNumber(seed, index.LastPage()[id]);
    }
    seed.append(reinterpret_cast<const char*>(postings.data()), postings.size());
    WriteSeed(out / "posting", "shape" + std::to_string(shape), seed);
  }

  for (uint32_t entry = 0; entry < 3; ++entry) {
    std::string page;
    if (!index.FileList().ReadPage(entry, page)) return 1;
    std::string seed;
    // Options 0, 2 and 4 give the marker fuzzer scopes 0, 1 and 2 (options / 2 % 3), with an even
    // page number, a start of 0 and a length of 0.
    fuzz::AppendNumber(seed, entry * 2);
    fuzz::AppendField(seed, entry == 0 ? "學而" : entry == 1 ? "不亦*乎" : "有?自");
    WriteSeed(out / "page_marker", "page" + std::to_string(entry), seed + page);
    std::string vertical;
    // Options 0, 81 and 162. In the vertical fuzzer 81 is odd, so it passes a page number of 0 and
    // a column height of 40. 0 and 162 pass none, with heights 0 and 81.
    fuzz::AppendNumber(vertical, entry * 0x51);
    fuzz::AppendField(vertical, "0000");
    WriteSeed(out / "vertical_page", "page" + std::to_string(entry), vertical + page);
  }
  // The pair index of the same set, whole and with few identifiers covered.
  for (const uint64_t budget : {uint64_t{0}, uint64_t{20000}}) {
    const fs::path file = folder / ("pairs" + std::to_string(budget));
    std::string error;
    if (!WritePairIndex(index, file, {.maxBytes = budget}, nullptr, &error)) {
      std::fprintf(stderr, "cannot write the seed pair index: %s\n", error.c_str());
      return 1;
    }
    WriteSeed(out / "pair_index", "pairs" + std::to_string(budget), ReadWhole(file));
  }
  // The index is closed before its folder is removed.
  index.Close();
  fs::remove_all(folder);
  return 0;
}
