// What the pair index writer says when its files cannot be written: the file
// and the system's reason, whichever of its files the disk fills up in.

#include "core/writer/pair_index_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace quillwen {
namespace {

using testing::TempDir;
using testing::UnderFileSizeLimit;

// Ten identifiers in 2,000 pages of 200 places: about 400,000 occurrences of
// ten pairs, which encode to a file of more than 256 KiB.
constexpr uint32_t kIdentifiers = 10;
constexpr uint32_t kPages = 2000;
constexpr uint32_t kPlacesPerPage = 200;
constexpr rlim_t kLargestLimit = 256 << 10;

std::vector<uint32_t> Candidates() {
  std::vector<uint32_t> ids;
  for (uint32_t id = 0; id < kIdentifiers; ++id) ids.push_back(id);
  return ids;
}

std::vector<PairPlace> PlacesOf(uint32_t page) {
  std::vector<PairPlace> places;
  for (uint32_t position = 0; position < kPlacesPerPage; ++position)
    places.push_back({position, (position * 7 + page) % kIdentifiers, kNoIdentifier});
  return places;
}

struct FullDiskCase {
  const char* name;
  uint64_t memory;   // occurrences held before a run is spilled
  rlim_t limit;      // the most bytes a file may take
  std::string file;  // the one named, in the folder
};

TEST(PairIndexWriterFullDiskTest, NamesTheFileAndTheSystemsReason) {
  const FullDiskCase cases[] = {
      // Some twenty runs of a few tens of KiB fit; the file they are merged
      // into does not.
      {"the file", 256 << 10, kLargestLimit, "Index-pairs.qw"},
      // So many runs of a few KiB that 48 of them are merged into one on the
      // way, which does not fit.
      {"a merged run", 48 << 10, 128 << 10, "Index.pairs49"},
  };
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::filesystem::path file = dir / "Index-pairs.qw";
    const std::string error = UnderFileSizeLimit(c.limit, [&] {
      PairIndexWriter writer(Candidates(), false,
                             {.runFolder = dir.path(), .runName = "Index", .memory = c.memory});
      for (uint32_t page = 0; page < kPages; ++page) {
        if (!writer.AddPage(page, PlacesOf(page))) return writer.Error();
      }
      if (writer.Write(file, ServedIndex{}, uint64_t{1} << 40, nullptr))
        return std::string("written");
      return writer.Error();
    });
    EXPECT_EQ(error, (dir / c.file).string() + ": cannot be written (File too large)");
    // Neither the file cut short nor a run is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()))
        << std::filesystem::directory_iterator(dir.path())->path();
  }
}

// The same pages under no limit make the whole file: the limits above cut it
// short rather than finding it small enough.
TEST(PairIndexWriterFullDiskTest, TheFixtureOutgrowsTheLimits) {
  TempDir dir;
  PairIndexWriter writer(Candidates(), false, {.runFolder = dir.path(), .runName = "Index"});
  for (uint32_t page = 0; page < kPages; ++page) ASSERT_TRUE(writer.AddPage(page, PlacesOf(page)));
  PairIndexSummary summary;
  ASSERT_TRUE(writer.Write(dir / "Index-pairs.qw", ServedIndex{}, uint64_t{1} << 40, &summary))
      << writer.Error();
  EXPECT_EQ(summary.covered, kIdentifiers);
  EXPECT_GT(std::filesystem::file_size(dir / "Index-pairs.qw"), kLargestLimit);
}

}  // namespace
}  // namespace quillwen
