// A search of part of the collection says so: its summary names the range,
// and when it found little there while the whole collection holds more, says
// how much and offers the same search over the whole; the similar-passage
// search, which always reads the whole collection, says that.

#include "core/panel_model/range_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encoding/codeconverter.h"
#include "core/panel_model/left_form_model.h"
#include "tests/core/panel_model/panel_requests.h"
#include "tests/support/tiny_collection.h"

namespace quillwen {
namespace {

// 詩部 (1) > 唐詩 (2) > 卷一 (3): 明月 on six pages, 清風 on one;
// 史部 (4) > 史記 (5) > 卷三 (6): 明 once, no 明月, 清風 on one page.
class RangeSummaryTest : public testing::PanelModelTest {
 protected:
  void SetUp() override {
    testing::WriteTinyCollection(
        data_.path(), {{1, u"詩部", {}, 1},
                       {2, u"唐詩", {}, 1},
                       {3,
                        u"卷一",
                        {u"床前明月光", u"明月出天山蒼茫雲海間", u"舉頭望明月", u"明月松間照",
                         u"海上生明月", u"明月何時有", u"清風徐來"},
                        1},
                       {1, u"史部", {}, 1},
                       {2, u"史記", {}, 1},
                       {3, u"卷三", {u"明日天下", u"清風明光"}, 1}});
    model_ = Make();
  }

  PanelUpdate SearchIn(int range, std::u16string keywords) {
    SearchRequest request = testing::Keywords(std::move(keywords));
    request.range = range;
    return model_->Search(request);
  }

