#pragma once

// The searches a reader ran, latest first, each with everything the search tab
// held for it, so that choosing one sets the tab as it was. Kept across starts
// as lines of text in the settings store.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/panel_model/panel_update.h"

namespace quillwen {

inline constexpr size_t kSearchHistoryLength = 30;

struct SearchHistoryEntry {
  std::u16string keywords;  // as typed
  SearchMethod method = SearchMethod::kAnd;
  SearchTarget target = SearchTarget::kFullText;
  bool variants = true;
  uint32_t nearDistance = kDefaultNearDistance;

  bool operator==(const SearchHistoryEntry&) const = default;
};

// How the drop-down names an entry: its keywords, then the method (with the
// distance of a near search), the target and whether variants counted, as the
// search tab labels them.
std::u16string HistoryLabel(const SearchHistoryEntry& entry);

class SearchHistory {
 public:
  // Puts `entry` first. The same search run before leaves its old place; past
  // kSearchHistoryLength, the oldest goes. Keywords of white space alone are
  // no search.
  void Add(SearchHistoryEntry entry);
  const std::vector<SearchHistoryEntry>& Entries() const { return entries_; }

  // One line each, latest first, for the settings store.
  std::u16string Text() const;
  // The history that Text() wrote; lines that do not read as an entry are
  // passed over, so a damaged setting costs those entries alone.
  static SearchHistory FromText(std::u16string_view text);

 private:
  std::vector<SearchHistoryEntry> entries_;
};

}  // namespace quillwen
