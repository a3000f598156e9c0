#pragma once

// What the summary of a search over part of the collection says besides its
// numbers: where the search ran, and, when it found little there, what the
// whole collection holds. A reader who browsed a volume and then searched
// must not take "0 頁" for the collection's answer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/panel_model/contents_node.h"

namespace quillwen {

// The button that runs the same search over the whole collection.
inline constexpr char16_t kSearchWholeCollectionText[] = u"全体で探す";

// A search of a range that finds fewer pages than this (none included) says
// what the whole collection holds, when that is more.
inline constexpr int64_t kFewRangedPages = 5;

struct HitTotals {
  int64_t pages = 0;
  int64_t places = 0;
  bool operator==(const HitTotals&) const = default;
};

// The pages of `pages`/`placeCounts` (parallel, as the index leaves them) that
// `range` covers, and their places; the root of the contents graph covers every
// page a top-level node covers.
HitTotals CountCovered(const ContentsNodeTag& range, std::span<const uint32_t> pages,
                       std::span<const uint32_t> placeCounts);

// Whether `range` is a part of the collection whose contents graph has the
// root `root`: a node of it, not the root.
bool IsPartOfCollection(const ContentsNodeTag* range, const ContentsNodeTag* root);

// Before the summary's numbers: "「卷三」の中で ", naming the range searched;
// empty for the whole collection.
std::u16string RangeSearchedText(const ContentsNodeTag* range, const ContentsNodeTag* root);

// Whether the whole collection is worth counting after a search of `range`
// found `rangedPages` pages: a part of it found few.
bool FoundLittle(const ContentsNodeTag* range, const ContentsNodeTag* root, int64_t rangedPages);

// What the whole collection holds, when it holds more than the range found;
// nothing otherwise.
std::optional<HitTotals> MoreInWholeCollection(HitTotals ranged, HitTotals whole);

// "全体では 12 頁で、15 箇所あります。"
std::u16string WholeCollectionNote(HitTotals whole);

// After a similar-passage search while the range is part of the collection:
// that search always reads the whole collection.
inline constexpr char16_t kSimilarSearchedWholeNote[] = u"（検索範囲によらず全体を検索）";

}  // namespace quillwen
