// The panel's search for similar passages: the rows of a selection best first with
// its own place leading, a row's page with the similar stretch marked, F3 from
// place to place, the CSV, and the way back to the keyword search's rows.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/encoding/codeconverter.h"
#include "core/panel_model/left_form_model.h"
#include "core/panel_model/result_csv.h"
#include "core/store/hit_marker.h"
#include "tests/core/panel_model/panel_requests.h"
#include "tests/support/tiny_collection.h"

namespace quillwen {
namespace {

// One volume of four pages. Pages 1, 2 and 4 hold 春眠不覺曉處處聞啼鳥 or a near copy of it, and page 3 has
// none of its characters.
class SimilarRowsTest : public testing::PanelModelTest {
 protected:
  void SetUp() override {
    testing::WriteTinyCollection(data_.path(), {{1, u"詩", {}, 1},
                                                {2, u"集", {}, 1},
                                                {3,
                                                 u"卷",
                                                 {
                                                     u"春眠不覺曉處處聞啼鳥夜來風雨聲",
                                                     u"甲乙春眠不覺曉處處聞啼鳥丙丁",
                                                     u"子丑寅卯辰巳午未申酉戌亥",
                                                     u"春眠不覺曉處處聽啼鳥",
                                                 },
                                                 1}});
    model_ = Make();
    // The selection is made on the volume's first page.
    model_->OpenStoredPage(3, 1);
  }

  // Sends a request with only the selection filled; every other field of SimilarSearchRequest
  // keeps its default.
  PanelUpdate Find(std::u16string selection) {
    SimilarSearchRequest request;
    request.selection = std::move(selection);
    return model_->FindSimilar(request);
  }

