// The pages an export writes: the page shown, or its whole volume, as the
// page view shows them (stored, or with the marks the page shown carries), and
// a volume's stored pages asked for by number.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/panel_model/left_form_model.h"
#include "tests/core/panel_model/panel_requests.h"
#include "tests/support/tiny_collection.h"

namespace quillwen {
namespace {

using testing::Keywords;
using testing::ReadFileBytes;

// 経部 (1) > 論語 (2) > 巻一 (3, pages 1-3, entries 0-2), 巻二 (4, page 1, entry 3)
class ShownPageTest : public testing::PanelModelTest {
 protected:
  void SetUp() override {
    testing::WriteTinyCollection(data_.path(),
                                 {{1, u"経部", {}, 1},
                                  {2, u"論語", {}, 1},
                                  {3, u"巻一", {u"學而時習之", u"不亦說乎", u"學之有朋"}, 1},
                                  {3, u"巻二", {u"人不知"}, 1}});
    model_ = Make();
  }

  std::string Stored(uint32_t entry) const {
    std::string page;
    EXPECT_TRUE(model_->Index().ReadPageToShow(entry, page));
    return page;
  }

  std::unique_ptr<LeftFormModel> model_;
};

TEST_F(ShownPageTest, NothingShownExportsNothing) {
  EXPECT_TRUE(model_->DocumentsToExport(false).empty());
  EXPECT_TRUE(model_->DocumentsToExport(true).empty());
}

TEST_F(ShownPageTest, AStoredPageAndItsVolumeExportAsStored) {
  ASSERT_TRUE(model_->OpenStoredPage(3, 2).pageToShow);
  EXPECT_EQ(model_->DocumentsToExport(false), std::vector<std::string>{Stored(1)});
  EXPECT_EQ(model_->DocumentsToExport(true),
            (std::vector<std::string>{Stored(0), Stored(1), Stored(2)}));
}

TEST_F(ShownPageTest, AResultPageExportsAsThePageViewShowsIt) {
  ASSERT_EQ(testing::Outcome(model_->Search(Keywords(u"之"))), SearchOutcome::kRan);
  ASSERT_TRUE(model_->ShowResultRow(2).pageToShow);
  const std::vector<std::string> documents = model_->DocumentsToExport(false);
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(documents[0], ReadFileBytes(model_->HitPage()));
  EXPECT_NE(documents[0], Stored(2));
}

TEST_F(ShownPageTest, AResultPageGoneBackToExportsWithItsOwnMarks) {
  ASSERT_EQ(testing::Outcome(model_->Search(Keywords(u"之"))), SearchOutcome::kRan);
  ASSERT_TRUE(model_->ShowResultRow(2).pageToShow);
  const std::string markedForZhi = ReadFileBytes(model_->HitPage());
  // Another search blanks the page view; going back shows the page with the
  // marks of the search it was shown for, and an export must carry those.
  ASSERT_EQ(testing::Outcome(model_->Search(Keywords(u"學"))), SearchOutcome::kRan);
  ASSERT_TRUE(model_->GoBack().pageToShow);
  ASSERT_EQ(ReadFileBytes(model_->HitPage()), markedForZhi);
  EXPECT_EQ(model_->DocumentsToExport(false), std::vector<std::string>{markedForZhi});
}

TEST_F(ShownPageTest, AVolumesStoredPagesAreGivenByNumberOrRefusedWithTheReason) {
  struct Case {
    int record;
    int first;
    int last;
    std::vector<uint32_t> entries;  // empty: refused
    std::u16string problem;
  };
  const Case cases[] = {
      {3, 0, 0, {0, 1, 2}, u""},
      {3, 2, 3, {1, 2}, u""},
      {4, 0, 0, {3}, u""},
      {2, 0, 0, {}, u"目録の2番は巻ではありません。"},
      {0, 0, 0, {}, u"目録の0番は巻ではありません。"},
      {3, 2, 4, {}, u"この巻の頁は1から3までです。"},
      {3, 3, 2, {}, u"この巻の頁は1から3までです。"},
  };
  for (const Case& c : cases) {
    std::u16string problem;
    const std::optional<std::vector<std::string>> documents =
        model_->VolumeDocuments(c.record, c.first, c.last, &problem);
    if (c.entries.empty()) {
      EXPECT_FALSE(documents) << c.record << " " << c.first << "-" << c.last;
      EXPECT_EQ(problem, c.problem) << c.record << " " << c.first << "-" << c.last;
      continue;
    }
    ASSERT_TRUE(documents) << c.record << " " << c.first << "-" << c.last;
    std::vector<std::string> expected;
    for (uint32_t entry : c.entries) expected.push_back(Stored(entry));
    EXPECT_EQ(*documents, expected) << c.record << " " << c.first << "-" << c.last;
  }
}

}  // namespace
}  // namespace quillwen
