// The 字典 tab's costs: opening the character dictionary (its mapping and
// every check of the reader), one entry's lookup, and a card as the pane
// makes it, with its counts searched in the sample collection, for a rare
// character, a common one, one with variants and the commonest of all; and
// twenty characters at once. The dictionary is the one the build made beside
// the benchmark; the sample collection is the data folder beside it (`make
// sample`) or the folder QUILLWEN_SAMPLE_FOLDER names. Without either the
// benchmarks that need it are skipped with a message.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/support/bench_folder.h"
#include "bench/support/sample_collection.h"
#include "core/dictionary/character_dictionary.h"
#include "core/io/path.h"
#include "core/panel_model/character_pane.h"
#include "core/panel_model/left_form_model.h"

namespace {

class NullSink : public quillwen::MessageSink {
  void ShowMessage(std::u16string_view) override {}
};

std::filesystem::path DictionaryFile() {
  return quillwen::io::ExecutableFolder() / quillwen::kCharacterDictionaryFileName;
}

bool Skipped(benchmark::State& state, bool needSample) {
  if (!std::filesystem::exists(DictionaryFile())) {
    state.SkipWithError("no dictionary.qw beside the benchmark: build the project first");
    return true;
  }
  if (needSample && !std::filesystem::exists(quillwen::bench::SampleFolder() / "mvr.dir")) {
    state.SkipWithError("no sample collection beside the benchmark: run `make sample` first");
    return true;
  }
  return false;
}

void BM_OpenDictionary(benchmark::State& state) {
  if (Skipped(state, false)) return;
  for (auto _ : state) {
    quillwen::CharacterDictionary dictionary;
    if (!dictionary.Open(DictionaryFile())) {
      state.SkipWithError(dictionary.Fault().Text().c_str());
      return;
    }
    benchmark::DoNotOptimize(dictionary.EntryCount());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(DictionaryFile()));
}
BENCHMARK(BM_OpenDictionary)->Unit(benchmark::kMillisecond);

void BM_FindEntry(benchmark::State& state) {
  if (Skipped(state, false)) return;
  quillwen::CharacterDictionary dictionary;
  if (!dictionary.Open(DictionaryFile())) return state.SkipWithError("dictionary unreadable");
  const char32_t characters[] = {U'明', U'鼉', U'\U00020009', U'之'};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(dictionary.Find(characters[i++ % 4]));
}
BENCHMARK(BM_FindEntry)->Unit(benchmark::kMicrosecond);

// The panel's model on the sample and the pane's, opened once; the first card
// is made before timing, as the reader's first look-up would.
class SamplePane {
 public:
  SamplePane() : pane_(quillwen::CharacterDictionaryPlaces(quillwen::io::ExecutableFolder())) {
    environment_.dataFolder = quillwen::bench::SampleFolder();
    environment_.messages = &sink_;
    environment_.listingPath = scratch_ / "mvr.txt";
    model_ = std::make_unique<quillwen::LeftFormModel>(environment_);
    model_->InitialUpdate();
    pane_.Card(U'一', *model_);
  }
  quillwen::CharacterCard Card(char32_t c) { return pane_.Card(c, *model_); }
  quillwen::CharacterLookup LookUp(std::u16string_view selection) {
    return pane_.LookUp(selection, *model_);
  }

 private:
  NullSink sink_;
  quillwen::bench::BenchFolder scratch_;
  quillwen::LeftFormModel::Environment environment_;
  std::unique_ptr<quillwen::LeftFormModel> model_;
  quillwen::CharacterPaneModel pane_;
};

// Arg: the code point.
void BM_PaneCard(benchmark::State& state) {
  if (Skipped(state, true)) return;
  SamplePane pane;
  const auto c = static_cast<char32_t>(state.range(0));
  int64_t pages = 0;
  for (auto _ : state) {
    const quillwen::CharacterCard card = pane.Card(c);
    pages = card.occurrences.pages;
    benchmark::DoNotOptimize(card);
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_PaneCard)
    ->Arg(0x9F09)   // 鼉: rare, with a variant
    ->Arg(0x660E)   // 明
    ->Arg(0x5B78)   // 學, with its variant 学
    ->Arg(0x4E4B)   // 之, the commonest
    ->Arg(0x20009)  // 𠀉, of Extension B
    ->Unit(benchmark::kMillisecond);

void BM_PaneTwentyCharacters(benchmark::State& state) {
  if (Skipped(state, true)) return;
  SamplePane pane;
  for (auto _ : state)
    benchmark::DoNotOptimize(pane.LookUp(u"學而時習之不亦說乎有朋自遠方來不亦樂乎人不知而不慍"));
}
BENCHMARK(BM_PaneTwentyCharacters)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
