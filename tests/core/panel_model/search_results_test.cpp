/*
 * Checks how a keyword search's hit pages and their counts become result rows inside a range of
 * the contents catalogue. BuildResults takes a range node and two side-by-side lists: 0-based
 * index pages and the places found on each. It writes one row per page the range covers, naming
 * the category, book, volume and page within the volume, and returns the sum of the kept counts.
 * ResultRows is held to the same output. After Assign with a range, the lists and an optional
 * order, its rows, counts and places must equal BuildResults', and Order re-sorts them in place.
 * CategoryOf is tested on its own.
 */
#include "core/panel_model/search_results.h"

#include <gtest/gtest.h>

#include "core/panel_model/contents_catalogue.h"

namespace quillwen {
namespace {

// Pages (1-based page entries): 論語 1-40 (巻一 1-40), 孟子 41-60 (巻一 41-50
// from page 1, 巻二 51-60 from page 11), 史記 61-70.
const std::vector<CatalogueRecord> kCatalogue = {
    {u"経部", 1, 1, 60, 1},    // 1
    {u"論語", 2, 1, 40, 1},    // 2
    {u"巻一", 3, 1, 40, 1},    // 3
    {u"孟子", 2, 41, 20, 1},   // 4
    {u"巻一", 3, 41, 10, 1},   // 5
    {u"巻二", 3, 51, 10, 11},  // 6
    {u"史部", 1, 61, 10, 1},   // 7
    {u"史記", 2, 61, 10, 1},   // 8
    {u"巻一", 3, 61, 10, 1},   // 9
};

// The catalogue is filled from kCatalogue in order, so the numbers in its trailing comments are
// the record numbers NodeOf takes.
class BuildResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const CatalogueRecord& record : kCatalogue) catalogue_.AddRecord(record);
  }
  // Runs BuildResults over the range named by a catalogue record number, filling rows_ and
  // returning the places it counted.
  int64_t Build(int rangeRecord) {
    return BuildResults(*catalogue_.NodeOf(rangeRecord), pages_, counts_, rows_);
  }

  ContentsCatalogue catalogue_;
  // Index pages are 0-based: page entry p + 1.
  std::vector<uint32_t> pages_ = {55, 0, 40, 65, 39, 50};
  // counts_[i] belongs to pages_[i], so page 55 has 2 places, page 0 has 5 and page 65 has 7.
  std::vector<uint32_t> counts_ = {2, 5, 1, 7, 3, 4};
  std::vector<SearchNodeTag> rows_;
};

TEST_F(BuildResultsTest, CategoryRangeNamesBookAndVolumeOfEachPageInReadingOrder) {
  // 経部 covers entries 1-60, so index pages 0-59 count: 2 + 5 + 1 + 3 + 4 = 15. Page 65 is entry
  // 66, and its 7 places are dropped.
  EXPECT_EQ(Build(1), 15);  // page 65 lies in another category
  // Each row gives category, book, volume, index page, volume page and places. Page 55 is entry
  // 56, five past 巻二's first entry 51, so its volume page is 11 + 5 = 16.
  const std::vector<SearchNodeTag> expected = {
      {u"経部", u"論語", u"巻一", 0, 1, 5},   {u"経部", u"論語", u"巻一", 39, 40, 3},
      {u"経部", u"孟子", u"巻一", 40, 1, 1},  {u"経部", u"孟子", u"巻二", 50, 11, 4},
      {u"経部", u"孟子", u"巻二", 55, 16, 2},
  };
  EXPECT_EQ(rows_, expected);
}

TEST_F(BuildResultsTest, TheWholeCollectionNamesEachPageByItsOwnCategory) {
  // The root takes page 65 too, under 史部: 15 + 7 = 22. Page 65 is entry 66, the sixth of a volume
  // starting at entry 61.
  EXPECT_EQ(BuildResults(*catalogue_.Root(), pages_, counts_, rows_), 22);
  const std::vector<SearchNodeTag> expected = {
      {u"経部", u"論語", u"巻一", 0, 1, 5},   {u"経部", u"論語", u"巻一", 39, 40, 3},
      {u"経部", u"孟子", u"巻一", 40, 1, 1},  {u"経部", u"孟子", u"巻二", 50, 11, 4},
      {u"経部", u"孟子", u"巻二", 55, 16, 2}, {u"史部", u"史記", u"巻一", 65, 6, 7},
  };
  EXPECT_EQ(rows_, expected);
  // A page no top-level record covers is outside the whole collection too.
  pages_ = {70, 1000};
  counts_ = {1, 1};
  // Page 70 is entry 71, one past 史部's entries 61-70, and page 1000 lies past every record, so no
  // row and no places remain.
  EXPECT_EQ(BuildResults(*catalogue_.Root(), pages_, counts_, rows_), 0);
  EXPECT_TRUE(rows_.empty());
}

