#include "core/panel_model/panel_layout.h"

#include <algorithm>

namespace quillwen {
namespace {

// The search tab's fixed rows: id, x, y, width and height, where a negative x or
// width counts from the right (W plus the value).
struct FixedRow {
  int id;
  int x;
  int y;
  int width;
  int height;
};

constexpr FixedRow kSearchTabRows[] = {
    {kPromptLabel, 5, 28, -10, 15},
    {kQueryInputPage, 5, 45, -60, 25},
    {kSearchButton, -50, 45, 45, 25},
    {kSeparatorLine, 4, 75, -8, 1},
    {kVariantCheckBox, 5, 80, -15, 15},
    {kMethodGroup, 5, 100, -10, 40},
    {kMethodAnd, 10, 115, 50, 20},
    {kMethodOr, -70, 115, 50, 20},
    {kMethodNear, 62, 115, 52, 20},
    {kNearDistance, 114, 114, 52, 22},
    {kTargetGroup, 5, 145, -10, 40},
    {kTargetFullText, 10, 160, 60, 20},
    {kTargetMainText, 97, 160, 60, 20},
    {kTargetAnnotations, 189, 160, 60, 20},
    {kRangeGroup, 5, 190, -10, 40},
    {kRangeLabel, 10, 205, -70, 20},
    {kWholeCollectionButton, -55, 203, 45, 24},
};

// The summary, as high as its text wraps to.
constexpr int kSummaryTop = 235;
constexpr FixedRow kSummaryRow = {kSummaryLabel, 5, kSummaryTop, -15, kSummaryLineHeight};

// Below the summary, moved down by the lines it wraps to and by the
// "全体で探す" row: the view radios, then the result list.
constexpr FixedRow kBelowSummaryRows[] = {
    {kViewPages, 10, 252, 50, 20},
    {kViewHits, 65, 252, 60, 20},
    {kViewDistribution, 130, 252, 60, 20},
};
constexpr int kResultListTop = 275;
// Two pixels under the summary, however high it is.
constexpr FixedRow kSearchWholeRow = {kSearchWholeButton, 5, kSummaryTop + 2, 100, 24};
constexpr int kSearchWholeRowHeight = 26;

constexpr int kPagingRow[] = {kPreviousListPage, kNextListPage, kListPageEdit, kListPageCount};

int FromRight(int value, int width) { return value < 0 ? width + value : value; }

}  // namespace

std::map<int, ControlPlacement> LayoutPanel(const PanelLayoutInput& in) {
  const int W = in.width;
  const int H = in.height;
  std::map<int, ControlPlacement> layout;
  layout[kTabControl].rect = PanelRect{0, 0, W - 1, H - 1};
  layout[kUnusedEdit].visible = false;

  // The contents tree and the dictionary's document fill their tabs alike.
  const PanelRect tabPage{5, 26, W - 10, H - 30};
  if (in.selectedTab != 1) {
    const bool dictionary = in.selectedTab == 2;
    layout[kContentsTree] = {tabPage, !dictionary, false};
    layout[kDictionaryPane] = {tabPage, dictionary, false};
    for (const FixedRow& row : kSearchTabRows) layout[row.id].visible = false;
    for (const FixedRow& row : kBelowSummaryRows) layout[row.id].visible = false;
    layout[kSummaryLabel].visible = false;
    layout[kSearchWholeButton].visible = false;
    for (const int id : kPagingRow) layout[id].visible = false;
    layout[kResultList].visible = false;
    layout[kDistributionView].visible = false;
    return layout;
  }

  layout[kContentsTree].visible = false;
  layout[kDictionaryPane].visible = false;
  const auto place = [&layout, W](const FixedRow& row, int shift, int height) {
    layout[row.id] = {
        PanelRect{FromRight(row.x, W), row.y + shift, FromRight(row.width, W), height}, true,
        false};
  };
  for (const FixedRow& row : kSearchTabRows) place(row, 0, row.height);
  const int summaryHeight = std::max(in.summaryHeight, kSummaryLineHeight);
  place(kSummaryRow, 0, summaryHeight);
  int shift = summaryHeight - kSummaryLineHeight;
  if (in.wholeSearchOffered) {
    place(kSearchWholeRow, summaryHeight, kSearchWholeRow.height);
    shift += kSearchWholeRowHeight;
  } else {
    layout[kSearchWholeButton].visible = false;
  }
  for (const FixedRow& row : kBelowSummaryRows) place(row, shift, row.height);
  int pagerRoom = 0;
  if (in.resultPages > 0) {
    const int w = in.pagerButtonWidth;
    const int b = in.pagerButtonHeight;
    const int y = H - b - 5;
    const int e = (W - 139) / 2 + 37;  // C++ division rounds toward zero
    layout[kPreviousListPage] = {PanelRect{5, y, w, 32}, true, in.curResultPage == 1};
    layout[kNextListPage] = {PanelRect{W - w - 5, y, w, 32}, true,
                             in.curResultPage == in.resultPages};
    layout[kListPageEdit] = {PanelRect{e, y + 6, 35, 20}, true, false};
    layout[kListPageCount] = {PanelRect{e + 37, y + 8, 30, 24}, true, false};
    pagerRoom = b + 2;
  }
  const int listTop = kResultListTop + shift;
  const PanelRect list{5, listTop, W - 10, H - listTop - 4 - pagerRoom};
  // The distribution takes the list's place, and follows the panel's width as it does.
  layout[kResultList] = {list, !in.distribution, false};
  layout[kDistributionView] = {list, in.distribution, false};
  return layout;
}

}  // namespace quillwen
