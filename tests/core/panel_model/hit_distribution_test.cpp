// Where the hits lie: the distribution's numbers against a count made page by
// page, the result narrowed to a node of it, and the page character cache.

#include "core/panel_model/hit_distribution.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/encoding/codeconverter.h"
#include "core/search/code_points.h"
#include "core/store/page_characters.h"
#include "tests/core/panel_model/panel_requests.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_collection.h"

namespace quillwen {
namespace {

using testing::Keywords;
using testing::Outcome;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::TinyEntry;
using testing::WriteFileBytes;
using testing::WriteTinyCollection;

// 経部 (1) > 論語 (2) > 巻一 (3, entries 0-2), 巻二 (4, entries 3-4); 孟子 (5) > 巻一 (6, entry 5)
// 史部 (7) > 史記 (8) > 巻一 (9, entry 6); 子部 (10) > 老子 (11) > 巻一 (12, entry 7)
const std::vector<TinyEntry> kCollection = {
    {1, u"経部", {}, 1},
    {2, u"論語", {}, 1},
    {3, u"巻一", {u"學而時習之", u"不亦說乎", u"有朋自遠方來之"}, 1},
    {3, u"巻二", {u"之之之", u"人不知"}, 1},
    {2, u"孟子", {}, 1},
    {3, u"巻一", {u"孟子見梁惠王"}, 5},
    {1, u"史部", {}, 1},
    {2, u"史記", {}, 1},
    {3, u"巻一", {u"之學"}, 1},
    {1, u"子部", {}, 1},
    {2, u"老子", {}, 1},
    {3, u"巻一", {u"道可道"}, 1},
};

// The fixture's page texts by entry, as written.
std::vector<std::u16string> PageTexts() {
  // Entries are written in order, so position i of this vector is the text of index page i: 0-2
  // are 論語 巻一, 3-4 巻二, 5 孟子, 6 史記 and 7 老子. The numbers check below rely on this.
  std::vector<std::u16string> texts;
  for (const TinyEntry& entry : kCollection)
    texts.insert(texts.end(), entry.pages.begin(), entry.pages.end());
  return texts;
}

class HitDistributionTest : public testing::PanelModelTest {
 protected:
  // The third argument is the variant line also written by the other panel-model tests. The model
  // itself is built per test through Make from the base fixture.
  void SetUp() override { WriteTinyCollection(data_.path(), kCollection, "5B78,5B66\n"); }

  // Points the model at this test's own cache folder and counts the page characters at once, so
  // the distribution has characters to divide by. EXPECT is used, not ASSERT, because gtest's
  // ASSERT macros only work in functions returning void.
  std::unique_ptr<LeftFormModel> MakeWithCharacters() {
    auto model = Make();
    model->SetCharacterCacheFolder(cache_.path());
    EXPECT_TRUE(model->LoadPageCharactersNow());
    return model;
  }