TEST_F(BuildResultsTest, HeaderOrdersKeepReadingOrderAmongEquals) {
  pages_ = {60, 0, 40, 50, 39};
  counts_ = {2, 2, 9, 1, 2};
  Build(1);  // page 60 is outside 経部: rows 0, 39, 40, 50
  // Builds a fresh ResultRows over 経部 in the given order and lists the index page of each row as
  // OrderedRow returns it.
  auto pagesIn = [&](PageRowOrder order) {
    ResultRows rows;
    rows.Assign(catalogue_.NodeOf(1), pages_, counts_, order);
    std::vector<int32_t> pages;
    for (size_t i = 0; i < rows.Count(); ++i) pages.push_back(rows.OrderedRow(i).page);
    return pages;
  };
  // By volume page, pages 0 and 40 both open a volume (page 1) and keep reading order ahead of 50
  // (11) and 39 (40). By places, 40 with 9 leads, and the tie of 0 and 39 at 2 stays in reading
  // order before 50 with 1.
  EXPECT_EQ(pagesIn(PageRowOrder::kReading), (std::vector<int32_t>{0, 39, 40, 50}));
  // volumePage: 1, 40, 1, 11.
  EXPECT_EQ(pagesIn(PageRowOrder::kVolumePage), (std::vector<int32_t>{0, 40, 50, 39}));
  // counts: 2, 2, 9, 1.
  EXPECT_EQ(pagesIn(PageRowOrder::kPlaces), (std::vector<int32_t>{40, 0, 39, 50}));
}

TEST_F(BuildResultsTest, BookRangeNamesItsVolumes) {
  // 孟子 covers entries 41-60, that is pages 40-59: 1 + 4 + 2 = 7 places.
  EXPECT_EQ(Build(4), 7);
  const std::vector<SearchNodeTag> expected = {
      {u"経部", u"孟子", u"巻一", 40, 1, 1},
      {u"経部", u"孟子", u"巻二", 50, 11, 4},
      {u"経部", u"孟子", u"巻二", 55, 16, 2},
  };
  EXPECT_EQ(rows_, expected);
}

TEST_F(BuildResultsTest, VolumeRangeTakesCategoryAndBookFromAbove) {
  // 巻二 covers entries 51-60, keeping pages 50 and 55 with 4 + 2 = 6 places.
  EXPECT_EQ(Build(6), 6);
  const std::vector<SearchNodeTag> expected = {
      {u"経部", u"孟子", u"巻二", 50, 11, 4},
      {u"経部", u"孟子", u"巻二", 55, 16, 2},
  };
  EXPECT_EQ(rows_, expected);
}

TEST_F(BuildResultsTest, PageOfAVolumeStartingAtEntry41) {
  // docID 41, curFileName 1: volumePage = p - 39.
  pages_ = {40, 45};
  counts_ = {1, 1};
  // Page 45 is entry 46, five past the volume's first entry 41, so its volume page is 1 + 5 = 6.
  Build(5);
  ASSERT_EQ(rows_.size(), 2u);
  EXPECT_EQ(rows_[0].volumePage, 1);
  EXPECT_EQ(rows_[1].volumePage, 6);
}

TEST_F(BuildResultsTest, PagesWithoutAVolumeGetNoVolumeAndPageZero) {
  ContentsCatalogue sparse;
  sparse.AddRecord({u"部", 1, 1, 100, 1});
  sparse.AddRecord({u"書", 2, 1, 10, 1});
  sparse.AddRecord({u"巻", 3, 1, 5, 1});
  pages_ = {3, 7, 50};
  counts_ = {1, 2, 3};
  // Page 3 is entry 4 inside 巻 (entries 1-5), page 7 is entry 8 inside 書 only, and page 50 is
  // entry 51 inside 部 only. All three still count, 1 + 2 + 3 = 6, with the missing levels empty.
  EXPECT_EQ(BuildResults(*sparse.NodeOf(1), pages_, counts_, rows_), 6);
  const std::vector<SearchNodeTag> expected = {
      {u"部", u"書", u"巻", 3, 4, 1},
      {u"部", u"書", u"", 7, 0, 2},
      {u"部", u"", u"", 50, 0, 3},
  };
  EXPECT_EQ(rows_, expected);
}

