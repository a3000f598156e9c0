// What the panel shows of near searches and excluded terms: the messages of
// queries it refuses, one hit row per place of a near search with its partner
// in view, and result pages that mark no excluded term.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/encoding/codeconverter.h"
#include "core/panel_model/left_form_model.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_collection.h"

namespace quillwen {
namespace {

using testing::RecordingMessageSink;
using testing::TempDir;

class NearExclusionRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteTinyCollection(data_.path(), {{1, u"詩", {}, 1},
                                                {2, u"集", {}, 1},
                                                {3,
                                                 u"卷",
                                                 {
                                                     u"明月照我。甲乙丙丁戊己庚辛壬癸子丑清風來",
                                                     u"清風吹明月光",
                                                     u"明月在天",
                                                 },
                                                 1}});
    model_ = std::make_unique<LeftFormModel>(
        LeftFormModel::Environment{data_.path(), &messages_, temp_.path(), temp_ / "mvr.txt"});
    model_->InitialUpdate();
  }

  PanelUpdate Search(std::u16string keywords, SearchMethod method, uint32_t distance = 10) {
    SearchRequest request;
    request.keywords = std::move(keywords);
    request.method = method;
    request.nearDistance = distance;
    return model_->Search(request);
  }

  TempDir data_;
  TempDir temp_;
  RecordingMessageSink messages_;
  std::unique_ptr<LeftFormModel> model_;
};

TEST_F(NearExclusionRowsTest, RefusedQueriesSayWhyAndKeepTheResult) {
  ASSERT_EQ(Search(u"明月", SearchMethod::kAnd).summary, u"全部で 3 頁で、3 箇所でした。");
  const struct {
    const char16_t* keywords;
    SearchMethod method;
    SearchOutcome outcome;
    const char16_t* message;
  } cases[] = {
      {u"-明月 －清風", SearchMethod::kAnd, SearchOutcome::kOnlyExcludedTerms,
       kOnlyExcludedTermsMessage},
      {u"-明月", SearchMethod::kNear, SearchOutcome::kOnlyExcludedTerms, kOnlyExcludedTermsMessage},
      {u"明*月 清風", SearchMethod::kNear, SearchOutcome::kGapInNearTerm, kGapInNearTermMessage},
  };
  for (const auto& c : cases) {
    const PanelUpdate update = Search(c.keywords, c.method);
    EXPECT_EQ(update.outcome, c.outcome) << ToUtf8(c.keywords);
    EXPECT_EQ(update.message, std::u16string(c.message)) << ToUtf8(c.keywords);
    EXPECT_FALSE(update.summary);
  }
  EXPECT_EQ(model_->Summary(), u"全部で 3 頁で、3 箇所でした。");
  // "?" is welcome in a near term, and a gap in an "and".
  EXPECT_EQ(Search(u"明? 清風", SearchMethod::kNear).outcome, SearchOutcome::kRan);
  EXPECT_EQ(Search(u"明*月 清風", SearchMethod::kAnd).outcome, SearchOutcome::kRan);
}

TEST_F(NearExclusionRowsTest, NearRowsAreTheFirstTermsPlacesWithTheirPartnersInView) {
  model_->ChooseView(ResultView::kHits);
  // Page 0: fifteen positions between 明月 and 清風; page 1: 清風 just before
  // 明月; page 2 has no 清風.
  PanelUpdate update = Search(u"明月 清風", SearchMethod::kNear, 14);
  EXPECT_EQ(update.summary, u"全部で 1 頁で、1 箇所でした。");
  update = Search(u"明月 清風", SearchMethod::kNear, 15);
  ASSERT_EQ(update.summary, u"全部で 2 頁で、2 箇所でした。");
  ASSERT_TRUE(update.hitRows);
  ASSERT_EQ(update.hitRows->size(), 2u);
  const HitRow& first = (*update.hitRows)[0];
  EXPECT_EQ(first.pageRow->page, 0);
  EXPECT_EQ(first.hit, u"明月");
  // The context reaches on to the partner, beyond the usual 12 characters.
  EXPECT_EQ(first.right, u"照我。甲乙丙丁戊己庚辛壬癸子丑清風");
  const HitRow& second = (*update.hitRows)[1];
  EXPECT_EQ(second.pageRow->page, 1);
  EXPECT_EQ(second.hit, u"明月");
  EXPECT_EQ(second.left, u"清風吹");
  // Each row opens the page at its own place, every term marked.
  const PanelUpdate shown = model_->ShowHitRow(1);
  ASSERT_TRUE(shown.pageToShow);
  std::ifstream in(model_->HitPage());
  std::stringstream page;
  page << in.rdbuf();
  EXPECT_NE(page.str().find(ToUtf8(u"清風")), std::string::npos);
  EXPECT_EQ(model_->HitCount(), 2);
}

TEST_F(NearExclusionRowsTest, ExcludedTermsAreNeitherCountedNorMarked) {
  model_->ChooseView(ResultView::kHits);
  const PanelUpdate update = Search(u"明月 -光", SearchMethod::kAnd);
  EXPECT_EQ(update.summary, u"全部で 2 頁で、2 箇所でした。");
  model_->ShowResultRow(0);
  EXPECT_EQ(model_->HitCount(), 1);
  EXPECT_EQ(model_->KeyWords(), u"明月");
}

}  // namespace
}  // namespace quillwen
