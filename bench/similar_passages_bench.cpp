// Similar passages over the sample: the filtered search beside aligning every
// page whole, in the same run, for a passage of 40 characters and one of 300
// taken from 全唐詩 (the 300 runs over several pages, which hold fewer), and
// the 40 with every
// fifth character changed. The collection is the data folder beside the
// benchmark (`make sample`), or the folder QUILLWEN_SAMPLE_FOLDER names.
// "places" is the number of rows listed.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/sample_collection.h"
#include "core/search/index.h"
#include "core/similar/similar_passages.h"

namespace {

namespace fs = std::filesystem;
using namespace quillwen;

// `length` characters of the searched text from entry 3849 on (in the sample,
// 全唐詩 卷十六, which holds 孟浩然's 春曉), running on into the next pages
// where one page has fewer.
std::optional<std::u32string> PassageOf(const CIndex& index, size_t length) {
  const uint64_t entries = index.FileList().EntryCount().value_or(0);
  std::u32string passage;
  for (uint64_t entry = 3849; entry < entries && passage.size() < length; ++entry) {
    if (const std::optional<std::u32string> text =
            SearchedEntryText(index, static_cast<uint32_t>(entry), HitScopeFullText))
      passage += *text;
  }
  if (passage.size() < length) return std::nullopt;
  return passage.substr(0, length);
}

void RunSimilar(benchmark::State& state, size_t length, bool changed, SimilarMethod method) {
  CIndex* index = quillwen::bench::SampleIndex();
  if (index == nullptr) {
    state.SkipWithError("no collection (make sample, or QUILLWEN_SAMPLE_FOLDER)");
    return;
  }
  std::optional<std::u32string> passage = PassageOf(*index, length);
  if (!passage) {
    state.SkipWithError("no page holds a passage that long");
    return;
  }
  if (changed) {
    // A character the index holds, as a copy's own wording would be.
    for (size_t i = 4; i < passage->size(); i += 5) (*passage)[i] = U'一';
  }
  SimilarRequest request;
  request.passage = *passage;
  request.method = method;
  size_t places = 0;
  for (auto _ : state) {
    const std::vector<SimilarPlace> found = FindSimilarPlaces(*index, request);
    places = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["places"] = static_cast<double>(places);
}

// The exhaustive alignment reads and aligns every page: one iteration each.
BENCHMARK_CAPTURE(RunSimilar, filtered_40, 40, false, SimilarMethod::kFiltered)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunSimilar, exhaustive_40, 40, false, SimilarMethod::kExhaustive)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(RunSimilar, filtered_40_changed, 40, true, SimilarMethod::kFiltered)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunSimilar, exhaustive_40_changed, 40, true, SimilarMethod::kExhaustive)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(RunSimilar, filtered_300, 300, false, SimilarMethod::kFiltered)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunSimilar, exhaustive_300, 300, false, SimilarMethod::kExhaustive)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