TEST_F(BuildResultsTest, OverlappingVolumesAreSearchedInOrder) {
  ContentsCatalogue overlapping;
  overlapping.AddRecord({u"部", 1, 1, 20, 1});
  overlapping.AddRecord({u"書", 2, 1, 20, 1});
  // 甲 is added before 乙 although it starts later. Entry 7 (page 6) lies in both 甲 (5-14) and 乙
  // (1-20), while entry 3 (page 2) lies only in 乙.
  overlapping.AddRecord({u"甲", 3, 5, 10, 1});
  overlapping.AddRecord({u"乙", 3, 1, 20, 1});
  pages_ = {2, 6};
  counts_ = {1, 1};
  BuildResults(*overlapping.NodeOf(2), pages_, counts_, rows_);
  ASSERT_EQ(rows_.size(), 2u);
  EXPECT_EQ(rows_[0].page, 2);
  EXPECT_EQ(rows_[0].volume, u"乙");
  EXPECT_EQ(rows_[1].page, 6);
  EXPECT_EQ(rows_[1].volume, u"甲");  // covered by both; the first in order wins
}

TEST_F(BuildResultsTest, AnOrResultComesInReadingOrder) {
  // An "or" lists the first term's pages, then the second's new ones.
  pages_ = {40, 55, 0, 50};
  counts_ = {1, 1, 1, 1};
  Build(1);
  std::vector<int32_t> pages;
  for (const SearchNodeTag& row : rows_) pages.push_back(row.page);
  EXPECT_EQ(pages, (std::vector<int32_t>{0, 40, 50, 55}));
}

// ResultRows keeps numbers and names a row when asked: what it lists must be
// what BuildResults makes, in every range and order.
class ResultRowsTest : public BuildResultsTest {
 protected:
  // Collects the rows in the list's current order; the default order is reading order, which is
  // the order BuildResults writes.
  static std::vector<SearchNodeTag> Listed(const ResultRows& rows) {
    std::vector<SearchNodeTag> listed;
    for (size_t i = 0; i < rows.Count(); ++i) listed.push_back(rows.OrderedRow(i));
    return listed;
  }
};

TEST_F(ResultRowsTest, CountsPagesAndPlacesOfTheRangeAndNamesRowsAsBuildResults) {
  struct Case {
    int range;  // 0: the whole collection
    size_t pages;
    int64_t places;
  };
  // Each case gives range record, pages kept and places. 巻一 of 論語 (record 3) covers entries 1-40
  // and keeps pages 0 and 39 with 5 + 3 = 8 places; 史部 (record 7) keeps only page 65 with 7.
  const Case cases[] = {{0, 6, 22}, {1, 5, 15}, {4, 3, 7}, {6, 2, 6}, {7, 1, 7}, {3, 2, 8}};
  ResultRows rows;
  for (const Case& c : cases) {
    const ContentsNodeTag* range = c.range == 0 ? catalogue_.Root() : catalogue_.NodeOf(c.range);
    // One object through every range: each result replaces the last entirely.
    rows.Assign(range, pages_, counts_);
    EXPECT_EQ(rows.Count(), c.pages) << c.range;
    EXPECT_EQ(rows.Places(), c.places) << c.range;
    EXPECT_EQ(BuildResults(*range, pages_, counts_, rows_), c.places) << c.range;
    EXPECT_EQ(Listed(rows), rows_) << c.range;
    for (size_t i = 0; i < rows.Count(); ++i) {
      EXPECT_EQ(rows.PageAt(i), static_cast<uint32_t>(rows_[i].page)) << c.range;
      EXPECT_EQ(rows.PlacesAt(i), static_cast<uint32_t>(rows_[i].count)) << c.range;
    }
  }
}

TEST_F(ResultRowsTest, AnOrderChosenHoldsForTheNextResultAndReadingOrderComesBack) {
  ResultRows rows;
  rows.Assign(catalogue_.NodeOf(1), pages_, counts_);
  rows.Order(PageRowOrder::kPlaces);
  EXPECT_EQ(rows.CurrentOrder(), PageRowOrder::kPlaces);
  // counts: page 0 5, 39 3, 40 1, 50 4, 55 2.
  std::vector<uint32_t> pages;
  for (size_t i = 0; i < rows.Count(); ++i) pages.push_back(rows.OrderedPage(i));
  EXPECT_EQ(pages, (std::vector<uint32_t>{0, 50, 39, 55, 40}));
  // The order given with a result; pages without a volume (page 0) first.
  ContentsCatalogue sparse;
  sparse.AddRecord({u"部", 1, 1, 100, 1});
  sparse.AddRecord({u"書", 2, 1, 10, 1});
  // 巻 covers entries 3-7 and numbers its first page 7. Page 2 (entry 3) is volume page 7 and page
  // 3 is 8, while pages 8 and 50 fall outside it and get 0.
  sparse.AddRecord({u"巻", 3, 3, 5, 7});
  const std::vector<uint32_t> sparsePages = {2, 3, 50, 8};
  const std::vector<uint32_t> sparseCounts = {1, 1, 1, 1};
  // The order passed with the new result replaces the kPlaces chosen above.
  rows.Assign(sparse.NodeOf(1), sparsePages, sparseCounts, PageRowOrder::kVolumePage);
  std::vector<int32_t> volumePages;
  for (const SearchNodeTag& row : Listed(rows)) volumePages.push_back(row.volumePage);
  EXPECT_EQ(volumePages, (std::vector<int32_t>{0, 0, 7, 8}));
  EXPECT_EQ(rows.OrderedPage(0), 8u);  // ties in reading order: 8, then 50
  EXPECT_EQ(rows.OrderedPage(1), 50u);
  rows.Order(PageRowOrder::kReading);
  // Back in reading order, each listed row is the row at the same reading position.
  for (size_t i = 0; i < rows.Count(); ++i) EXPECT_EQ(rows.ReadingIndexAt(i), i);
}

