// A keyword search's result on its own: the rows of a range, the summary and
// the list pages, the options a search takes, and where the result page the
// hit commands step through stands among the rows.

#include "core/panel_model/keyword_result.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/store/volume_store_format.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_collection.h"

namespace quillwen {
namespace {

// 経部 (1) > 論語 (2) > 巻一 (3): 150 pages each holding 之 once, then one
// without; 史部 (4) > 史記 (5) > 巻一 (6): two pages of 之之.
class KeywordResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Index pages 0-149 hold 之 once each and page 150 holds none. 史記's two pages are index pages
    // 151 and 152, with two places each, so the collection has 152 pages and 154 places.
    std::vector<std::u16string> long_volume(150, u"學而時習之");
    long_volume.push_back(u"不亦說乎");
    testing::WriteTinyCollection(data_.path(), {{1, u"経部", {}, 1},
                                                {2, u"論語", {}, 1},
                                                {3, u"巻一", long_volume, 1},
                                                {1, u"史部", {}, 1},
                                                {2, u"史記", {}, 1},
                                                {3, u"巻一", {u"之之", u"之之"}, 1}});
    catalogue_.Load(data_.path(), messages_, temp_ / "mvr.txt");
    // ASSERT in SetUp stops the test before any search runs against an index that failed to open.
    ASSERT_TRUE(index_.Open(data_.path(), kCollectionBaseNameWide, ScopeFullText));
  }

  // Searches 之 and lists the rows of `range`.
  void SearchIn(KeywordResult& result, const ContentsNodeTag* range) {
    const std::optional<Query> query = ParseQuery(u"之");
    ASSERT_TRUE(query);
    // The keywords are set as well as run, because MarksOf copies them into the marks a result
    // page is compared with.
    result.SetKeyWords(u"之");
    result.Run(*query);
    result.List(range, SearchTarget::kFullText, u"");
  }

  // Builds the marks that a result page of this very search would carry: the same keywords,
  // highlight scope and variants setting.
  PageVisit MarksOf(const KeywordResult& result, int32_t entry) const {
    PageVisit marks;
    marks.kind = PageVisit::Kind::kResultPage;
    marks.entry = entry;
    marks.keywords = result.KeyWords();
    marks.scope = result.HighlightScope();
    marks.variants = result.Variants();
    return marks;
  }

  testing::TempDir data_;
  testing::TempDir temp_;
  // Declared before catalogue_ and index_, so it is destroyed after them. index_ keeps its
  // address.
  testing::RecordingMessageSink messages_;
  ContentsCatalogue catalogue_;
  CIndex index_{&messages_};
};

TEST_F(KeywordResultTest, TheRowsKeepToTheRangeAndTheSummaryCountsThem) {
  struct Case {
    int range;  // 0: the whole collection
    size_t rows;
    std::u16string summary;
    int32_t listPages;
  };
  // Each list page holds 100 rows, so 152 and 150 rows make 2 pages. Only the narrow range 6 also
  // gets the whole collection's totals.
  const Case cases[] = {
      {0, 152, u"全部で 152 頁で、154 箇所でした。", 2},
      {3, 150, u"「巻一」の中で 全部で 150 頁で、150 箇所でした。", 2},
      {6, 2, u"「巻一」の中で 全部で 2 頁で、4 箇所でした。全体では 152 頁で、154 箇所あります。",
       1},
  };
  for (const Case& c : cases) {
    KeywordResult result(catalogue_, index_);
    SearchIn(result, c.range == 0 ? catalogue_.Root() : catalogue_.NodeOf(c.range));
    EXPECT_EQ(result.SearchNodes().Count(), c.rows) << c.range;
    EXPECT_EQ(result.Summary(), c.summary) << c.range;
    EXPECT_EQ(result.Paging().ResultPages(), c.listPages) << c.range;
    PanelUpdate update;
    result.ReportList(update);
    ASSERT_TRUE(update.rows) << c.range;
    // At most the first list page's 100 rows are sent.
    EXPECT_EQ(update.rows->size(), std::min<size_t>(c.rows, 100)) << c.range;
  }
}

TEST_F(KeywordResultTest, TheSummaryCarriesTheNoteOfTheSearch) {
  KeywordResult result(catalogue_, index_);
  ASSERT_EQ(result.Summary(), kSummaryCaption);
  result.Run(*ParseQuery(u"之"));
  // The note passed to List is appended at the very end of the summary.
  result.List(catalogue_.NodeOf(6), SearchTarget::kFullText, u"（注）");
  EXPECT_EQ(
      result.Summary(),
      u"「巻一」の中で 全部で 2 頁で、4 箇所でした。全体では 152 頁で、154 箇所あります。（注）");
}

