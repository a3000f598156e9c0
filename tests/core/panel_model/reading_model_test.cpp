// The reading on its own: stored pages shown and stepped through, the two
// result files taken in turn, the hits of the result page shown, and what a
// new search or a reopened collection leaves of them.

#include "core/panel_model/reading_model.h"

#include <gtest/gtest.h>

#include <string>

#include "core/store/volume_store_format.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_collection.h"

namespace quillwen {
namespace {

using testing::ReadFileBytes;

// 経部 (1) > 論語 (2) > 巻一 (3, pages 1-3, entries 0-2), 巻二 (4, page 1, entry 3)
class ReadingModelTest : public ::testing::Test {
 protected:
  // Every ReadingModel in these tests takes the catalogue and the full-text index by reference, so
  // both must be loaded before any test body builds one.
  void SetUp() override {
    testing::WriteTinyCollection(data_.path(),
                                 {{1, u"経部", {}, 1},
                                  {2, u"論語", {}, 1},
                                  {3, u"巻一", {u"學而時習之", u"不亦說乎", u"有朋自遠方來"}, 1},
                                  {3, u"巻二", {u"人不知"}, 1}});
    catalogue_.Load(data_.path(), messages_, temp_ / "mvr.txt");
    ASSERT_TRUE(index_.Open(data_.path(), kCollectionBaseNameWide, ScopeFullText));
  }

  // A result page of `entry` with `hits` marks, shown at its first.
  void ShowResultPage(ReadingModel& reading, int32_t entry, int32_t hits, PanelUpdate& update) {
    // Drives the same sequence a real result page goes through: write the marked document, record
    // its hit marks, move the tree to the entry's volume, then store the visit. The
    // back-navigation test depends on that stored visit.
    ASSERT_TRUE(
        reading.ShowResultDocument(entry, "<html>marked</html>", kFirstHitFragment, update));
    PageVisit marks;
    marks.kind = PageVisit::Kind::kResultPage;
    marks.entry = entry;
    marks.keywords = u"之";
    reading.MarkHits(marks, hits);
    reading.FollowPage(entry, update);
    reading.Remember(marks);
  }

