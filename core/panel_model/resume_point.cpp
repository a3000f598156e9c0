/*
 * Turns a saved record and page, kept as decimal text, back into a place to reopen, and refuses
 * anything that no longer names a leaf volume of the catalogue.
 */
#include "core/panel_model/resume_point.h"

#include <algorithm>
#include <charconv>

#include "core/panel_model/reading_rules.h"

namespace quillwen {

std::string ResumeNumberText(int32_t number) { return std::to_string(number); }

std::optional<int32_t> ParseResumeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int32_t number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // "12abc", " 12" and numbers past 32 bits are someone else's text, not ours.
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

std::optional<ResumePoint> FindResumePoint(const ContentsCatalogue& catalogue,
                                           std::string_view savedRecord, std::string_view savedPage,
                                           const PageIsStored& pageIsStored) {
  const std::optional<int32_t> record = ParseResumeNumber(savedRecord);
  // Record 0 and numbers at or past NodeCount are refused, as is a record with tree children or no
  // node.
  if (!record || *record < 1 || *record >= catalogue.NodeCount()) return std::nullopt;
  // The same test the tree selection makes before it shows a volume's page.
  if (!catalogue.TreeChildren(*record).empty() || catalogue.NodeOf(*record) == nullptr)
    return std::nullopt;

  const SliderRange pages = VolumeSliderRange(catalogue.Record(*record));
  ResumePoint point{*record, pages.minimum};
  // A page that does not parse keeps the minimum, and one out of range is clamped. With pages 1 to
  // 40, 55 becomes 40, and it falls back to 1 if a given test says page 40 is not stored.
  if (const std::optional<int32_t> page = ParseResumeNumber(savedPage))
    point.page = std::clamp(*page, pages.minimum, pages.maximum);
  if (point.page != pages.minimum && pageIsStored && !pageIsStored(point.record, point.page))
    point.page = pages.minimum;
  return point;
}

}  // namespace quillwen