  // A fresh folder per test, so each test starts with no cache file and counts the pages itself.
  TempDir cache_;
};

// For every case, each listed node is checked against a count made independently. Its pages and
// places come from the result rows its record covers. Its characters come from the code points of
// every page it covers inside the searched range, with or without hits.
TEST_F(HitDistributionTest, NumbersAreThoseOfAPageByPageCount) {
  const std::vector<std::u16string> texts = PageTexts();
  struct Case {
    int range;
    std::u16string keywords;
    std::vector<int> categories;  // the category records listed, in order
  };
  // Under the whole collection all three categories are listed, 子部 too, with no hits. Range 4 is
  // the volume 巻二, so only its category shows.
  const Case cases[] = {
      {kWholeCollection, u"之", {1, 7, 10}},
      {kWholeCollection, u"學 之", {1, 7, 10}},
      {1, u"之", {1}},
      {2, u"之", {1}},
      {4, u"之", {1}},  // one volume: its category and book, with its numbers
      {10, u"之", {10}},
  };
  // A new model per case, because a chosen order or narrowing would otherwise carry into the next
  // search.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    auto model = MakeWithCharacters();
    // kOr makes "學 之" find pages holding either keyword.
    SearchRequest request = Keywords(c.keywords, SearchMethod::kOr);
    request.range = c.range;
    ASSERT_EQ(Outcome(model->Search(request)), SearchOutcome::kRan);
    const HitDistribution& distribution = model->Distribution();
    ASSERT_TRUE(distribution.charactersKnown);
    std::vector<int> categories;
    for (const DistributionNode& node : distribution.categories) categories.push_back(node.record);
    EXPECT_EQ(categories, c.categories);

    const ContentsCatalogue& catalogue = model->Catalogue();
    const ContentsNodeTag* range =
        c.range == kWholeCollection ? catalogue.Root() : catalogue.NodeOf(c.range);
    // Under the whole collection a page counts only if some category under the root covers it.
    // Under a node it counts only if that node covers it. So for range 4, 経部 gets only 巻二's 6
    // characters.
    auto inRange = [&](uint32_t page) {
      if (c.range != kWholeCollection) return range->Covers(page);
      return std::any_of(range->children.begin(), range->children.end(),
                         [&](const auto& category) { return category->Covers(page); });
    };
    // Only category rows are summed, because each book row repeats part of its category's places.
    int64_t totalPlaces = 0;
    ForEachDistributionRow(distribution, [&](const DistributionNode& node, const std::u16string&) {
      const ContentsNodeTag* tag = catalogue.NodeOf(node.record);
      ASSERT_NE(tag, nullptr);
      EXPECT_EQ(node.name, tag->name);
      // The result rows already keep to the range, so pages and places need no range test.
      // Characters do, because they are counted over page texts.
      int64_t pages = 0, places = 0, characters = 0;
      for (size_t i = 0; i < model->SearchNodes().Count(); ++i) {
        const SearchNodeTag row = model->SearchNodes().Row(i);
        if (!tag->Covers(static_cast<uint32_t>(row.page))) continue;
        ++pages;
        places += row.count;
      }
      // Characters are code points, not UTF-16 units. For example, 経部 under the whole collection
      // is 5+4+7+3+3+6 = 28.
      for (uint32_t page = 0; page < texts.size(); ++page) {
        if (tag->Covers(page) && inRange(page))
          characters += static_cast<int64_t>(ToCodePoints(texts[page]).size());
      }
      EXPECT_EQ(node.pages, pages) << ToUtf8(node.name);
      EXPECT_EQ(node.places, places) << ToUtf8(node.name);
      EXPECT_EQ(node.characters, characters) << ToUtf8(node.name);
      // The measure is places per ten thousand characters, and 0 when no characters are known. For
      // example, one place in 28 characters gives 357.14.
      EXPECT_DOUBLE_EQ(node.PerTenThousand(),
                       characters > 0 ? places * 10000.0 / static_cast<double>(characters) : 0.0);
      // A book is listed only with hits, under its own category.
      if (node.level == 2) {
        EXPECT_GT(node.pages, 0);
        EXPECT_EQ(tag->level, 2);
      }
      if (node.level == 1) totalPlaces += node.places;
    });
    EXPECT_EQ(totalPlaces, model->Places());
    EXPECT_EQ(distribution.places, model->Places());
  }
}

// Range 4 is 巻二. Its one hit page holds 之之之, so there are 3 places. Its characters are 之之之 plus
// 人不知, 6 in all. 論語 under it gets 3 × 10000 / 6 = 5000.
TEST_F(HitDistributionTest, AVolumeRangeShowsItsCategoryAndBookWithItsOwnNumbers) {
  auto model = MakeWithCharacters();
  SearchRequest request = Keywords(u"之");
  request.range = 4;
  ASSERT_EQ(Outcome(model->Search(request)), SearchOutcome::kRan);
  const HitDistribution& distribution = model->Distribution();
  // Categories outside the range are not listed at all.
  ASSERT_EQ(distribution.categories.size(), 1u);
  const DistributionNode& category = distribution.categories[0];
  EXPECT_EQ(category.name, u"経部");
  EXPECT_EQ(category.pages, 1);
  EXPECT_EQ(category.places, 3);
  EXPECT_EQ(category.characters, 6);  // 之之之 人不知
  ASSERT_EQ(category.children.size(), 1u);
  EXPECT_EQ(category.children[0].name, u"論語");
  EXPECT_EQ(category.children[0].record, 2);
  EXPECT_DOUBLE_EQ(category.children[0].PerTenThousand(), 5000.0);
}

// The list starts in collection order. By the measure, 経部 is 6 × 10000 / 28 ≈ 2142.86 and 史部 is 2
// × 10000 / 2 = 10000, so 史部 goes first. By places, 6 beats 2 and 経部 stays first. 子部 has nothing
// and stays last.
TEST_F(HitDistributionTest, OrdersByTheMeasureWithTiesInCollectionOrder) {
  auto model = MakeWithCharacters();
  ASSERT_EQ(Outcome(model->Search(Keywords(u"之 學", SearchMethod::kOr))), SearchOutcome::kRan);
  auto names = [&] {
    std::vector<std::u16string> names;
    for (const DistributionNode& node : model->Distribution().categories)
      names.push_back(node.name);
    return names;
  };
  // 経部: 3 pages, 6 places in 28 characters; 史部: 1 page, 2 places in 2; 子部: none.
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"経部", u"史部", u"子部"}));
  // OrderDistribution reorders the distribution already built, without a new search.
  model->OrderDistribution(DistributionOrder::kMeasure, DistributionMeasure::kPerTenThousand);
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"史部", u"経部", u"子部"}));
  model->OrderDistribution(DistributionOrder::kMeasure, DistributionMeasure::kPlaces);
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"経部", u"史部", u"子部"}));
  // The order holds for the next search too.
  ASSERT_EQ(Outcome(model->Search(Keywords(u"學"))), SearchOutcome::kRan);
  // 經部 and 史部 one place each: collection order between them.
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"経部", u"史部", u"子部"}));
  // With one place each, 史部 scores 1 × 10000 / 2 = 5000 and 経部 scores 1 × 10000 / 28 ≈ 357, so 史部
  // goes first.
  model->OrderDistribution(DistributionOrder::kMeasure, DistributionMeasure::kPerTenThousand);
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"史部", u"経部", u"子部"}));
}

