/*
 * Builds the pair indexes of an existing collection, one for each of the three index scopes, by
 * reading that scope's lists. They are written to a staging folder and the collection's manifest
 * is rewritten to describe them. AddPairIndexes runs the steps in order: it takes the build lock,
 * creates the staging folder, writes the indexes, updates the manifest, and then moves the new
 * files in while holding an exclusive lock on the folder. If any step fails it returns at once
 * with the message in `error`.
 */
#include "tools/builder/pair_indexes.h"

#include <algorithm>

#include "core/common/collection_files.h"
#include "core/io/file_lock.h"
#include "core/io/read_only_file.h"
#include "core/io/write_file.h"
#include "core/search/index.h"
#include "core/store/collection_manifest.h"
#include "core/writer/pair_index_from_lists.h"
#include "tools/builder/build_lock.h"
#include "tools/builder/index_set_builder.h"
#include "tools/builder/staging_folder.h"

namespace quillwen::build {
namespace fs = std::filesystem;
namespace {

// This order sets the order of the pair file names, the summaries written and the progress steps.
constexpr IndexScope kScopes[] = {ScopeFullText, ScopeMainText, ScopeAnnotations};

// The manifest of `folder` with the pair indexes of `staging` in place of its
// own, written into `staging`. Nothing to do for a collection without one.
bool UpdateManifest(const fs::path& folder, const fs::path& staging, bool* written,
                    std::string* error) {
  *written = false;
  const fs::path path = folder / kManifestFileName;
  std::error_code missing;
  // An error while checking counts as no manifest.
  if (!fs::exists(path, missing)) return true;
  std::string text;
  DataFault fault;
  if (!io::ReadWholeFile(path, text, &fault)) {
    *error = fault.Text();
    return false;
  }
  std::string problem;
  std::optional<Manifest> manifest = ParseManifest(text, &problem);
  if (!manifest) {
    *error = path.string() + ": " + problem;
    return false;
  }
  const std::vector<std::string> pairFiles = PairIndexFileNames();
  // Old pair index entries are dropped first, so running again does not leave two entries for one
  // file.
  std::erase_if(manifest->files, [&](const ManifestFile& described) {
    return std::find(pairFiles.begin(), pairFiles.end(), described.name) != pairFiles.end();
  });
  for (const std::string& name : pairFiles) {
    DataFault fault;
    // Each pair file is described from its new copy in staging, not from the collection folder.
    std::optional<ManifestFile> described = DescribeDataFile(staging, name, &fault);
    if (!described) {
      *error = fault.Text();
      return false;
    }
    manifest->files.push_back(std::move(*described));
  }
  const fs::path out = staging / kManifestFileName;
  // The manifest goes into staging so it is moved together with the files it describes.
  if (!io::WriteWholeFile(out, FormatManifest(*manifest), io::FileAccess::kShared, &problem)) {
    *error = out.string() + ": cannot be written (" + problem + ")";
    return false;
  }
  *written = true;
  return true;
}

}  // namespace

std::vector<std::string> PairIndexFileNames() {
  std::vector<std::string> names;
  for (IndexScope scope : kScopes) names.push_back(PairIndexFileName(scope));
  return names;
}

std::string PairIndexFileName(IndexScope scope) {
  return std::string(kCollectionBaseName) + IndexSetSuffix(scope) + kPairIndexSuffix;
}

bool WritePairIndexesFromLists(const fs::path& folder, const fs::path& outFolder,
                               Progress& progress, std::array<PairIndexSummary, 3>* summaries,
                               std::string* error) {
  progress.BeginPhase("pair indexes", "");
  uint64_t done = 0;
  // One set at a time: each walk keeps thousands of lists open at once.
  for (IndexScope scope : kScopes) {
    CIndex index;
    if (!index.Open(folder, kCollectionBaseNameWide, scope)) {
      *error = std::string(IndexSetLabel(scope)) + " index set: " + index.LastError();
      return false;
    }
    // The summary slot is picked by the scope value itself.
    if (!WritePairIndex(index, outFolder / PairIndexFileName(scope), {}, &(*summaries)[scope],
                        error)) {
      return false;
    }
    ++done;
    // Progress is the share of the three scopes done; after the second scope it reads 2/3.
    progress.Update(static_cast<double>(done) / 3.0, done);
  }
  progress.EndPhase();
  return true;
}

bool AddPairIndexes(const fs::path& folder, Progress& progress,
                    std::array<PairIndexSummary, 3>* summaries, std::string* error) {
  std::error_code ec;
  // Any error from the check is reported as a missing folder.
  if (!fs::is_directory(folder, ec)) {
    *error = folder.string() + ": no such folder";
    return false;
  }
  BuildLock buildLock;
  if (!buildLock.Take(folder, error)) return false;
  StagingFolder staging;
  if (!staging.Create(folder, error)) return false;
  if (!WritePairIndexesFromLists(folder, staging.Path(), progress, summaries, error)) return false;
  bool manifest = false;
  if (!UpdateManifest(folder, staging.Path(), &manifest, error)) return false;
  std::vector<std::string> names = PairIndexFileNames();
  // The manifest is moved only if UpdateManifest wrote one.
  if (manifest) names.push_back(kManifestFileName);
  // The exclusive lock lasts until the function returns, so readers wait while files are moved in.
  const io::FileLock readersWait = io::FileLock::Exclusive(folder, true);
  return staging.MoveInto(names, error);
}

}  // namespace quillwen::build