  std::unique_ptr<LeftFormModel> model_;
};

TEST_F(RangeSummaryTest, TheSummaryNamesAPartialRangeAndWhatTheWholeHolds) {
  struct Case {
    const char* what;
    int range;
    std::u16string keywords;
    std::u16string summary;
    std::optional<HitTotals> whole;
  };
  const Case cases[] = {
      {"whole collection", kWholeCollection, u"明月", u"全部で 6 頁で、6 箇所でした。",
       std::nullopt},
      {"range with hits, as many as the whole", 3, u"明月",
       u"「卷一」の中で 全部で 6 頁で、6 箇所でした。", std::nullopt},
      {"range with few hits, the whole more", 6, u"清風",
       u"「卷三」の中で 全部で 1 頁で、1 箇所でした。全体では 2 頁で、2 箇所あります。",
       HitTotals{2, 2}},
      {"range with none, the whole some", 6, u"明月",
       u"「卷三」の中で 全部で 0 頁で、0 箇所でした。全体では 6 頁で、6 箇所あります。",
       HitTotals{6, 6}},
      {"range with none, the whole none", 6, u"秋霜",
       u"「卷三」の中で 全部で 0 頁で、0 箇所でした。", std::nullopt},
      {"a book as range", 2, u"清風",
       u"「唐詩」の中で 全部で 1 頁で、1 箇所でした。全体では 2 頁で、2 箇所あります。",
       HitTotals{2, 2}},
  };
  for (const Case& c : cases) {
    const PanelUpdate update = SearchIn(c.range, c.keywords);
    EXPECT_EQ(update.summary, c.summary) << c.what;
    EXPECT_EQ(model_->Summary(), c.summary) << c.what;
    EXPECT_EQ(model_->WholeCollectionHits(), c.whole) << c.what;
  }
}

TEST_F(RangeSummaryTest, ARangeThatFoundManyIsNotComparedWithTheWhole) {
  // 明 stands on six pages of 卷一 and two of 卷三: six pages are enough not
  // to send the reader elsewhere.
  ASSERT_LE(kFewRangedPages, 6);
  const PanelUpdate update = SearchIn(3, u"明");
  EXPECT_EQ(update.summary, u"「卷一」の中で 全部で 6 頁で、6 箇所でした。");
  EXPECT_FALSE(model_->WholeCollectionHits());
}

TEST_F(RangeSummaryTest, SearchingTheWholeRunsTheLastSearchOverTheWholeCollection) {
  model_->SelectTreeItem(6);
  SearchRequest request = testing::Keywords(u"明月");
  ASSERT_EQ(model_->Search(request).summary,
            u"「卷三」の中で 全部で 0 頁で、0 箇所でした。全体では 6 頁で、6 箇所あります。");
  const PanelUpdate update = model_->SearchWholeCollection();
  EXPECT_EQ(update.outcome, SearchOutcome::kRan);
  EXPECT_EQ(update.summary, u"全部で 6 頁で、6 箇所でした。");
  EXPECT_EQ(update.rangeLabel, kWholeCollectionLabel);
  EXPECT_EQ(model_->RangeNode(), kWholeCollection);
  EXPECT_EQ(model_->RangeLabel(), kWholeCollectionLabel);
  EXPECT_EQ(model_->SearchNodes().Count(), 6u);
  ASSERT_TRUE(update.rows);
  EXPECT_EQ(update.rows->size(), 6u);
  EXPECT_EQ(update.rows->front().volume, u"卷一");
  EXPECT_FALSE(model_->WholeCollectionHits());
}

TEST_F(RangeSummaryTest, SearchingTheWholeKeepsTheOptionsOfTheLastSearch) {
  SearchRequest request = testing::Keywords(u"明月 清風", SearchMethod::kOr);
  request.range = 6;
  ASSERT_EQ(model_->Search(request).summary,
            u"「卷三」の中で 全部で 1 頁で、1 箇所でした。全体では 8 頁で、8 箇所あります。");
  // Another target chosen since: the search runs as it ran, on its own target.
  model_->ChooseTarget(SearchTarget::kAnnotations);
  const PanelUpdate update = model_->SearchWholeCollection();
  EXPECT_EQ(update.summary, u"全部で 8 頁で、8 箇所でした。");
  EXPECT_EQ(model_->Method(), SearchMethod::kOr);
  EXPECT_EQ(model_->Target(), SearchTarget::kFullText);
  ASSERT_TRUE(model_->LastSearch());
  EXPECT_EQ(model_->LastSearch()->range, kWholeCollection);
}

TEST_F(RangeSummaryTest, WithoutASearchOnlyTheRangeBecomesTheWhole) {
  model_->SelectTreeItem(6);
  const PanelUpdate update = model_->SearchWholeCollection();
  EXPECT_FALSE(update.outcome);
  EXPECT_FALSE(update.summary);
  EXPECT_EQ(update.rangeLabel, kWholeCollectionLabel);
  EXPECT_EQ(model_->RangeNode(), kWholeCollection);
}

TEST_F(RangeSummaryTest, NarrowingHidesTheWholeCollectionsCountAndWideningBringsItBack) {
  ASSERT_TRUE(SearchIn(2, u"清風").summary);
  ASSERT_TRUE(model_->WholeCollectionHits());
  // 唐詩's result narrowed to its volume: the note of the whole is of the search.
  const PanelUpdate narrowed = model_->NarrowResult(3);
  ASSERT_TRUE(narrowed.summary);
  EXPECT_EQ(*narrowed.summary,
            u"「唐詩」の中で 全部で 1 頁で、1 箇所でした。（詩部\\唐詩\\卷一 に絞り込み）");
  EXPECT_FALSE(model_->WholeCollectionHits());
  const PanelUpdate widened = model_->WidenResult();
  EXPECT_EQ(widened.summary,
            u"「唐詩」の中で 全部で 1 頁で、1 箇所でした。全体では 2 頁で、2 箇所あります。");
  EXPECT_TRUE(model_->WholeCollectionHits());
}

TEST_F(RangeSummaryTest, TheSimilarSearchSaysItReadTheWholeWhenTheRangeIsAPart) {
  model_->OpenStoredPage(3, 1);
  SimilarSearchRequest similar;
  similar.selection = u"明月出天山蒼茫雲海間";
  const std::u16string whole = model_->FindSimilar(similar).summary.value_or(u"");
  EXPECT_EQ(whole.find(kSimilarSearchedWholeNote), std::u16string::npos) << ToUtf8(whole);
  model_->SelectTreeItem(6);
  const std::u16string ranged = model_->FindSimilar(similar).summary.value_or(u"");
  EXPECT_EQ(ranged, whole + kSimilarSearchedWholeNote);
  // Nothing of the keyword search's offer stands beside similar places.
  ASSERT_TRUE(SearchIn(6, u"明月").summary);
  ASSERT_TRUE(model_->WholeCollectionHits());
  model_->FindSimilar(similar);
  EXPECT_FALSE(model_->WholeCollectionHits());
}

TEST(RangeSummaryCounts, CountCoveredKeepsToTheRange) {
  ContentsNodeTag root;
  auto addChild = [](ContentsNodeTag& parent, int32_t docID, int32_t docNo) {
    auto child = std::make_unique<ContentsNodeTag>();
    child->level = parent.level + 1;
    child->docID = docID;
    child->docNo = docNo;
    child->pParent = &parent;
    parent.children.push_back(std::move(child));
    return parent.children.back().get();
  };
  ContentsNodeTag* first = addChild(root, 1, 3);   // pages 0 to 2
  ContentsNodeTag* second = addChild(root, 4, 2);  // pages 3 and 4
  const std::vector<uint32_t> pages{0, 2, 3, 4, 9};
  const std::vector<uint32_t> places{1, 2, 3, 4, 5};
  EXPECT_EQ(CountCovered(*first, pages, places), (HitTotals{2, 3}));
  EXPECT_EQ(CountCovered(*second, pages, places), (HitTotals{2, 7}));
  // Page 9 lies under no top-level node: not a page of the collection.
  EXPECT_EQ(CountCovered(root, pages, places), (HitTotals{4, 10}));
  EXPECT_TRUE(IsPartOfCollection(first, &root));
  EXPECT_FALSE(IsPartOfCollection(&root, &root));
  EXPECT_FALSE(IsPartOfCollection(nullptr, &root));
  EXPECT_EQ(RangeSearchedText(&root, &root), u"");
}

}  // namespace
}  // namespace quillwen