// Without loaded counts the places are still known (1+1+3 = 5 for 経部), but characters stay 0.
TEST_F(HitDistributionTest, WithoutCharacterCountsTheCharactersAreUnknown) {
  auto model = Make();
  ASSERT_EQ(Outcome(model->Search(Keywords(u"之"))), SearchOutcome::kRan);
  EXPECT_FALSE(model->Distribution().charactersKnown);
  EXPECT_EQ(model->Distribution().categories[0].characters, 0);
  EXPECT_EQ(model->Distribution().categories[0].places, 5);
  // Counts arriving later fill them in; counts of another store are refused.
  auto other = std::make_shared<PageCharacterCounts>();
  // A default-built set of counts belongs to no store and is refused, so the distribution stays
  // without characters.
  EXPECT_FALSE(model->AdoptPageCharacters(other));
  // Even with an empty cache folder the counts load. The existing distribution is refilled in
  // place, without a new search.
  model->SetCharacterCacheFolder({});
  ASSERT_TRUE(model->LoadPageCharactersNow());
  EXPECT_TRUE(model->Distribution().charactersKnown);
  EXPECT_EQ(model->Distribution().categories[0].characters, 28);
}

// Lists the index page of every result row, in the order the rows are held.
std::vector<uint32_t> PagesOf(const LeftFormModel& model) {
  std::vector<uint32_t> pages;
  for (size_t i = 0; i < model.SearchNodes().Count(); ++i)
    pages.push_back(model.SearchNodes().PageAt(i));
  return pages;
}