TEST_F(ResultRowsTest, OrdersSortNumbersOfSeveralBytes) {
  ContentsCatalogue wide;
  wide.AddRecord({u"部", 1, 1, 100, 1});
  wide.AddRecord({u"書", 2, 1, 100, 1});
  // These first volume pages are above 255, so the sort must compare whole values. Page 0 is 65000
  // and page 5 is 65005, so both come after page 12 at 252.
  wide.AddRecord({u"甲", 3, 1, 10, 65000});  // pages 0-9
  wide.AddRecord({u"乙", 3, 11, 10, 250});   // pages 10-19
  wide.AddRecord({u"丙", 3, 21, 10, 1});     // pages 20-29
  const struct {
    PageRowOrder order;
    std::vector<uint32_t> pages;
    std::vector<uint32_t> counts;
    std::vector<uint32_t> listed;
  } cases[] = {
      // volumePage: 0 65000, 5 65005, 12 252, 20 1, 25 6.
      {PageRowOrder::kVolumePage, {5, 12, 20, 0, 25}, {1, 1, 1, 1, 1}, {20, 25, 12, 0, 5}},
      // Most places first, equal counts in reading order; a count of 2^31 or more
      // reads as a row's negative count, so it comes last.
      {PageRowOrder::kPlaces,
       {0, 39, 40, 50, 55},
       {300, 70000, 1u << 31, 70000, 3},
       {39, 50, 0, 55, 40}},
  };
  for (const auto& c : cases) {
    ResultRows rows;
    rows.Assign(wide.NodeOf(1), c.pages, c.counts, c.order);
    std::vector<uint32_t> listed;
    for (size_t i = 0; i < rows.Count(); ++i) listed.push_back(rows.OrderedPage(i));
    EXPECT_EQ(listed, c.listed) << static_cast<int>(c.order);
  }
}

TEST_F(ResultRowsTest, NoRangeAndClearKeepNothing) {
  ResultRows rows;
  rows.Assign(catalogue_.NodeOf(1), pages_, counts_, PageRowOrder::kVolumePage);
  ASSERT_EQ(rows.Count(), 5u);
  // A null range empties the rows although the lists are unchanged.
  rows.Assign(nullptr, pages_, counts_);
  EXPECT_EQ(rows.Count(), 0u);
  EXPECT_EQ(rows.Places(), 0);
  // 史部 keeps one row, page 65, which Clear then drops.
  rows.Assign(catalogue_.NodeOf(7), pages_, counts_);
  ASSERT_EQ(rows.Count(), 1u);
  rows.Clear();
  EXPECT_EQ(rows.Count(), 0u);
  EXPECT_EQ(rows.Places(), 0);
  // Lists of unequal length: only the pages that have a count.
  rows.Assign(catalogue_.NodeOf(1), pages_, std::vector<uint32_t>{2, 5});
  // Only the first two pages pair with a count: page 55 with 2 and page 0 with 5, listed in
  // reading order.
  const std::vector<SearchNodeTag> expected = {{u"経部", u"論語", u"巻一", 0, 1, 5},
                                               {u"経部", u"孟子", u"巻二", 55, 16, 2}};
  EXPECT_EQ(Listed(rows), expected);
}

TEST(CategoryOf, FollowsTheRangeLevel) {
  ContentsCatalogue catalogue;
  for (const CatalogueRecord& record : kCatalogue) catalogue.AddRecord(record);
  // The category is found alike from a category, a book or a volume record. A volume with no
  // category record above it gives an empty name.
  EXPECT_EQ(CategoryOf(*catalogue.NodeOf(7)), u"史部");
  EXPECT_EQ(CategoryOf(*catalogue.NodeOf(8)), u"史部");
  EXPECT_EQ(CategoryOf(*catalogue.NodeOf(9)), u"史部");
  ContentsCatalogue orphan;
  orphan.AddRecord({u"巻", 3, 1, 1, 1});
  EXPECT_EQ(CategoryOf(*orphan.NodeOf(1)), u"");
}

}  // namespace
}  // namespace quillwen
