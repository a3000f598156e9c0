// Local alignment of a passage with a page: scores on a table of small cases,
// variants, the threshold, places that do not overlap, and the collection-wide
// search over real pages.

#include "core/similar/passage_alignment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/search/index.h"
#include "core/similar/similar_passages.h"
#include "core/store/searched_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_collection.h"

namespace quillwen {
namespace {

// Each test turns the passage and the page into keys with PassageKeys, optionally through a
// variant table so that members of one group share a key, and hands both key lists together with
// the original characters to AlignPassage. AlignPassage returns the places found, each with a
// score, a start and length in the text, and columns. MarkAlignment turns those columns into a
// page string and a passage string that bracket every difference. The fixture writes a tiny
// three-level collection with a variant table pairing 明 and 朙, then opens its index, and
// FindSimilarPlaces searches every page of that index.
std::vector<LocalAlignment> Align(std::u32string_view passage, std::u32string_view text,
                                  int threshold, const VariantTable* variants = nullptr) {
  const std::vector<uint32_t> passageKeys = PassageKeys(passage, variants);
  const std::vector<uint32_t> textKeys = PassageKeys(text, variants);
  return AlignPassage(passageKeys, textKeys, passage, text, threshold);
}

// In the marked strings each difference is bracketed, and the side with no character shows － in
// its brackets.
struct ScoreCase {
  const char* name;
  std::u32string passage;
  std::u32string text;
  int score;         // of the best place, 0 when none reaches 1
  size_t textStart;  // where it starts in the text
  size_t textLength;
  const char* pageMarked;  // the page's aligned text
  const char* passageMarked;
};

// The scores fit +1 for a match and −1 for each substitution or gap: one substitution gives 4−1 =
// 3, one page insertion gives 5−1 = 4. The mismatched outer characters would cost 1 each, so the
// place starts at 1 and keeps only the five matches.
const ScoreCase kScoreCases[] = {
    {"same", U"床前明月光", U"床前明月光", 5, 0, 5, "床前明月光", "床前明月光"},
    {"inside a longer text", U"明月光", U"甲乙床前明月光丙", 3, 4, 3, "明月光", "明月光"},
    {"one substituted", U"床前明月光", U"床前看月光", 3, 0, 5, "床前[看]月光", "床前[明]月光"},
    {"one inserted in the page", U"床前明月光", U"床前明之月光", 4, 0, 6, "床前明[之]月光",
     "床前明[－]月光"},
    {"one left out of the page", U"床前明月光", U"床前月光", 3, 0, 4, "床前[－]月光",
     "床前[明]月光"},
    {"ends cut where they cost", U"甲床前明月光乙", U"丙床前明月光丁", 5, 1, 5, "床前明月光",
     "床前明月光"},
    {"nothing in common", U"床前明月光", U"疑是地上霜", 0, 0, 0, "", ""},
    {"empty text", U"床前", U"", 0, 0, 0, "", ""},
};

TEST(PassageAlignmentTest, ScoresSmallCasesAsTheTableSays) {
  for (const ScoreCase& c : kScoreCases) {
    SCOPED_TRACE(c.name);
    // A threshold of 1 lists every place that has a positive score.
    const std::vector<LocalAlignment> places = Align(c.passage, c.text, 1);
    if (c.score == 0) {
      EXPECT_TRUE(places.empty());
      continue;
    }
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places[0].score, c.score);
    EXPECT_EQ(places[0].textStart, c.textStart);
    EXPECT_EQ(places[0].textLength, c.textLength);
    const MarkedAlignment marked = MarkAlignment(places[0].columns);
    EXPECT_EQ(marked.page, c.pageMarked);
    EXPECT_EQ(marked.passage, c.passageMarked);
  }
}

TEST(PassageAlignmentTest, VariantsAlignAsTheSameOnlyWithTheirGroups) {
  VariantTable variants;
  variants.Parse("660E,6719\n");  // 明 朙
  const std::u32string passage = U"床前明月光";
  const std::u32string text = U"床前朙月光";
  // Without the table, 明 against 朙 is a substitution, so 4−1 = 3; with the table, all five
  // characters match.
  const std::vector<LocalAlignment> without = Align(passage, text, 1);
  ASSERT_FALSE(without.empty());
  EXPECT_EQ(without[0].score, 3);
  const std::vector<LocalAlignment> with = Align(passage, text, 1, &variants);
  ASSERT_FALSE(with.empty());
  EXPECT_EQ(with[0].score, 5);
  // The page keeps its own spelling, and a variant is no difference.
  EXPECT_EQ(MarkAlignment(with[0].columns).page, "床前朙月光");
}

TEST(PassageAlignmentTest, ThresholdListsOnlyPlacesThatReachIt) {
  // The expected values fit half the passage length, never below 8. Row scores are the score as a
  // truncated percentage of the length, so 10 of 30 gives 33.
  EXPECT_EQ(DefaultSimilarThreshold(1), 8);
  EXPECT_EQ(DefaultSimilarThreshold(16), 8);
  EXPECT_EQ(DefaultSimilarThreshold(17), 8);
  EXPECT_EQ(DefaultSimilarThreshold(40), 20);
  EXPECT_EQ(SimilarRowScore(20, 40), 50);
  EXPECT_EQ(SimilarRowScore(10, 30), 33);
  const std::u32string passage = U"床前明月光疑是地上霜";
  // Score 8: one substitution.
  const std::u32string text = U"床前看月光疑是地上霜";
  // Nine matches minus one substitution gives exactly 8, so a threshold of 8 keeps the place and 9
  // refuses it.
  EXPECT_EQ(Align(passage, text, 8).size(), 1u);
  EXPECT_TRUE(Align(passage, text, 9).empty());
}

TEST(PassageAlignmentTest, SeveralPlacesOnAPageAreEachListedBestFirstWithoutOverlap) {
  const std::u32string passage = U"床前明月光";
  const std::u32string text = U"床前看月光甲乙丙丁床前明月光戊己床前明月光";
  // The copy with 看 at 0 scores 3, and the exact copies at 9 and 16 score 5 each.
  const std::vector<LocalAlignment> places = Align(passage, text, 3);
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0].score, 5);
  EXPECT_EQ(places[0].textStart, 9u);  // of equal scores, the earlier first
  EXPECT_EQ(places[1].score, 5);
  EXPECT_EQ(places[1].textStart, 16u);
  EXPECT_EQ(places[2].score, 3);
  EXPECT_EQ(places[2].textStart, 0u);
  // Every pair must be disjoint in the text: one place ends at or before the other begins.
  for (size_t a = 0; a < places.size(); ++a) {
    for (size_t b = a + 1; b < places.size(); ++b) {
      const bool apart = places[a].textStart + places[a].textLength <= places[b].textStart ||
                         places[b].textStart + places[b].textLength <= places[a].textStart;
      EXPECT_TRUE(apart) << a << " and " << b;
    }
  }
}