TEST_F(HitDistributionTest, NarrowingShowsOneNodesRowsAndWideningTheWhole) {
  auto model = Make();
  ASSERT_EQ(Outcome(model->Search(Keywords(u"之"))), SearchOutcome::kRan);
  // 之 stands on index pages 0, 2, 3 and 6.
  EXPECT_EQ(PagesOf(*model), (std::vector<uint32_t>{0, 2, 3, 6}));

  // Record 2 is 論語, so only its rows 0, 2 and 3 remain, with 1+1+3 = 5 places. That makes one hit
  // row per place. The summary appends the node's path, and the search range itself is left
  // unchanged.
  PanelUpdate update = model->NarrowResult(2);  // 論語
  EXPECT_TRUE(model->Narrowed());
  EXPECT_EQ(PagesOf(*model), (std::vector<uint32_t>{0, 2, 3}));
  EXPECT_EQ(model->Places(), 5);
  EXPECT_EQ(model->HitRowCount(), 5u);
  EXPECT_EQ(update.summary, u"全部で 3 頁で、5 箇所でした。（経部\\論語 に絞り込み）");
  ASSERT_TRUE(update.rows);
  EXPECT_EQ(update.rows->size(), 3u);
  EXPECT_EQ(model->RangeNode(), kWholeCollection);
  // The distribution stays the whole result's, to choose another node from.
  EXPECT_EQ(model->Distribution().places, 6);

  // The hit commands step through the narrowed rows only.
  std::vector<int32_t> shown;
  // The loop is capped at 10 steps and stops at the first step that shows no page. A list
  // selection comes only when a step moves to another row, so each page appears once.
  for (int step = 0; step < 10; ++step) {
    const PanelUpdate stepped = model->StepHit(+1);
    if (!stepped.pageToShow) break;
    if (stepped.listSelection) shown.push_back(*stepped.listSelection);
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{0, 2, 3}));
  EXPECT_EQ(model->CurHit(), 2);  // the last hit of page 3

  // The saved rows too, in either view.
  std::string csv;
  // Writing the CSV gives a UTF-8 byte order mark, CRLF line ends and only the narrowed rows. The
  // 頁 column is the page within the volume: index page 3 is 巻二 page 1.
  model->WriteResultCsv([&csv](std::string_view bytes) { csv += bytes; });
  EXPECT_EQ(csv,
            "\xEF\xBB\xBF類別,書名,巻,頁,箇所\r\n経部,論語,巻一,1,1\r\n経部,論語,巻一,3,1\r\n"
            "経部,論語,巻二,1,3\r\n");
  // The hits view is narrowed the same way: 5 hit rows, one per place.
  model->ChooseView(ResultView::kHits);
  EXPECT_EQ(model->ListHits().size(), 5u);

  // Widening brings back all four rows and six hit rows, and drops the narrowing note. The update
  // carries hit rows because the hits view is still the chosen one.
  update = model->WidenResult();
  EXPECT_FALSE(model->Narrowed());
  EXPECT_EQ(PagesOf(*model), (std::vector<uint32_t>{0, 2, 3, 6}));
  EXPECT_EQ(model->HitRowCount(), 6u);
  EXPECT_EQ(update.summary, u"全部で 4 頁で、6 箇所でした。");
  ASSERT_TRUE(update.hitRows);
  // From the hit page shown the next step goes on to the row after it, 史記's.
  EXPECT_EQ(model->StepHit(+1).listSelection, 6);
}

TEST_F(HitDistributionTest, NarrowingKeepsInsideTheSearchedRange) {
  auto model = Make();
  SearchRequest request = Keywords(u"之");
  request.range = 1;  // 経部
  ASSERT_EQ(Outcome(model->Search(request)), SearchOutcome::kRan);
  // Outside the range: nothing changes.
  EXPECT_FALSE(model->NarrowResult(8).summary);
  EXPECT_FALSE(model->Narrowed());
  // A volume inside it narrows; the range itself or above is the whole result.
  model->NarrowResult(4);
  EXPECT_EQ(PagesOf(*model), (std::vector<uint32_t>{3}));
  // Narrowing to the searched range itself is the same as widening.
  model->NarrowResult(1);
  EXPECT_FALSE(model->Narrowed());
  EXPECT_EQ(PagesOf(*model), (std::vector<uint32_t>{0, 2, 3}));
  // An unknown record changes nothing, just as a node outside the range does.
  EXPECT_FALSE(model->NarrowResult(999).summary);

  // The tree's selection may move while narrowed: the next search takes its range,
  // and starts whole.
  model->NarrowResult(2);
  model->SelectWholeCollection();
  ASSERT_EQ(Outcome(model->Search(Keywords(u"之"))), SearchOutcome::kRan);
  EXPECT_FALSE(model->Narrowed());
  EXPECT_EQ(PagesOf(*model), (std::vector<uint32_t>{0, 2, 3, 6}));
}

