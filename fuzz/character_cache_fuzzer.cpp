// A page character cache of arbitrary bytes through its reader, under the key
// the input's first field names: whatever it reads must be a cache the writer
// writes byte for byte, since a cache read is trusted for its numbers.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/store/page_characters.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quillwen::fuzz::FuzzInput input(data, size);
  const std::string_view key = input.Field();
  const std::string_view bytes = input.Rest();
  const std::optional<quillwen::PageCharacterCounts> counts =
      quillwen::ParseCharacterCache(bytes, key);
  if (!counts) return 0;
  if (quillwen::FormatCharacterCache(key, *counts) != bytes) abort();
  return 0;
}
