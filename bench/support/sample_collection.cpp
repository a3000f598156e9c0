/*
 * Locates the benchmarks' collection, from QUILLWEN_SAMPLE_FOLDER when set and non-empty, else the
 * executable's folder, and opens its full-text index once.
 */
#include "bench/support/sample_collection.h"

#include <cstdlib>
#include <memory>

#include "core/io/path.h"
#include "core/search/index.h"

namespace quillwen::bench {

std::filesystem::path SampleFolder() {
  const char* named = std::getenv("QUILLWEN_SAMPLE_FOLDER");
  return named != nullptr && *named != '\0' ? std::filesystem::path(named) : io::ExecutableFolder();
}

CIndex* SampleIndex() {
  static const std::unique_ptr<CIndex> index = [] {
    auto opened = std::make_unique<CIndex>();
    // A failed open is kept as null, so later calls return null without retrying.
    if (!opened->Open(SampleFolder(), u"Index", ScopeFullText)) return std::unique_ptr<CIndex>();
    return opened;
  }();
  return index.get();
}

}  // namespace quillwen::bench
