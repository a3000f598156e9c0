#pragma once

// The collection the benchmarks measure: the sample next to the benchmark
// (`make sample` builds it there), or the folder QUILLWEN_SAMPLE_FOLDER names.

#include <filesystem>

namespace quillwen {
class CIndex;
}

namespace quillwen::bench {

std::filesystem::path SampleFolder();
// The sample's full-text index, opened once and kept; null when it cannot be.
CIndex* SampleIndex();

}  // namespace quillwen::bench
