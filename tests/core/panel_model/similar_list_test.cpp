// The rows of a similar-passage search as the list holds them: stepping from
// row to row, the place a row names, leaving them for the keyword search's
// rows, and forgetting them with the collection.

#include "core/panel_model/similar_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quillwen {
namespace {

// Builds a row with only the page entry and the stretch's start and length set, the fields VisitOf
// is checked to read back.
SimilarRow RowOn(uint32_t entry, size_t start, size_t length) {
  SimilarRow row;
  row.place.entry = entry;
  row.place.alignment.textStart = start;
  row.place.alignment.textLength = length;
  return row;
}

// Three rows on entries 4, 7 and 9 for the main text, with the summary 三箇所.
SimilarList ThreeRows() {
  SimilarList list;
  list.Assign({RowOn(4, 0, 10), RowOn(7, 3, 12), RowOn(9, 20, 11)}, HitScopeMainText, u"三箇所");
  return list;
}

TEST(SimilarListTest, AssignedRowsAreShownWithNoneChosen) {
  const SimilarList list = ThreeRows();
  EXPECT_TRUE(list.Shown());
  EXPECT_EQ(list.Rows().size(), 3u);
  EXPECT_EQ(list.CurrentRow(), -1);
  EXPECT_EQ(list.Summary(), u"三箇所");
  // With no row chosen, the list counts as standing before row 0, so only a step forward has
  // somewhere to go.
  EXPECT_FALSE(list.RowBefore());
  EXPECT_TRUE(list.RowAfter());
}

TEST(SimilarListTest, StepsFromRowToRowAndStopsAtEitherEnd) {
  struct Case {
    std::optional<size_t> current;  // nothing: no row chosen yet
    int delta;
    std::optional<size_t> expected;
  };
  // RowFrom adds delta to the chosen row, counting none as -1. It gives nothing when the result
  // falls before row 0 or past row 2: from none by -1 is -2, and from row 2 by +1 is 3.
  const Case cases[] = {
      {std::nullopt, +1, 0},
      {std::nullopt, -1, std::nullopt},
      {0, +1, 1},
      {0, -1, std::nullopt},
      {1, -1, 0},
      {2, +1, std::nullopt},
      {1, +1, 2},
  };
  for (const Case& c : cases) {
    SimilarList list = ThreeRows();
    if (c.current) list.SetCurrentRow(*c.current);
    EXPECT_EQ(list.RowFrom(c.delta), c.expected)
        << "from " << (c.current ? static_cast<int>(*c.current) : -1) << " by " << c.delta;
  }
}

TEST(SimilarListTest, TheRowsBeforeAndAfterFollowTheChosenRow) {
  SimilarList list = ThreeRows();
  list.SetCurrentRow(1);
  EXPECT_TRUE(list.RowBefore());
  EXPECT_TRUE(list.RowAfter());
  list.SetCurrentRow(2);
  EXPECT_TRUE(list.RowBefore());
  EXPECT_FALSE(list.RowAfter());
}

TEST(SimilarListTest, ARowsVisitNamesItsPageStretchAndTheSearchedPart) {
  const SimilarList list = ThreeRows();
  // Row 1 was made by RowOn(7, 3, 12), so its visit opens entry 7 with the stretch at 3 for 12
  // characters. Index 3 is past the three rows and gives no visit.
  const std::optional<PageVisit> visit = list.VisitOf(1);
  ASSERT_TRUE(visit);
  EXPECT_EQ(visit->kind, PageVisit::Kind::kSimilarPlace);
  EXPECT_EQ(visit->entry, 7);
  EXPECT_EQ(visit->stretchStart, 3u);
  EXPECT_EQ(visit->stretchLength, 12u);
  EXPECT_EQ(visit->scope, HitScopeMainText);
  EXPECT_FALSE(list.VisitOf(3));
}

TEST(SimilarListTest, LeavingHidesTheRowsOnceAndTheirPlacesWithThem) {
  SimilarList list = ThreeRows();
  // Leave reports whether the list was still shown, so a second call finds it hidden and returns
  // false.
  EXPECT_TRUE(list.Leave());
  EXPECT_FALSE(list.Leave());
  EXPECT_FALSE(list.Shown());
  // Kept for a search that brings them back, but no row of a hidden list opens.
  EXPECT_EQ(list.Rows().size(), 3u);
  EXPECT_FALSE(list.VisitOf(0));
}

TEST(SimilarListTest, ANewSearchsRowsStartAgainBeforeTheFirst) {
  SimilarList list = ThreeRows();
  list.SetCurrentRow(2);
  list.Leave();
  // Assigning again replaces the rows and the scope, shows the list again and resets the chosen
  // row from 2 to none.
  list.Assign({RowOn(1, 0, 10)}, HitScopeFullText, u"一箇所");
  EXPECT_TRUE(list.Shown());
  EXPECT_EQ(list.CurrentRow(), -1);
  EXPECT_EQ(list.RowFrom(+1), 0u);
  EXPECT_EQ(list.VisitOf(0)->scope, HitScopeFullText);
}

TEST(SimilarListTest, ForgettingDropsTheRowsOfTheCollectionReplaced) {
  SimilarList list = ThreeRows();
  list.SetCurrentRow(1);
  // Unlike Leave, Forget empties the rows as well as hiding them.
  list.Forget();
  EXPECT_FALSE(list.Shown());
  EXPECT_TRUE(list.Rows().empty());
  EXPECT_EQ(list.CurrentRow(), -1);
  EXPECT_FALSE(list.RowFrom(+1));
}

TEST(SimilarListTest, TheCsvHasAHeaderAndARecordForEveryRow) {
  const SimilarList list = ThreeRows();
  std::vector<std::string> pieces;
  // WriteCsv hands out one piece per record, the header first, so three rows make four pieces.
  list.WriteCsv([&pieces](std::string_view piece) { pieces.emplace_back(piece); });
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0], SimilarRowsCsvHeader());
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(pieces[i + 1], CsvRecordOf(list.Rows()[i])) << i;
}

}  // namespace
}  // namespace quillwen
