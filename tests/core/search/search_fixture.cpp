/*
 * Builds test collections through the project's writers. OccurrencesOf turns page texts into one
 * posting list per character identifier and one per variant group. WriteIndexSet and
 * WriteVolumeStore write those, and WriteCollection runs them in order, adding the table file when
 * one is given. MatchesInText is the comparison a plain matcher uses against the same texts.
 */
#include "tests/core/search/search_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/search/character_id.h"
#include "core/search/code_points.h"
#include "core/search/variants.h"
#include "core/writer/volume_store_writer.h"
#include "tests/support/temp_dir.h"

namespace quillwen::testing {

// Group members sit in Groups() at the group identifier minus VariantIdBase. With no table, or no
// group for `queried`, only the same character matches.
bool MatchesInText(const VariantTable* variants, char32_t queried, char32_t inText) {
  if (queried == inText) return true;
  if (variants == nullptr) return false;
  const auto group = variants->FindVariantGroup(queried);
  if (!group) return false;
  const auto& members = variants->Groups()[*group - VariantIdBase];
  return std::find(members.begin(), members.end(), inText) != members.end();
}

Occurrences OccurrencesOf(const std::vector<std::u16string>& pageTexts,
                          std::string_view variantTable) {
  VariantTable variants;
  variants.Parse(variantTable);
  Occurrences occurrences;
  for (uint32_t page = 0; page < pageTexts.size(); ++page) {
    const std::u32string characters = ToCodePoints(pageTexts[page]);
    for (uint32_t position = 0; position < characters.size(); ++position) {
      const int32_t id = CharacterId(characters[position]);
      // Positions count code points, and unindexed characters still use up theirs.
      if (id >= 0) occurrences[static_cast<uint32_t>(id)][page].push_back(position);
    }
    // A group's list gathers all its members' positions, with or without their own identifier,
    // under VariantIdBase plus the line index. A page without members gets no entry.
    for (uint32_t group = 0; group < variants.Groups().size(); ++group) {
      const std::vector<char32_t>& members = variants.Groups()[group];
      std::vector<uint32_t> positions;
      for (uint32_t position = 0; position < characters.size(); ++position) {
        if (std::find(members.begin(), members.end(), characters[position]) != members.end()) {
          positions.push_back(position);
        }
      }
      if (!positions.empty()) occurrences[VariantIdBase + group][page] = positions;
    }
  }
  return occurrences;
}

void WriteIndexSet(const std::filesystem::path& folder, const Occurrences& occurrences,
                   IndexScope scope, IndexWriterOptions options) {
  IndexWriter writer(options);
  // The maps yield ids, then pages, in ascending order. An ASSERT returns from this helper only.
  for (const auto& [id, pages] : occurrences) {
    for (const auto& [page, positions] : pages) {
      ASSERT_TRUE(writer.AddPage(id, page, positions)) << writer.Error();
    }
  }
  ASSERT_TRUE(writer.Write(folder, std::string(kCollectionBaseName) + IndexSetSuffix(scope)))
      << writer.Error();
}

void WriteVolumeStore(const std::filesystem::path& folder, size_t pageCount) {
  VolumeStoreWriter store;
  ASSERT_TRUE(store.Open(folder, kCollectionBaseName, {.nameSize = 100, .headerValue = 77}))
      << store.Error();
  for (size_t page = 0; page < pageCount; ++page) {
    ASSERT_TRUE(store.AddPage("V\\" + std::to_string(page + 1) + ".htm",
                              "<html>" + std::to_string(page) + "</html>"))
        << store.Error();
  }
  ASSERT_TRUE(store.Finish()) << store.Error();
}

void WriteCollection(const std::filesystem::path& folder,
                     const std::vector<std::u16string>& pageTexts, std::string_view variantTable,
                     IndexWriterOptions options) {
  WriteVolumeStore(folder, pageTexts.size());
  WriteIndexSet(folder, OccurrencesOf(pageTexts, variantTable), ScopeFullText, options);
  // An empty table writes no file, so the collection has no variants.
  if (!variantTable.empty()) WriteFileBytes(folder / kVariantTableFileName, variantTable);
}

}  // namespace quillwen::testing
