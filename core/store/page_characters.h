#pragma once

// How many characters of text each page holds, for each search target: what
// "places per 10,000 characters" divides by, so that a large book does not
// stand out by its size alone. The counts are read from the stored pages, so a
// collection built by any tool has them; reading every page of a large
// collection takes seconds, so they are counted once and kept in a small file
// of our own in the user's cache folder, keyed by the collection they came from.
//
// A page's characters are those of the cell its page number's parity names (the
// cell a result page marks), taken item by item as the target covers main text
// and annotations, each item's text read as the hit rows read it (VisibleText:
// tags dropped, entities decoded), white space not counted: the characters a
// hit can stand on.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/collection_location.h"
#include "core/store/page_renderer.h"

namespace quillwen {

inline constexpr int kHitScopeCount = 3;

// Per page entry, the characters each HitScope covers.
struct PageCharacterCounts {
  std::array<std::vector<uint32_t>, kHitScopeCount> byScope;

  size_t Pages() const { return byScope[0].size(); }
  bool operator==(const PageCharacterCounts&) const = default;
};

// The characters of one stored page with page number `pageNumber`, by HitScope.
std::array<uint32_t, kHitScopeCount> CountPageCharacters(std::string_view page, int pageNumber);

// Reads every page of the volume store in `folder` (with a store of its own, so
// that it may run beside a reader of the same collection). A page that cannot
// be read counts no characters. Nothing when the store cannot be opened.
std::optional<PageCharacterCounts> CountStoreCharacters(const std::filesystem::path& folder);

// What tells one build of the collection in `folder` from another: its folder,
// its manifest's build identifier and the size and time of the volume store's
// files and the catalogue. A cache made under another key is never read.
std::string CharacterCacheKey(const std::filesystem::path& folder);

// The cache file's bytes, and their reader. The reader trusts nothing: a file
// that is short, long, of another key or whose checksum does not match gives
// nothing.
std::string FormatCharacterCache(std::string_view key, const PageCharacterCounts& counts);
std::optional<PageCharacterCounts> ParseCharacterCache(std::string_view bytes,
                                                       std::string_view key);

// $XDG_CACHE_HOME/quillwen, or ~/.cache/quillwen; empty when neither is known.
std::filesystem::path UserCacheFolder(const EnvironmentLookup& environment = ProcessEnvironment);
// The cache file of the collection in `dataFolder` inside `cacheFolder`.
std::filesystem::path CharacterCachePath(const std::filesystem::path& cacheFolder,
                                         const std::filesystem::path& dataFolder);

enum class CharacterCacheUse {
  kReused,     // read from a cache of this build
  kCounted,    // counted; there was no cache
  kRecounted,  // counted; the cache was damaged or of another build
};

struct LoadedCharacters {
  // Null when the volume store cannot be read.
  std::shared_ptr<const PageCharacterCounts> counts;
  CharacterCacheUse use = CharacterCacheUse::kCounted;
  // Why the counts could not be kept in the cache (they are still given).
  std::string cacheProblem;
};

// The counts of the collection in `dataFolder`: from its cache in `cacheFolder`
// when one of this build is there, else counted and written there (through a
// temporary file renamed over it, so that a reader never meets half a cache).
// An empty `cacheFolder` counts without a cache.
LoadedCharacters LoadPageCharacters(const std::filesystem::path& dataFolder,
                                    const std::filesystem::path& cacheFolder);

}  // namespace quillwen