// Choosing the distribution view sends the distribution instead of rows and hides the pager. The
// CSV then appends one line per listed node after the rows. 論語 is 1 × 10000 / 22 = 454.55, over
// its five pages of 5+4+7+3+3 characters. 子部 gets a category line with its 3 characters, but no
// book line, because a book is listed only with hits.
TEST_F(HitDistributionTest, TheDistributionViewSavesItsNumbersAfterTheRows) {
  auto model = MakeWithCharacters();
  ASSERT_EQ(Outcome(model->Search(Keywords(u"學"))), SearchOutcome::kRan);
  const PanelUpdate update = model->ChooseView(ResultView::kDistribution);
  ASSERT_NE(update.distribution, nullptr);
  EXPECT_FALSE(update.rows);
  EXPECT_FALSE(update.pager->visible);
  std::string csv;
  model->WriteResultCsv([&csv](std::string_view bytes) { csv += bytes; });
  EXPECT_EQ(csv,
            "\xEF\xBB\xBF類別,書名,巻,頁,箇所\r\n経部,論語,巻一,1,1\r\n史部,史記,巻一,1,1\r\n"
            "分布,階層,類別,書名,頁,箇所,字数,万字あたり\r\n"
            "分布,類別,経部,,1,1,28,357.14\r\n"
            "分布,書名,経部,論語,1,1,22,454.55\r\n"
            "分布,類別,史部,,1,1,2,5000.00\r\n"
            "分布,書名,史部,史記,1,1,2,5000.00\r\n"
            "分布,類別,子部,,0,0,3,0.00\r\n");
}

// On odd page 1 the second cell is counted and the title is not. Its 6 characters are 正文, 注釈文 and
// the & of &amp;. The text outside the font tag (正文&) and the text inside it (注釈文) hold 3 each.
TEST(PageCharactersTest, CountsTheCellOfThePagesParityByTarget) {
  const std::string page =
      "<html><head><title>題</title></head><body><table><tr><TD>左 邊</TD><TD><p>正文"
      "<font size=-1 color=\"#993366\">注釈 文</font>&amp;</p></TD></tr></table></body></html>";
  // Odd pages stand in the second cell; white space is no character.
  EXPECT_EQ(CountPageCharacters(page, 1), (std::array<uint32_t, 3>{6, 3, 3}));
  EXPECT_EQ(CountPageCharacters(page, 2), (std::array<uint32_t, 3>{2, 2, 0}));
  // A string with no page cells yields zeros for all three counts.
  EXPECT_EQ(CountPageCharacters("not a page \xFF", 1), (std::array<uint32_t, 3>{0, 0, 0}));
}

// A plain fixture without the model: it gives the loader only a collection folder and a cache
// folder, and writes no variant line.
class CharacterCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteTinyCollection(data_.path(), kCollection); }

  TempDir data_;
  TempDir cache_;
};