TEST_F(KeywordResultTest, TheNearDistanceIsBroughtIntoItsRange) {
  struct Case {
    uint32_t asked;
    uint32_t kept;
  };
  // A distance of 0 is raised to the minimum and 100000 is lowered to the maximum. A distance of
  // 25 is kept as it is.
  for (const Case c : {Case{0, kMinNearDistance}, Case{25, 25}, Case{100000, kMaxNearDistance}}) {
    KeywordResult result(catalogue_, index_);
    result.SetOptions(SearchMethod::kNear, c.asked, false);
    EXPECT_EQ(result.NearDistance(), c.kept) << c.asked;
    EXPECT_EQ(result.Method(), SearchMethod::kNear);
    EXPECT_FALSE(result.Variants());
  }
}

TEST_F(KeywordResultTest, AResultPageOnTheSecondListPageTurnsTheListToItsRow) {
  KeywordResult result(catalogue_, index_);
  SearchIn(result, catalogue_.Root());
  PanelUpdate update;
  // In this result row i is index page i, so row 120 lies on list page 2 (rows 100-199). The list
  // turns to that page, which starts at page 100.
  result.FollowResultPage(120, MarksOf(result, 120), 0, update);
  EXPECT_EQ(result.HitPageRow(), 120);
  EXPECT_EQ(update.listSelection, 120);
  ASSERT_TRUE(update.rows);
  EXPECT_EQ(result.Paging().CurResultPage(), 2);
  EXPECT_EQ(update.rows->front().page, 100);
  // On the list page shown, the list stays and only selects the row.
  PanelUpdate same;
  result.FollowResultPage(130, MarksOf(result, 130), 0, same);
  EXPECT_EQ(same.listSelection, 130);
  EXPECT_FALSE(same.rows);
}

TEST_F(KeywordResultTest, APageMarkedForAnotherQueryIsNoRowOfTheResult) {
  KeywordResult result(catalogue_, index_);
  SearchIn(result, catalogue_.Root());
  // Each entry changes one part of the marks: the keywords, the scope or the variants. Any one of
  // them makes page 5 a page of another search.
  const std::function<void(PageVisit&)> otherQueries[] = {
      [](PageVisit& marks) { marks.keywords = u"學"; },
      [](PageVisit& marks) { marks.scope = HitScopeAnnotations; },
      [](PageVisit& marks) { marks.variants = !marks.variants; },
  };
  for (size_t i = 0; i < std::size(otherQueries); ++i) {
    PageVisit marks = MarksOf(result, 5);
    otherQueries[i](marks);
    PanelUpdate update;
    result.FollowResultPage(5, marks, 0, update);
    EXPECT_EQ(result.HitPageRow(), -1) << i;
    EXPECT_FALSE(update.listSelection) << i;
    EXPECT_FALSE(result.MarksOfThisSearch(marks)) << i;
  }
  EXPECT_TRUE(result.MarksOfThisSearch(MarksOf(result, 5)));
}

TEST_F(KeywordResultTest, ThePageOfARowIsKnownOnlyWithinTheRows) {
  KeywordResult result(catalogue_, index_);
  SearchIn(result, catalogue_.NodeOf(6));
  // Under range 6 the two rows are index pages 151 and 152. A row index outside them yields no
  // page.
  EXPECT_EQ(result.PageOfRow(0), 151u);
  EXPECT_EQ(result.PageOfRow(1), 152u);
  EXPECT_FALSE(result.PageOfRow(-1));
  EXPECT_FALSE(result.PageOfRow(2));
}

TEST_F(KeywordResultTest, AForgottenResultHasNoRowsNorListPages) {
  KeywordResult result(catalogue_, index_);
  SearchIn(result, catalogue_.Root());
  PanelUpdate update;
  // A row is followed first, so Forget is seen to clear the hit page row as well as the rows and
  // paging.
  result.FollowResultPage(3, MarksOf(result, 3), 0, update);
  result.Forget();
  EXPECT_EQ(result.SearchNodes().Count(), 0u);
  EXPECT_EQ(result.Places(), 0);
  EXPECT_EQ(result.HitPageRow(), -1);
  EXPECT_EQ(result.Paging().ResultPages(), 0);
  EXPECT_TRUE(result.ListRows().empty());
}

TEST_F(KeywordResultTest, WithoutTheIndexsListsNothingIsListedAgain) {
  KeywordResult result(catalogue_, index_);
  SearchIn(result, catalogue_.Root());
  ASSERT_EQ(result.SearchNodes().Count(), 152u);
  // A query the index refused lists the last result again; once the index was
  // opened anew there is none.
  result.List(catalogue_.NodeOf(6), SearchTarget::kFullText, u"");
  // List without Run lists the last result again, now kept to range 6.
  EXPECT_EQ(result.SearchNodes().Count(), 2u);
  result.ForgetLastResult();
  result.List(catalogue_.Root(), SearchTarget::kFullText, u"");
  EXPECT_EQ(result.SearchNodes().Count(), 0u);
  // Once the last result is forgotten there is nothing to list, and the summary counts zero.
  EXPECT_EQ(result.Summary(), u"全部で 0 頁で、0 箇所でした。");
}

}  // namespace
}  // namespace quillwen