TEST(PassageAlignmentTest, PassageTooLongAlignsNothing) {
  // One character over the limit is enough to return no place.
  const std::u32string passage(kMaxPassageChars + 1, U'明');
  EXPECT_TRUE(Align(passage, passage, 1).empty());
}

TEST(SearchedTextTest, TakesTheMarkedCellAndTheTargetsItemsWithoutWhiteSpace) {
  const std::string page =
      "<html><head><title>t</title></head><body><table><tr><TD>床前 明月<font size=-1 "
      "color=\"#993366\">注文</font>光<br>疑</TD><TD>other</TD></tr></table></body></html>";
  // The font-tagged 注文 counts as annotation: full text keeps it, main text drops it, and
  // annotations keep only it. The space and the <br> add nothing.
  EXPECT_EQ(SearchedPageText(page, 2, HitScopeFullText), U"床前明月注文光疑");
  EXPECT_EQ(SearchedPageText(page, 2, HitScopeMainText), U"床前明月光疑");
  EXPECT_EQ(SearchedPageText(page, 2, HitScopeAnnotations), U"注文");
  EXPECT_EQ(SearchedPageText(page, 3, HitScopeFullText), U"other");
}

class SimilarPlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteTinyCollection(
        dir_.path(),
        {{1, u"詩", {}, 1},
         {2, u"唐詩", {}, 1},
         {3,
          u"巻一",
          {u"床前明月光疑是地上霜舉頭望明月低頭思故鄉", u"甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉",
           u"序曰床前看月光疑是地上霜舉頭望山月也又曰床前朙月光疑是地上霜"},
          1}},
        "660E,6719\n");
    ASSERT_TRUE(index_.Open(dir_.path(), u"Index", ScopeFullText)) << index_.LastError();
  }
  testing::TempDir dir_;
  CIndex index_;
};

TEST_F(SimilarPlacesTest, ListsEveryPlaceOfTheCollectionBestFirst) {
  SimilarRequest request;
  request.passage = U"床前明月光疑是地上霜";
  request.useVariants = true;
  const std::vector<SimilarPlace> places = FindSimilarPlaces(index_, request);
  ASSERT_EQ(places.size(), 3u);
  // Entry 0 holds the exact copy. Entry 2 holds the 朙 copy, which scores 10 of 10 with variants,
  // and the 看 copy at 2, whose 9−1 = 8 gives 80.
  EXPECT_EQ(places[0].entry, 0u);
  EXPECT_EQ(places[0].rowScore, 100);
  EXPECT_EQ(places[1].entry, 2u);  // 朙 counts as 明
  EXPECT_EQ(places[1].rowScore, 100);
  EXPECT_EQ(places[2].entry, 2u);
  EXPECT_EQ(places[2].alignment.textStart, 2u);
  EXPECT_EQ(places[2].rowScore, 80);

  // Without variants, 朙 becomes a substitution, so both places on entry 2 fall to 8, that is 80.
  request.useVariants = false;
  const std::vector<SimilarPlace> strict = FindSimilarPlaces(index_, request);
  ASSERT_EQ(strict.size(), 3u);
  EXPECT_EQ(strict[1].rowScore, 80);
  EXPECT_EQ(strict[2].rowScore, 80);
}

TEST_F(SimilarPlacesTest, ThresholdAndEmptyPassageLimitTheList) {
  SimilarRequest request;
  request.passage = U"床前明月光疑是地上霜";
  request.useVariants = false;
  // A threshold of 9 leaves only the exact copy on entry 0.
  request.threshold = 9;
  EXPECT_EQ(FindSimilarPlaces(index_, request).size(), 1u);
  request.passage.clear();
  // An empty passage lists nothing, even with a threshold set.
  EXPECT_TRUE(FindSimilarPlaces(index_, request).empty());
}

}  // namespace
}  // namespace quillwen
