/*
 * Keeps at most kSearchHistoryLength searches, latest first, and writes them to text and reads
 * them back, one tab-separated line per entry. Add and FromText both keep entries distinct under
 * the defaulted equality, which compares every field.
 */
#include "core/panel_model/search_history.h"

#include <algorithm>
#include <charconv>

#include "core/encoding/codeconverter.h"

namespace quillwen {
namespace {

// A line: method, target, variants (0 or 1) and distance as decimal numbers,
// then the keywords, separated by tabs. Keywords hold no tab or line break:
// Add makes them spaces, as the search reads them anyway.
constexpr char16_t kSeparator = u'\t';

std::u16string Number(uint32_t value) { return Utf8ToUtf16(std::to_string(value)); }

// Accepts one to three decimal digits no greater than `most`; three digits cannot overflow, and a
// refusal leaves `value` as it was.
bool ReadNumber(std::u16string_view text, uint32_t most, uint32_t& value) {
  if (text.empty() || text.size() > 3) return false;
  uint32_t number = 0;
  for (const char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return false;
    number = number * 10 + (unit - u'0');
  }
  if (number > most) return false;
  value = number;
  return true;
}

}  // namespace

std::u16string HistoryLabel(const SearchHistoryEntry& entry) {
  // A near search with distance 5 reads 近接5字 in the method part.
  std::u16string label = entry.keywords + u"　〔";
  switch (entry.method) {
    case SearchMethod::kAnd:
      label += u"and";
      break;
    case SearchMethod::kOr:
      label += u"or";
      break;
    case SearchMethod::kNear:
      label += u"近接" + Number(entry.nearDistance) + u"字";
      break;
  }
  switch (entry.target) {
    case SearchTarget::kFullText:
      label += u"・全文";
      break;
    case SearchTarget::kMainText:
      label += u"・正文";
      break;
    case SearchTarget::kAnnotations:
      label += u"・注釈";
      break;
  }
  if (entry.variants) label += u"・異体字";
  return label + u"〕";
}

void SearchHistory::Add(SearchHistoryEntry entry) {
  for (char16_t& unit : entry.keywords) {
    if (unit == u'\t' || unit == u'\n' || unit == u'\r') unit = u' ';
  }
  // Spaces and ideographic spaces alone make no entry; the check runs after the replacement above,
  // so a string of tabs alone is refused too.
  if (entry.keywords.find_first_not_of(u" \u3000") == std::u16string::npos) return;
  // An equal older entry is removed before the insert, so running a search again moves it to the
  // front instead of listing it twice.
  std::erase(entries_, entry);
  entries_.insert(entries_.begin(), std::move(entry));
  if (entries_.size() > kSearchHistoryLength) entries_.resize(kSearchHistoryLength);
}

std::u16string SearchHistory::Text() const {
  std::u16string text;
  for (const SearchHistoryEntry& entry : entries_) {
    text += Number(static_cast<uint32_t>(entry.method)) + kSeparator +
            Number(static_cast<uint32_t>(entry.target)) + kSeparator +
            Number(entry.variants ? 1 : 0) + kSeparator + Number(entry.nearDistance) + kSeparator +
            entry.keywords + u'\n';
  }
  return text;
}

SearchHistory SearchHistory::FromText(std::u16string_view text) {
  SearchHistory history;
  size_t lineStart = 0;
  // Reading stops once kSearchHistoryLength entries are taken; the lines after that are not read.
  while (lineStart < text.size() && history.entries_.size() < kSearchHistoryLength) {
    size_t lineEnd = text.find(u'\n', lineStart);
    if (lineEnd == std::u16string_view::npos) lineEnd = text.size();
    const std::u16string_view line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    std::u16string_view fields[4];
    size_t at = 0;
    bool whole = true;
    for (std::u16string_view& field : fields) {
      const size_t end = line.find(kSeparator, at);
      if (end == std::u16string_view::npos) {
        whole = false;
        break;
      }
      field = line.substr(at, end - at);
      at = end + 1;
    }
    uint32_t method = 0;
    uint32_t target = 0;
    uint32_t variants = 0;
    uint32_t distance = 0;
    // A line is skipped unless all four numbers end in a tab and fall within their bounds (method
    // and target up to 2, variants up to 1, distance within the near-distance bounds) and keywords
    // follow the fourth tab. For example, "3\t0\t1\t5\tx" is skipped because of its method.
    if (!whole || !ReadNumber(fields[0], 2, method) || !ReadNumber(fields[1], 2, target) ||
        !ReadNumber(fields[2], 1, variants) || !ReadNumber(fields[3], kMaxNearDistance, distance) ||
        distance < kMinNearDistance || at >= line.size())
      continue;
    SearchHistoryEntry entry{std::u16string(line.substr(at)), static_cast<SearchMethod>(method),
                             static_cast<SearchTarget>(target), variants == 1, distance};
    // A later duplicate is dropped, which keeps the earlier, more recent one.
    if (std::find(history.entries_.begin(), history.entries_.end(), entry) ==
        history.entries_.end())
      history.entries_.push_back(std::move(entry));
  }
  return history;
}

}  // namespace quillwen
