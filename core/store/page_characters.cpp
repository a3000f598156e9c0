/*
 * Counts the visible characters of each stored page for each hit scope and keeps the counts in a
 * cache file per collection. LoadPageCharacters drives it. It builds the key of the collection's
 * current build and reads the cache file named from the folder's hash, taking it only when its
 * magic, checksum, key and length all agree. Otherwise CountStoreCharacters reads every page: each
 * page is parsed, its cell is picked by page-number parity, and that cell is counted item by item
 * for each scope. Fresh counts are written to a temporary file and renamed over the cache.
 */
#include "core/store/page_characters.h"

#include <unistd.h>

#include <cstdio>
#include <system_error>

#include "core/common/collection_files.h"
#include "core/common/little_endian.h"
#include "core/io/read_only_file.h"
#include "core/io/write_file.h"
#include "core/store/collection_manifest.h"
#include "core/store/filelist.h"
#include "core/store/hit_context.h"
#include "core/store/page_number.h"
#include "core/store/page_parser.h"

namespace quillwen {
namespace {

namespace fs = std::filesystem;

// The file's first bytes, compared before the checksum so that a file of another kind is refused
// at once.
constexpr std::string_view kCacheMagic = "QWCHARS\x01";
// The largest cache read whole: a collection of 50 million pages.
constexpr uint64_t kMaxCacheBytes = 600u << 20;

// Scope values follow HitScope; full text, like any value other than the two narrower scopes,
// takes both main text and annotations.
bool CoversItem(int scope, FilterItemKind kind) {
  if (scope == HitScopeMainText) return kind == FilterItemKind::kMainText;
  if (scope == HitScopeAnnotations) return kind == FilterItemKind::kAnnotation;
  return true;
}

// Characters of visible text, white space aside; each byte of a broken
// sequence that does not continue one counts as a character, as VisibleText
// passes it on.
uint32_t CountVisible(std::string_view html) {
  const std::string text = VisibleText(html);
  uint32_t count = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Only bytes that can begin a character are counted, so a multi-byte UTF-8 character counts
    // once; only the byte ' ' is taken as white space here.
    if (byte != ' ' && (byte & 0xC0) != 0x80) ++count;
  }
  return count;
}

// 32-bit FNV-1a over every byte; it catches a damaged or cut cache file.
uint32_t Checksum(std::string_view bytes) {
  uint32_t hash = 2166136261u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

uint32_t ReadU32(std::string_view bytes, size_t at) { return LoadLE32(bytes.data() + at); }

// One line of the cache key per file: its name, size and last-write ticks, so a rewrite that
// changes size or time changes the key. A missing file gives a line of its own, and a time that
// cannot be read counts as 0.
std::string FileStamp(const fs::path& file) {
  std::error_code error;
  const uintmax_t size = fs::file_size(file, error);
  if (error) return file.filename().string() + " missing\n";
  const auto time = fs::last_write_time(file, error);
  const long long ticks = error ? 0 : static_cast<long long>(time.time_since_epoch().count());
  return file.filename().string() + " " + std::to_string(size) + " " + std::to_string(ticks) + "\n";
}

// The same folder reached by another spelling or through a symlink gives the same path, so it keys
// and names one cache; when resolving fails, the absolute path stands in.
fs::path Canonical(const fs::path& folder) {
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(folder, error);
  return error ? fs::absolute(folder, error) : canonical;
}

}  // namespace

std::array<uint32_t, kHitScopeCount> CountPageCharacters(std::string_view page, int pageNumber) {
  const ParsedPage nodes = ParsePage(page);
  // The cell a result page marks: the first for an even page number.
  const std::string& cell = pageNumber % 2 == 0 ? nodes[1].text : nodes[2].text;
  std::array<uint32_t, kHitScopeCount> counts{};
  // Each item's count goes to every scope covering it, so the full-text count is the sum of the
  // other two.
  for (const FilterItem& item : SplitAnnotations(cell)) {
    const uint32_t chars = CountVisible(item.text);
    for (int scope = 0; scope < kHitScopeCount; ++scope) {
      if (CoversItem(scope, item.kind)) counts[static_cast<size_t>(scope)] += chars;
    }
  }
  return counts;
}

std::optional<PageCharacterCounts> CountStoreCharacters(const fs::path& folder) {
  CFileList store;
  if (!store.Open(folder, kCollectionBaseNameWide)) return std::nullopt;
  const std::optional<uint64_t> entries = store.EntryCount();
  // Refused beyond UINT32_MAX because the loop index below and the cache's page count are 32-bit.
  if (!entries || *entries > UINT32_MAX) return std::nullopt;
  PageCharacterCounts counts;
  // All scopes are sized up front, so an unreadable page keeps zeros at its index and later pages
  // keep their places.
  for (auto& scope : counts.byScope) scope.resize(static_cast<size_t>(*entries));
  PageEntry entry;
  std::string page;
  for (uint32_t i = 0; i < *entries; ++i) {
    if (!store.ReadEntry(i, &entry) || !store.ReadPage(i, page)) continue;
    // An entry name without a page number counts as page 0, so its first cell is read.
    const auto chars = CountPageCharacters(page, PageNumberFromEntryName(entry.name).value_or(0));
    for (size_t scope = 0; scope < chars.size(); ++scope) counts.byScope[scope][i] = chars[scope];
  }
  return counts;
}

std::string CharacterCacheKey(const fs::path& folder) {
  const std::string base = kCollectionBaseName;
  return "folder " + Canonical(folder).string() + "\nbuild " + ManifestBuildId(folder) + "\n" +
         FileStamp(folder / (base + kPageTableSuffix)) +
         FileStamp(folder / (base + kContentSuffix)) + FileStamp(folder / kCatalogueFileName);
}

std::string FormatCharacterCache(std::string_view key, const PageCharacterCounts& counts) {
  std::string out(kCacheMagic);
  // Layout: magic, key length and key, page count, then for each page one 32-bit count per scope
  // in scope order, then a checksum of everything before it; all integers are little-endian. For
  // example, 2 pages under a 10-byte key take the magic plus 4+10+4+24+4 bytes.
  AppendLE32(out, static_cast<uint32_t>(key.size()));
  out.append(key);
  const size_t pages = counts.Pages();
  AppendLE32(out, static_cast<uint32_t>(pages));
  out.reserve(out.size() + pages * 4 * kHitScopeCount + 4);
  for (size_t page = 0; page < pages; ++page) {
    // The page count comes from the first scope; a shorter scope is padded with zeros, so the file
    // always holds pages × kHitScopeCount counts.
    for (const auto& scope : counts.byScope) AppendLE32(out, page < scope.size() ? scope[page] : 0);
  }
  AppendLE32(out, Checksum(out));
  return out;
}

std::optional<PageCharacterCounts> ParseCharacterCache(std::string_view bytes,
                                                       std::string_view key) {
  // magic, key length, page count, checksum
  if (bytes.size() < kCacheMagic.size() + 12 || bytes.substr(0, kCacheMagic.size()) != kCacheMagic)
    return std::nullopt;
  const size_t body = bytes.size() - 4;
  // The checksum is checked before any field is relied on, and it covers magic, key and counts
  // alike.
  if (Checksum(bytes.substr(0, body)) != ReadU32(bytes, body)) return std::nullopt;
  size_t at = kCacheMagic.size();
  const uint64_t keyLength = ReadU32(bytes, at);
  at += 4;
  // Written as subtractions so that a huge key length cannot wrap around; it also leaves room for
  // the page count.
  if (keyLength > body - at || body - at - keyLength < 4) return std::nullopt;
  if (bytes.substr(at, keyLength) != key) return std::nullopt;
  at += keyLength;
  const uint64_t pages = ReadU32(bytes, at);
  at += 4;
  // The size must match exactly: a file with extra or missing bytes is refused, which also bounds
  // the reads below. pages × 12 is computed in 64 bits.
  if ((body - at) != pages * 4 * kHitScopeCount) return std::nullopt;
  PageCharacterCounts counts;
  for (auto& scope : counts.byScope) scope.resize(static_cast<size_t>(pages));
  for (size_t page = 0; page < pages; ++page) {
    for (auto& scope : counts.byScope) {
      scope[page] = ReadU32(bytes, at);
      at += 4;
    }
  }
  return counts;
}

fs::path UserCacheFolder(const EnvironmentLookup& environment) {
  // A relative XDG_CACHE_HOME is ignored, as the XDG base-directory rules ask, and HOME is used
  // instead.
  if (const auto cache = environment("XDG_CACHE_HOME");
      cache && !cache->empty() && fs::path(*cache).is_absolute())
    return fs::path(*cache) / "quillwen";
  if (const auto home = environment("HOME"); home && !home->empty())
    return fs::path(*home) / ".cache" / "quillwen";
  return {};
}

// The name is a 64-bit hash of the canonical data folder in 16 hex digits; a file written for
// another folder is still refused by the key inside it.
fs::path CharacterCachePath(const fs::path& cacheFolder, const fs::path& dataFolder) {
  char name[40];
  std::snprintf(name, sizeof name, "chars-%016llx.qwc",
                static_cast<unsigned long long>(Fnv1a64(Canonical(dataFolder).string())));
  return cacheFolder / name;
}

LoadedCharacters LoadPageCharacters(const fs::path& dataFolder, const fs::path& cacheFolder) {
  LoadedCharacters loaded;
  const std::string key = CharacterCacheKey(dataFolder);
  const fs::path cache =
      cacheFolder.empty() ? fs::path() : CharacterCachePath(cacheFolder, dataFolder);
  std::error_code error;
  if (!cache.empty() && fs::exists(cache, error)) {
    // Marked recounted as soon as a cache file exists; only a successful parse turns this into
    // reused, so when there is no file the value stays kCounted.
    loaded.use = CharacterCacheUse::kRecounted;
    io::ReadOnlyFile file;
    std::string bytes;
    // The size is checked through an open handle before the whole file is read, so an oversized
    // file is never loaded.
    const std::optional<uint64_t> size = file.Open(cache) ? file.Size() : std::nullopt;
    if (size && *size <= kMaxCacheBytes && io::ReadWholeFile(cache, bytes)) {
      if (std::optional<PageCharacterCounts> counts = ParseCharacterCache(bytes, key)) {
        loaded.counts = std::make_shared<const PageCharacterCounts>(std::move(*counts));
        loaded.use = CharacterCacheUse::kReused;
        return loaded;
      }
    }
  }
  std::optional<PageCharacterCounts> counted = CountStoreCharacters(dataFolder);
  // When the store cannot be opened, counts stay null and the cache file is left as it was.
  if (!counted) return loaded;
  loaded.counts = std::make_shared<const PageCharacterCounts>(std::move(*counted));
  if (cache.empty()) return loaded;
  // Another reader of the same collection may write at the same time: each
  // writes a file of its own and the last rename wins, whole either way.
  fs::create_directories(cacheFolder, error);
  fs::path partial = cache;
  // The process id keeps two processes writing the same cache from sharing one temporary file.
  partial += ".part-" + std::to_string(::getpid());
  std::string problem;
  if (!io::WriteWholeFile(partial, FormatCharacterCache(key, *loaded.counts),
                          io::FileAccess::kOwnerOnly, &problem)) {
    // The partial file is removed, so a failed write leaves nothing behind; the counts are still
    // returned.
    fs::remove(partial, error);
    loaded.cacheProblem = partial.string() + ": " + problem;
    return loaded;
  }
  fs::rename(partial, cache, error);
  // On failure the reason is kept and the temporary file removed; the counts are still returned.
  if (error) {
    loaded.cacheProblem = cache.string() + ": " + error.message();
    fs::remove(partial, error);
  }
  return loaded;
}

}  // namespace quillwen
