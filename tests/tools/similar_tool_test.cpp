// quillwen-search --similar and --similar-at run as a program on a small
// collection: the rows, their formats, the options and the refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_collection.h"

namespace quillwen {
namespace {

using testing::TempDir;

// The collection holds two copies of the same lines, one after a 2-character title, and a third
// copy with two characters changed. Scores and positions can then be checked by hand.
class SimilarToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_ = new TempDir;
    testing::WriteTinyCollection(
        data_->path(),
        {{1, u"蒙學", {}, 1},
         {2, u"唐詩三百首", {}, 1},
         {3, u"五言絕句", {u"序", u"春眠不覺曉，處處聞啼鳥。夜來風雨聲"}, 1},
         {1, u"全唐詩", {}, 1},
         {2, u"卷十六", {}, 1},
         {3, u"孟浩然", {u"春曉春眠不覺曉，處處聞啼鳥。夜來風雨聲"}, 1},
         {3, u"別本", {u"春眠不覚曉，処處聞啼鳥。"}, 1}},
        "899A,899C\n");  // 覚 覜: no variant of 覺
  }
  static void TearDownTestSuite() { delete data_; }

  // Unlike the search fixture, this runs the tool with no env prefix and with empty input.
  testing::ProgramRun Run(const std::string& arguments) {
    return testing::RunProgram(
        std::string(QUILLWEN_SEARCH_TOOL) + " --data '" + data_->path().string() + "' " + arguments,
        scratch_.path(), "");
  }

  static TempDir* data_;
  TempDir scratch_;
};

TempDir* SimilarToolTest::data_ = nullptr;

TEST_F(SimilarToolTest, ListsThePlacesBestFirstWithTheDifferencesMarked) {
  // The space in the passage is passed over and still matches the copies without it.
  const testing::ProgramRun result = Run("--similar '春眠不覺曉， 處處聞啼鳥。'");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // A position is entry:start:length. 孟浩然's copy starts at 2 because of the 2-character title
  // before it. 別本's two differences are bracketed in both texts.
  EXPECT_EQ(result.out,
            "位置\t類別\t書名\t巻\t頁\t得点\t頁の本文\t探した本文\n"
            "1:0:12\t蒙學\t唐詩三百首\t五言絕句\t2\t100\t春眠不覺曉，處處聞啼鳥。\t"
            "春眠不覺曉，處處聞啼鳥。\n"
            "2:2:12\t全唐詩\t卷十六\t孟浩然\t1\t100\t春眠不覺曉，處處聞啼鳥。\t"
            "春眠不覺曉，處處聞啼鳥。\n"
            "3:0:12\t全唐詩\t卷十六\t別本\t1\t66\t春眠不[覚]曉，[処]處聞啼鳥。\t"
            "春眠不[覺]曉，[處]處聞啼鳥。\n");
}

TEST_F(SimilarToolTest, MinScoreAndLimitNarrowTheRows) {
  const std::string header = "位置\t類別\t書名\t巻\t頁\t得点\t頁の本文\t探した本文\n";
  const testing::ProgramRun strict = Run("--similar 春眠不覺曉，處處聞啼鳥。 --min-score 90");
  EXPECT_EQ(strict.exitCode, 0) << strict.err;
  // Three newlines mean the header plus the two rows scoring 100.
  EXPECT_EQ(std::count(strict.out.begin(), strict.out.end(), '\n'), 3) << strict.out;
  const testing::ProgramRun one = Run("--similar 春眠不覺曉，處處聞啼鳥。 --limit 1");
  EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 2) << one.out;
  // An unmatched passage still prints the header line.
  EXPECT_EQ(Run("--similar 夏日 ").out, header);
}

TEST_F(SimilarToolTest, SimilarAtTakesThePassageFromAPageAndListsItsOwnPlaceFirst) {
  // The passage is read from entry 2 at character 2, 12 characters long.
  const testing::ProgramRun result = Run("--similar-at 2:2:12 --json");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const size_t itself = result.out.find("\"entry\":2,\"start\":2,\"length\":12,\"itself\":true");
  EXPECT_NE(itself, std::string::npos) << result.out;
  // The passage's own place comes before entry 1, which also scores 100.
  EXPECT_LT(itself, result.out.find("\"entry\":1,")) << result.out;
  EXPECT_NE(result.out.find("\"passage\":\"春眠不覺曉，處處聞啼鳥。\""), std::string::npos);
}

TEST_F(SimilarToolTest, CsvHoldsBothTextsTheScoreAndThePlace) {
  const testing::ProgramRun result = Run("--similar 春眠不覺曉，處處聞啼鳥。 --csv --limit 1");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // As in the search CSV, lines carry a leading byte-order mark and end in CRLF.
  EXPECT_EQ(result.out,
            "\xEF\xBB\xBF位置,類別,書名,巻,頁,得点,頁の本文,探した本文\r\n"
            "1:0:12,蒙學,唐詩三百首,五言絕句,2,100,春眠不覺曉，處處聞啼鳥。,"
            "春眠不覺曉，處處聞啼鳥。\r\n");
}

TEST_F(SimilarToolTest, VariantsAlignAsTheSameUnlessTurnedOff) {
  // 覚 and 覺 are no variants in this table, 覜 and 覚 are: with them the copy
  // of 別本 scores 9 of 11, without them 7, below the threshold of 8.
  const testing::ProgramRun with = Run("--similar 春眠不覜曉，處處聞啼鳥 --target main");
  // The query lacks the final 。, so it has 11 characters, and 9 of 11 gives 81 (truncated from
  // 81.8).
  EXPECT_EQ(with.exitCode, 0) << with.err;
  EXPECT_NE(with.out.find("3:0:11\t全唐詩\t卷十六\t別本\t1\t81\t春眠不覚曉"), std::string::npos)
      << with.out;
  const testing::ProgramRun without = Run("--similar 春眠不覜曉，處處聞啼鳥 --no-variants");
  EXPECT_EQ(without.exitCode, 0) << without.err;
  EXPECT_EQ(without.out.find("別本"), std::string::npos) << without.out;
  EXPECT_NE(without.out.find("孟浩然"), std::string::npos) << without.out;
}

TEST_F(SimilarToolTest, RefusesAPassageOrAPlaceItCannotTake) {
  struct Refusal {
    const char* arguments;
    const char* says;
  };
  // Entry 2 has 2 + 5 + 1 + 5 + 1 + 5 = 19 characters. A blank passage, a missing part, a length
  // of 0 and a negative start are each refused.
  const Refusal kRefusals[] = {
      {"--similar '  '", "1 to 1000 characters"},
      {"--similar-at 2:2:999", "runs past the 19 characters of page entry 2"},
      {"--similar-at 99:0:3", "page entry 99 cannot be read"},
      {"--similar-at 2:2", "ENTRY:START:LENGTH"},
      {"--similar-at 2:2:0", "ENTRY:START:LENGTH"},
      {"--similar-at 2:-1:3", "ENTRY:START:LENGTH"},
      {"--similar 春眠 --min-score 101", "--min-score takes a number from 0 to 100"},
      {"--similar 春眠 --limit 0", "--limit takes"},
      {"--similar 春眠 --json --csv", "exclude each other"},
      {"--similar \"$(printf '\\377')\"", "is not"},
  };
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.arguments);
    const testing::ProgramRun result = Run(refusal.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(refusal.says), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace quillwen
