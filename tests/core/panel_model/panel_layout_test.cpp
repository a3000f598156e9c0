/*
 * Checks LayoutPanel, which turns the panel's size, selected tab and result state into a map-like
 * lookup from control id to an entry holding an optional rectangle, an optional visibility and a
 * disable flag. The contents tab (0) and the dictionary tab (2) each fill their page with one
 * pane. The search tab (1) stacks its controls from top to bottom, so a taller summary or an
 * offered whole-search button moves every row below it. The tests compare exact pixel rectangles,
 * so a change to any margin or gap shows up here.
 */
#include "core/panel_model/panel_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillwen {
namespace {

TEST(PanelLayout, ContentsTabShowsOnlyTheTree) {
  const auto layout = LayoutPanel(
      {.width = 260, .height = 700, .selectedTab = 0, .resultPages = 2, .curResultPage = 1});
  // The tab control spans the whole panel as inclusive edges: 260 wide gives 259, and 700 high
  // gives 699.
  EXPECT_EQ(layout.at(kTabControl).rect, (PanelRect{0, 0, 259, 699}));
  // The tree is inset 5 on each side and 26 from the top: 260 − 10 = 250 wide, and 700 − 30 = 670
  // high.
  EXPECT_EQ(layout.at(kContentsTree).rect, (PanelRect{5, 26, 250, 670}));
  EXPECT_EQ(layout.at(kContentsTree).visible, true);
  EXPECT_EQ(layout.at(kDictionaryPane).visible, false);
  for (const int id : {kPromptLabel, kSearchButton, kWholeCollectionButton, kViewPages, kViewHits,
                       kViewDistribution, kResultList, kDistributionView, kPreviousListPage,
                       kListPageCount, kUnusedEdit}) {
    EXPECT_EQ(layout.at(id).visible, false) << id;
    // Hidden search controls are not only invisible: they are given no rectangle at all.
    EXPECT_FALSE(layout.at(id).rect.has_value()) << id;
  }
}

// One search-tab width with its paging state. Only the controls listed in rects are checked, so
// the narrow case can list just the ones whose place depends on the width.
struct SearchTabCase {
  int width;
  int resultPages;
  int curResultPage;
  std::map<int, PanelRect> rects;
};

class SearchTabLayoutTest : public ::testing::TestWithParam<SearchTabCase> {};

TEST_P(SearchTabLayoutTest, PlacesEveryControl) {
  const SearchTabCase& c = GetParam();
  const auto layout = LayoutPanel({.width = c.width,
                                   .height = 600,
                                   .selectedTab = 1,
                                   .resultPages = c.resultPages,
                                   .curResultPage = c.curResultPage});
  // Each listed control must be both placed exactly and made visible.
  for (const auto& [id, rect] : c.rects) {
    ASSERT_TRUE(layout.at(id).rect.has_value()) << id;
    EXPECT_EQ(*layout.at(id).rect, rect) << id;
    EXPECT_EQ(layout.at(id).visible, true) << id;
  }
  EXPECT_EQ(layout.at(kContentsTree).visible, false);
  EXPECT_EQ(layout.at(kDictionaryPane).visible, false);
  EXPECT_EQ(layout.at(kUnusedEdit).visible, false);
}

// At every width the dictionary pane gets the contents tree's geometry, {5, 26, width − 10, 670}.
TEST(PanelLayout, TheDictionaryTabFillsItsPageAsTheContentsTreeDoes) {
  for (const int width : {200, 260, 480}) {
    const auto layout = LayoutPanel(
        {.width = width, .height = 700, .selectedTab = 2, .resultPages = 2, .curResultPage = 1});
    EXPECT_EQ(layout.at(kDictionaryPane).rect, (PanelRect{5, 26, width - 10, 670})) << width;
    EXPECT_EQ(layout.at(kDictionaryPane).visible, true) << width;
    for (const int id : {kContentsTree, kPromptLabel, kSearchButton, kResultList, kDistributionView,
                         kPreviousListPage, kListPageCount, kUnusedEdit})
      EXPECT_EQ(layout.at(id).visible, false) << id;
  }
}

// Worked numbers at width 239: the prompt is 239 − 10 = 229 wide, the search button sits at 239 −
// 5 − 45 = 189, and the query input takes what is left, 229 − 50 = 179. "or" is held to the right
// edge at width − 70 (169, or 30 at width 100). The whole-collection button sits at width − 55
// (184 or 45). The next-page button sits at width − 37 (202 or 63). The list runs from 275 to 561,
// and the paging row starts at 563.
INSTANTIATE_TEST_SUITE_P(
    Widths, SearchTabLayoutTest,
    ::testing::Values(
        SearchTabCase{239,
                      2,
                      1,
                      {{kPromptLabel, {5, 28, 229, 15}},
                       {kQueryInputPage, {5, 45, 179, 25}},
                       {kSearchButton, {189, 45, 45, 25}},
                       {kSeparatorLine, {4, 75, 231, 1}},
                       {kVariantCheckBox, {5, 80, 224, 15}},
                       {kMethodGroup, {5, 100, 229, 40}},
                       {kMethodAnd, {10, 115, 50, 20}},
                       {kMethodOr, {169, 115, 50, 20}},
                       // "近接" and its distance between "and" and "or".
                       {kMethodNear, {62, 115, 52, 20}},
                       {kNearDistance, {114, 114, 52, 22}},
                       {kTargetGroup, {5, 145, 229, 40}},
                       {kTargetFullText, {10, 160, 60, 20}},
                       {kTargetMainText, {97, 160, 60, 20}},
                       {kTargetAnnotations, {189, 160, 60, 20}},
                       // The range label ends 40 pixels sooner than it used to, so that the
                       // "全体" button fits beside it inside the range group.
                       {kRangeGroup, {5, 190, 229, 40}},
                       {kRangeLabel, {10, 205, 169, 20}},
                       {kWholeCollectionButton, {184, 203, 45, 24}},
                       {kSummaryLabel, {5, 235, 224, 15}},
                       {kViewPages, {10, 252, 50, 20}},
                       {kViewHits, {65, 252, 60, 20}},
                       {kViewDistribution, {130, 252, 60, 20}},
                       {kPreviousListPage, {5, 563, 32, 32}},
                       {kNextListPage, {202, 563, 32, 32}},
                       {kListPageEdit, {87, 569, 35, 20}},
                       {kListPageCount, {124, 571, 30, 24}},
                       {kResultList, {5, 275, 229, 287}}}},
        SearchTabCase{100,
                      3,
                      3,
                      {{kQueryInputPage, {5, 45, 40, 25}},
                       {kSearchButton, {50, 45, 45, 25}},
                       {kMethodOr, {30, 115, 50, 20}},
                       {kListPageEdit, {18, 569, 35, 20}},
                       {kListPageCount, {55, 571, 30, 24}},
                       {kNextListPage, {63, 563, 32, 32}},
                       {kWholeCollectionButton, {45, 203, 45, 24}},
                       {kResultList, {5, 275, 90, 287}}}}),
    [](const auto& info) { return "width" + std::to_string(info.param.width); });

// Without results, the list grows into the paging row's space: 600 − 275 − 4 = 321, against 287
// with the row.
TEST(PanelLayout, PagingRowOnlyWithResultsAndDisabledAtItsEnds) {
  const auto without = LayoutPanel({.width = 239, .height = 600, .selectedTab = 1});
  EXPECT_EQ(*without.at(kResultList).rect, (PanelRect{5, 275, 229, 321}));
  // Without results the paging row keeps whatever visibility it had.
  EXPECT_FALSE(without.count(kPreviousListPage) &&
               without.at(kPreviousListPage).visible.has_value());

  const auto first = LayoutPanel(
      {.width = 239, .height = 600, .selectedTab = 1, .resultPages = 3, .curResultPage = 1});
  // On page 1 of 3 only "previous" is disabled; on page 3 of 3 only "next" is.
  EXPECT_TRUE(first.at(kPreviousListPage).disable);
  EXPECT_FALSE(first.at(kNextListPage).disable);
  const auto last = LayoutPanel(
      {.width = 239, .height = 600, .selectedTab = 1, .resultPages = 3, .curResultPage = 3});
  EXPECT_FALSE(last.at(kPreviousListPage).disable);
  EXPECT_TRUE(last.at(kNextListPage).disable);
}

// The list and the distribution view share one rectangle, so switching between them only flips
// visibility and never moves anything.
TEST(PanelLayout, TheDistributionStandsWhereTheListStands) {
  for (const bool distribution : {false, true}) {
    const auto layout =
        LayoutPanel({.width = 300, .height = 600, .selectedTab = 1, .distribution = distribution});
    EXPECT_EQ(*layout.at(kDistributionView).rect, (PanelRect{5, 275, 290, 321}));
    EXPECT_EQ(*layout.at(kResultList).rect, *layout.at(kDistributionView).rect);
    EXPECT_EQ(layout.at(kDistributionView).visible, distribution);
    EXPECT_EQ(layout.at(kResultList).visible, !distribution);
  }
}

// The view radios sit at 237 plus the summary height (237 + 31 = 268 for two lines). An offered
// button adds 26, its 24 pixels plus a 2-pixel gap (252 + 26 = 278). The list starts 23 below the
// radios and, with no paging row, ends 4 above the bottom.
TEST(PanelLayout, AWrappedSummaryAndTheWholeSearchButtonPushTheRowsBelowDown) {
  struct Case {
    int summaryHeight;
    bool offered;
    int radiosTop;
    int listTop;
  };
  const Case cases[] = {
      {kSummaryLineHeight, false, 252, 275},
      // A summary wrapped to two lines.
      {31, false, 268, 291},
      {kSummaryLineHeight, true, 278, 301},
      {31, true, 294, 317},
      // Nothing is smaller than one line.
      {4, false, 252, 275},
  };
  for (const Case& c : cases) {
    const auto layout = LayoutPanel({.width = 260,
                                     .height = 600,
                                     .selectedTab = 1,
                                     .summaryHeight = c.summaryHeight,
                                     .wholeSearchOffered = c.offered});
    // The expected height is clamped to one line, so the case with height 4 expects the one-line
    // layout.
    const int summaryHeight = std::max(c.summaryHeight, kSummaryLineHeight);
    EXPECT_EQ(*layout.at(kSummaryLabel).rect, (PanelRect{5, 235, 245, summaryHeight}))
        << c.summaryHeight;
    EXPECT_EQ(layout.at(kSearchWholeButton).visible, c.offered) << c.summaryHeight;
    if (c.offered) {
      EXPECT_EQ(*layout.at(kSearchWholeButton).rect, (PanelRect{5, 237 + summaryHeight, 100, 24}));
    }
    for (const int id : {kViewPages, kViewHits, kViewDistribution})
      EXPECT_EQ(layout.at(id).rect->y, c.radiosTop) << id << " " << c.summaryHeight;
    EXPECT_EQ(*layout.at(kResultList).rect, (PanelRect{5, c.listTop, 250, 600 - c.listTop - 4}))
        << c.summaryHeight << " " << c.offered;
  }
}

// Even when a whole search is offered, its button and the summary stay hidden off the search tab.
TEST(PanelLayout, TheWholeSearchButtonIsHiddenOnTheOtherTabs) {
  for (const int tab : {0, 2}) {
    const auto layout =
        LayoutPanel({.width = 260, .height = 600, .selectedTab = tab, .wholeSearchOffered = true});
    EXPECT_EQ(layout.at(kSearchWholeButton).visible, false) << tab;
    EXPECT_EQ(layout.at(kSummaryLabel).visible, false) << tab;
  }
}

}  // namespace
}  // namespace quillwen