  // Reads the bytes of the page file a location names, dropping the part from '#' on.
  static std::string PageFile(const PanelUpdate& update) {
    const std::string location = update.pageToShow.value_or("");
    std::ifstream in(location.substr(0, location.find('#')), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The bytes a stretch marked as the first place takes in a written page: anchor 0, then the text
  // between the hit marks.
  static std::string Marked(std::string_view text) {
    std::string out;
    AppendAnchor(out, 0);
    return out + std::string(HitOpen) + std::string(text) + std::string(HitClose);
  }

  std::unique_ptr<LeftFormModel> model_;
};

TEST_F(SimilarRowsTest, ListsThePlacesBestFirstWithTheSelectionsOwnFirst) {
  // A selection across a line break: white space is no character of it.
  const PanelUpdate update = Find(u"春眠不覺曉\n處處聞啼鳥");
  // Three rows are found. They are the selection's own page 1, page 2 where the text starts after
  // 甲乙 at offset 2, and page 4 where 聽 stands for 聞 and the score drops from 100 to 80.
  EXPECT_EQ(update.summary, u"類似箇所は全部で 3 箇所でした。");
  ASSERT_TRUE(update.similarRows);
  ASSERT_EQ(update.similarRows->size(), 3u);
  const std::span<const SimilarRow> rows = *update.similarRows;
  EXPECT_TRUE(rows[0].itself);
  EXPECT_EQ(rows[0].where.volumePage, 1);
  EXPECT_EQ(rows[0].place.rowScore, 100);
  EXPECT_FALSE(rows[1].itself);
  EXPECT_EQ(rows[1].where.volumePage, 2);
  EXPECT_EQ(rows[1].place.alignment.textStart, 2u);
  EXPECT_EQ(rows[1].place.rowScore, 100);
  EXPECT_EQ(rows[2].where.volumePage, 4);
  EXPECT_EQ(rows[2].place.rowScore, 80);
  // The brackets mark the one character where page and passage differ, each side giving its own.
  EXPECT_EQ(rows[2].marked.page, "春眠不覺曉處處[聽]啼鳥");
  EXPECT_EQ(rows[2].marked.passage, "春眠不覺曉處處[聞]啼鳥");
  EXPECT_EQ(rows[2].where.book, u"集");
  EXPECT_TRUE(model_->ShowsSimilarRows());
}

TEST_F(SimilarRowsTest, SelectionsOfTooFewOrTooManyCharactersAreRefused) {
  for (const std::u16string& selection :
       {std::u16string(u"春眠不覺曉 處處聞啼"), std::u16string(301, u'春')}) {
    const PanelUpdate update = Find(selection);
    EXPECT_FALSE(update.similarRows);
    // The first selection has nine characters once the space is left out, one short of ten; the
    // second has 301, one over 300.
    const size_t chars = selection.size() == 301 ? 301 : 9;
    EXPECT_EQ(update.message, SimilarSelectionMessage(chars));
    EXPECT_FALSE(model_->ShowsSimilarRows());
  }
  EXPECT_EQ(SimilarSelectionMessage(9),
            u"類似箇所を探すには、10字から300字までの本文を選んで下さい（9字が選ばれています）。");
}

TEST_F(SimilarRowsTest, PagesThatCannotBeReadAreToldWithTheirFile) {
  // The pages' text is gone from under the open collection.
  std::filesystem::resize_file(data_ / "Index-fl.cnt", 0);
  // The search still runs and returns an empty row list. The message names the page header
  // Index-fl.h and the entry it could not read, not the emptied Index-fl.cnt.
  const PanelUpdate update = Find(u"春眠不覺曉處處聞啼鳥");
  ASSERT_TRUE(update.similarRows);
  EXPECT_TRUE(update.similarRows->empty());
  EXPECT_EQ(update.message, u"頁を読めなかったため、探せなかった頁があります。\n" +
                                Utf8ToUtf16((data_ / "Index-fl.h").string()) +
                                u": page entry 0 points past the content file");
}

TEST_F(SimilarRowsTest, ARowShowsItsPageWithTheStretchMarkedAndF3StepsThroughTheRows) {
  Find(u"春眠不覺曉處處聞啼鳥");
  // Row 1 is page 2. Its location ends in #0000, and the written page holds the stretch marked
  // between 甲乙 and 丙丁.
  PanelUpdate update = model_->ShowSimilarRow(1);
  ASSERT_TRUE(update.pageToShow);
  EXPECT_TRUE(update.pageToShow->ends_with("#0000"));
  EXPECT_NE(PageFile(update).find("甲乙" + Marked("春眠不覺曉處處聞啼鳥") + "丙丁"),
            std::string::npos);
  EXPECT_EQ(update.similarSelection, 1u);
  ASSERT_TRUE(update.reading);
  EXPECT_EQ(update.reading->page, 2);

  EXPECT_TRUE(CanGoToPreviousHit(model_->Reading()));
  EXPECT_TRUE(CanGoToNextHit(model_->Reading()));
  // F3 steps to row 2, page 4, the last row, so no next hit remains.
  update = model_->StepHit(+1);
  EXPECT_EQ(update.similarSelection, 2u);
  EXPECT_FALSE(CanGoToNextHit(model_->Reading()));
  EXPECT_NE(PageFile(update).find(Marked("春眠不覺曉處處聽啼鳥")), std::string::npos);
  EXPECT_EQ(model_->CurPage(), 4);
  // Past the last row nothing moves.
  EXPECT_FALSE(model_->StepHit(+1).pageToShow);
  // The failed step left row 2 chosen, so one step back is row 1.
  EXPECT_EQ(model_->StepHit(-1).similarSelection, 1u);

  // Back goes to the place shown before, marked as it was.
  update = model_->GoBack();
  // Row 1, row 2 and row 1 again were shown, so going back lands on page 4 with 聽 marked.
  EXPECT_NE(PageFile(update).find(Marked("春眠不覺曉處處聽啼鳥")), std::string::npos);
}

TEST_F(SimilarRowsTest, TheCsvHoldsBothTextsTheScoreAndThePlace) {
  Find(u"春眠不覺曉處處聞啼鳥");
  std::string csv;
  model_->WriteResultCsv([&csv](std::string_view bytes) { csv += bytes; });
  // After the byte order mark and the header, each record opens with three numbers matching the
  // row's page entry, stretch start and length (0:0:10, 1:2:10, 3:0:10), with 自 on the selection's
  // own row. Category, book, volume, volume page, score, and the marked page and passage texts
  // follow, and each record ends in CRLF.
  EXPECT_EQ(csv, std::string(kUtf8ByteOrderMark) + SimilarRowsCsvHeader() +
                     "0:0:10 自,詩,集,卷,1,100,春眠不覺曉處處聞啼鳥,春眠不覺曉處處聞啼鳥\r\n"
                     "1:2:10,詩,集,卷,2,100,春眠不覺曉處處聞啼鳥,春眠不覺曉處處聞啼鳥\r\n"
                     "3:0:10,詩,集,卷,4,80,春眠不覺曉處處[聽]啼鳥,春眠不覺曉處處[聞]啼鳥\r\n");
}

TEST_F(SimilarRowsTest, ChoosingAViewOrSearchingBringsTheKeywordRowsBack) {
  ASSERT_EQ(model_->Search(testing::Keywords(u"子丑")).summary, u"全部で 1 頁で、1 箇所でした。");
  Find(u"春眠不覺曉處處聞啼鳥");
  // The pages view brings back the one-page result for 子丑 from before the similar search.
  PanelUpdate update = model_->ChooseView(ResultView::kPages);
  EXPECT_FALSE(model_->ShowsSimilarRows());
  EXPECT_EQ(update.summary, u"全部で 1 頁で、1 箇所でした。");
  ASSERT_TRUE(update.rows);
  EXPECT_EQ(update.rows->size(), 1u);

  Find(u"春眠不覺曉處處聞啼鳥");
  // A new keyword search also ends the similar rows; 春眠 is found once on each of pages 1, 2 and 4.
  update = model_->Search(testing::Keywords(u"春眠"));
  EXPECT_FALSE(model_->ShowsSimilarRows());
  EXPECT_EQ(update.summary, u"全部で 3 頁で、3 箇所でした。");
  // F3 is the keyword search's again.
  EXPECT_NE(PageFile(model_->StepHit(+1)).find("春眠"), std::string::npos);
}

}  // namespace
}  // namespace quillwen
