// Excluded terms and near searches on the sample, beside the searches they are
// measured against in the same run: an exclusion beside its kept terms alone
// and its excluded term alone; a near search beside the "and" of the same
// terms. The collection is the data folder beside the benchmark (`make
// sample`), or the folder QUILLWEN_SAMPLE_FOLDER names.
//
// Each query runs warm (its lists' directories made by a first search), as a
// reader's second search of the same words does; "pages" is the result's size.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/sample_collection.h"
#include "core/encoding/codeconverter.h"
#include "core/search/index.h"
#include "core/search/query.h"

namespace {

namespace fs = std::filesystem;
using namespace quillwen;

struct Case {
  const char* name;
  const char16_t* keywords;
  SearchRule rule;
};

// clang-format off
const Case kCases[] = {
    {"exclude/明月 -明月光", u"明月 -明月光", SearchMethod::kAnd},
    {"exclude/明月 (kept alone)", u"明月", SearchMethod::kAnd},
    {"exclude/明月光 (excluded alone)", u"明月光", SearchMethod::kAnd},
    {"exclude/之 -也", u"之 -也", SearchMethod::kAnd},
    {"exclude/之 (kept alone)", u"之", SearchMethod::kAnd},
    {"exclude/也 (excluded alone)", u"也", SearchMethod::kAnd},
    {"near/明月 清風 10", u"明月 清風", {SearchMethod::kNear, 10}},
    {"near/明月 清風 300", u"明月 清風", {SearchMethod::kNear, 300}},
    {"near/明月 清風 (and)", u"明月 清風", SearchMethod::kAnd},
    {"near/不 人 5", u"不 人", {SearchMethod::kNear, 5}},
    {"near/不 人 (and)", u"不 人", SearchMethod::kAnd},
};
// clang-format on

void RunCase(benchmark::State& state, const Case& c) {
  CIndex* index = quillwen::bench::SampleIndex();
  if (index == nullptr) {
    state.SkipWithError("no collection (make sample, or QUILLWEN_SAMPLE_FOLDER)");
    return;
  }
  const std::optional<Query> query = ParseQuery(c.keywords);
  if (!query) {
    state.SkipWithError("the query is refused");
    return;
  }
  SearchResult result = index->Search(*query, c.rule, true);
  for (auto _ : state) {
    result = index->Search(*query, c.rule, true, std::move(result));
    benchmark::DoNotOptimize(result.pages.data());
  }
  state.counters["pages"] = static_cast<double>(result.pages.size());
  uint64_t places = 0;
  for (const uint32_t count : result.placeCounts) places += count;
  state.counters["places"] = static_cast<double>(places);
}

}  // namespace

int main(int argc, char** argv) {
  for (const Case& c : kCases) {
    benchmark::RegisterBenchmark((std::string("BM_Scholar/") + c.name).c_str(), RunCase, c)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