  testing::TempDir data_;
  testing::TempDir temp_;
  testing::RecordingMessageSink messages_;
  ContentsCatalogue catalogue_;
  // The index takes a pointer to messages_, so messages_ must stay declared before it; members are
  // built in declaration order.
  CIndex index_{&messages_};
};

// Opening volume 3 shows its page 1 of 3 as entry 0. The temp page must hold exactly the stored
// bytes, and with a single visit there is nothing to go back to.
TEST_F(ReadingModelTest, AVolumeOpensAtItsFirstStoredPage) {
  ReadingModel reading(catalogue_, index_, temp_.path());
  PanelUpdate update;
  reading.OpenVolume(3, update);
  EXPECT_EQ(reading.CurNode(), 3);
  EXPECT_EQ(reading.CurPage(), 1);
  EXPECT_EQ(reading.ShownEntry(), 0);
  EXPECT_FALSE(reading.HitPageShown());
  ASSERT_EQ(update.pageToShow, reading.TempPage().string());
  std::string stored;
  ASSERT_TRUE(reading.ReadStoredPage(3, true, 0, stored, nullptr, nullptr));
  EXPECT_EQ(ReadFileBytes(reading.TempPage()), stored);
  ASSERT_TRUE(update.reading);
  EXPECT_TRUE(update.reading->volumeChanged);
  EXPECT_EQ(update.reading->pageLabel, u"1/3");
  EXPECT_FALSE(reading.CanGoBack());
}

// Two steps from page 1 reach page 3, which is entry 2. Back then returns page 2 of record 3 and
// makes forward possible again.
TEST_F(ReadingModelTest, PagesSteppedThroughAreGoneBackToInTurn) {
  ReadingModel reading(catalogue_, index_, temp_.path());
  PanelUpdate update;
  reading.OpenVolume(3, update);
  reading.StepPage(+1, update);
  reading.StepPage(+1, update);
  EXPECT_EQ(reading.CurPage(), 3);
  EXPECT_EQ(reading.ShownEntry(), 2);
  ASSERT_TRUE(reading.CanGoBack());
  const std::optional<PageVisit> back = reading.Back();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, PageVisit::Kind::kStoredPage);
  EXPECT_EQ(back->record, 3);
  EXPECT_EQ(back->page, 2);
  EXPECT_TRUE(reading.CanGoForward());
}

// Node 4 has only one page, so page 9 fails. The failed open changes neither the node nor the
// entry, and produces no page to show.
TEST_F(ReadingModelTest, APageThatCannotBeFoundLeavesThePageViewAsItWas) {
  ReadingModel reading(catalogue_, index_, temp_.path());
  PanelUpdate opened;
  reading.OpenStoredPage(3, 3, opened);
  ASSERT_TRUE(opened.pageToShow);
  PanelUpdate missing;
  reading.OpenStoredPage(4, 9, missing);
  EXPECT_FALSE(missing.pageToShow);
  EXPECT_EQ(reading.CurNode(), 3);
  EXPECT_EQ(reading.ShownEntry(), 2);
  // A category has no pages of its own.
  PanelUpdate category;
  reading.OpenStoredPage(1, 1, category);
  EXPECT_FALSE(category.pageToShow);
  EXPECT_EQ(reading.CurNode(), 3);
}

// Result documents alternate between two temp files, with the fragment appended to the path. An
// empty document returns false and does not use up a turn: the next good one goes to file 2, while
// file 1 still holds "one".
TEST_F(ReadingModelTest, ResultPagesTakeTheTwoFilesInTurnAndAFailedOneTakesNone) {
  ReadingModel reading(catalogue_, index_, temp_.path());
  PanelUpdate first;
  ASSERT_TRUE(reading.ShowResultDocument(0, "<p>one</p>", "#0002", first));
  EXPECT_EQ(first.pageToShow, reading.TempResult1().string() + "#0002");
  EXPECT_EQ(reading.HitPage(), reading.TempResult1());
  // Nothing to write: the page view, and the file next in turn, stay.
  PanelUpdate failed;
  EXPECT_FALSE(reading.ShowResultDocument(1, "", kFirstHitFragment, failed));
  EXPECT_FALSE(failed.pageToShow);
  EXPECT_EQ(reading.ShownEntry(), 0);
  PanelUpdate second;
  ASSERT_TRUE(reading.ShowResultDocument(1, "<p>two</p>", kFirstHitFragment, second));
  EXPECT_EQ(second.pageToShow, reading.TempResult2().string() + kFirstHitFragment);
  EXPECT_EQ(ReadFileBytes(reading.TempResult2()), "<p>two</p>");
  EXPECT_EQ(ReadFileBytes(reading.TempResult1()), "<p>one</p>");
  EXPECT_EQ(reading.HitEntry(), 1);
  EXPECT_TRUE(reading.HitPageShown());
}

// Entry 3 lies in node 4, so the tree follows to 4. After reading on in volume 3, showing hit 2
// brings the hit page back at fragment "#0002", together with node 4 and entry 3.
TEST_F(ReadingModelTest, AHitOfAResultPageReadOnFromBringsItsPageAndVolumeBack) {
  ReadingModel reading(catalogue_, index_, temp_.path());
  PanelUpdate update;
  ShowResultPage(reading, 3, 3, update);
  EXPECT_EQ(reading.CurNode(), 4);
  EXPECT_EQ(update.treeFollow, 4);
  PanelUpdate readOn;
  reading.OpenVolume(3, readOn);
  ASSERT_FALSE(reading.HitPageShown());
  PanelUpdate hit;
  reading.ShowHit(2, hit);
  EXPECT_EQ(hit.pageToShow, reading.HitPage().string() + "#0002");
  EXPECT_EQ(reading.CurHit(), 2);
  EXPECT_EQ(reading.HitMarks().hit, 2);
  EXPECT_EQ(reading.CurNode(), 4);
  EXPECT_EQ(hit.treeFollow, 4);
  EXPECT_EQ(reading.ShownEntry(), 3);
  EXPECT_TRUE(reading.HitPageShown());
}

// Both cases clear the hits (count 0, current 0, entry −1). Only a shown result page is blanked,
// and only then are the node reset to 0, the entry to −1, and a reading update sent.
TEST_F(ReadingModelTest, ANewSearchBlanksAResultPageButKeepsAStoredOne) {
  struct Case {
    bool resultPageShown;
    bool blanked;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    ReadingModel reading(catalogue_, index_, temp_.path());
    PanelUpdate shown;
    if (c.resultPageShown) {
      ShowResultPage(reading, 1, 2, shown);
    } else {
      reading.OpenVolume(3, shown);
    }
    PanelUpdate update;
    reading.LeaveResultPage(update);
    EXPECT_EQ(reading.HitCount(), 0) << c.resultPageShown;
    EXPECT_EQ(reading.CurHit(), 0) << c.resultPageShown;
    EXPECT_EQ(reading.HitEntry(), -1) << c.resultPageShown;
    EXPECT_EQ(update.pageToShow == std::optional<std::string>(kBlankPage), c.blanked)
        << c.resultPageShown;
    EXPECT_EQ(reading.CurNode(), c.blanked ? 0 : 3) << c.resultPageShown;
    EXPECT_EQ(reading.ShownEntry(), c.blanked ? -1 : 0) << c.resultPageShown;
    EXPECT_EQ(update.reading.has_value(), c.blanked) << c.resultPageShown;
  }
}

// Blanking does not erase the visit: Back still returns the result page of entry 1.
TEST_F(ReadingModelTest, TheResultPageBlankedIsGoneBackTo) {
  ReadingModel reading(catalogue_, index_, temp_.path());
  PanelUpdate shown;
  ShowResultPage(reading, 1, 2, shown);
  PanelUpdate update;
  reading.LeaveResultPage(update);
  ASSERT_TRUE(reading.CanGoBack());
  const std::optional<PageVisit> back = reading.Back();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, PageVisit::Kind::kResultPage);
  EXPECT_EQ(back->entry, 1);
}

// Forgetting the collection blanks the view, reports record 0, and empties the history in both
// directions.
TEST_F(ReadingModelTest, AReopenedCollectionForgetsThePagesAndTheHistory) {
  ReadingModel reading(catalogue_, index_, temp_.path());
  PanelUpdate update;
  reading.OpenVolume(3, update);
  reading.StepPage(+1, update);
  PanelUpdate reopened;
  reading.ForgetCollection(reopened);
  EXPECT_EQ(reopened.pageToShow, kBlankPage);
  ASSERT_TRUE(reopened.reading);
  EXPECT_EQ(reopened.reading->record, 0);
  EXPECT_EQ(reading.CurNode(), 0);
  EXPECT_EQ(reading.ShownEntry(), -1);
  EXPECT_FALSE(reading.CanGoBack());
  EXPECT_FALSE(reading.CanGoForward());
}

}  // namespace
}  // namespace quillwen