// The first load has no cache file, so it counts and writes one. The full-text counts are the code
// points of the eight pages in index order. The annotation counts are zero because no page has
// annotation markup.
TEST_F(CharacterCacheTest, IsWrittenReusedAndRecountedWhenDamagedOrStale) {
  const LoadedCharacters first = LoadPageCharacters(data_.path(), cache_.path());
  ASSERT_NE(first.counts, nullptr);
  EXPECT_EQ(first.use, CharacterCacheUse::kCounted);
  EXPECT_EQ(first.cacheProblem, "");
  EXPECT_EQ(first.counts->byScope[HitScopeFullText],
            (std::vector<uint32_t>{5, 4, 7, 3, 3, 6, 2, 3}));
  EXPECT_EQ(first.counts->byScope[HitScopeAnnotations], std::vector<uint32_t>(8, 0));
  const std::filesystem::path file = CharacterCachePath(cache_.path(), data_.path());
  ASSERT_TRUE(std::filesystem::exists(file));

  // A second load finds the file written by the first and gives back equal counts.
  const LoadedCharacters again = LoadPageCharacters(data_.path(), cache_.path());
  EXPECT_EQ(again.use, CharacterCacheUse::kReused);
  EXPECT_EQ(*again.counts, *first.counts);

  // A changed number is caught by the checksum; the cache is written anew.
  std::string bytes = ReadFileBytes(file);
  // Flips the lowest bit of one byte near the end of the file. After the recount the file is
  // rewritten, so the load after it reuses the file again.
  bytes[bytes.size() - 10] ^= 0x01;
  WriteFileBytes(file, bytes);
  const LoadedCharacters damaged = LoadPageCharacters(data_.path(), cache_.path());
  EXPECT_EQ(damaged.use, CharacterCacheUse::kRecounted);
  EXPECT_EQ(*damaged.counts, *first.counts);
  EXPECT_EQ(LoadPageCharacters(data_.path(), cache_.path()).use, CharacterCacheUse::kReused);

  // The collection rebuilt with other pages: the old cache is not used.
  std::vector<TinyEntry> rebuilt = kCollection;
  // Record 11 is 老子's volume. Its page grows to 6 code points, so counts from the old file would
  // no longer fit the collection.
  rebuilt[11].pages = {u"道可道非常道"};
  WriteTinyCollection(data_.path(), rebuilt);
  const LoadedCharacters stale = LoadPageCharacters(data_.path(), cache_.path());
  EXPECT_EQ(stale.use, CharacterCacheUse::kRecounted);
  EXPECT_EQ(stale.counts->byScope[HitScopeFullText].back(), 6u);

  // No collection: no counts.
  TempDir empty;
  // A folder with no collection yields no counts at all.
  EXPECT_EQ(LoadPageCharacters(empty.path(), cache_.path()).counts, nullptr);
}

TEST_F(CharacterCacheTest, AnUnwritableCacheFolderStillGivesTheCounts) {
  // A plain file stands where the cache folder would have to be made, so writing the cache fails.
  // The counts are still returned, with the problem described.
  const std::filesystem::path blocked = cache_.path() / "file";
  WriteFileBytes(blocked, "x");
  const LoadedCharacters loaded = LoadPageCharacters(data_.path(), blocked / "quillwen");
  ASSERT_NE(loaded.counts, nullptr);
  EXPECT_NE(loaded.cacheProblem, "");
}

// The values 70000 and 69999 exceed 16 bits, so the round trip checks that counts of that size
// come back whole. A wrong key, a trailing byte or any cut-short file is refused. Empty counts
// round-trip to empty counts.
TEST(CharacterCacheFormatTest, ReadsOnlyAWholeCacheOfItsKey) {
  PageCharacterCounts counts;
  counts.byScope = {std::vector<uint32_t>{7, 0, 70000}, std::vector<uint32_t>{5, 0, 1},
                    std::vector<uint32_t>{2, 0, 69999}};
  const std::string bytes = FormatCharacterCache("key", counts);
  ASSERT_EQ(ParseCharacterCache(bytes, "key"), counts);
  EXPECT_EQ(ParseCharacterCache(bytes, "other"), std::nullopt);
  EXPECT_EQ(ParseCharacterCache(bytes + "x", "key"), std::nullopt);
  for (size_t size = 0; size < bytes.size(); ++size)
    EXPECT_EQ(ParseCharacterCache(bytes.substr(0, size), "key"), std::nullopt) << size;
  EXPECT_EQ(ParseCharacterCache(FormatCharacterCache("key", {}), "key"), PageCharacterCounts{});
}

}  // namespace
}  // namespace quillwen
