// quillwen-search run as a program on a small collection: output and exit codes.

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_collection.h"

namespace quillwen {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

using RunResult = testing::ProgramRun;

// All tests share one small collection, written once per suite. Each test gets a fresh scratch
// folder, which is the tool's working directory and also serves as HOME or cache where a test sets
// those.
class SearchToolTest : public ::testing::Test {
 protected:
  // Each tuple gives a catalogue level and a name, and level-3 volumes also carry their pages'
  // text. The first volume has three pages and the second one page. The last argument is the
  // variant table, one group per line.
  static void WriteCollection(const std::filesystem::path& folder) {
    testing::WriteTinyCollection(folder,
                                 {{1, u"経部", {}, 1},
                                  {2, u"論語", {}, 1},
                                  {3, u"巻一", {u"學而時習之", u"不亦說乎", u"有朋自遠方來之"}, 1},
                                  {1, u"史部", {}, 1},
                                  {2, u"史記", {}, 1},
                                  {3, u"巻一", {u"之學"}, 1}},
                                 "5B78,5B66\n");
  }
  // The collection is written once, before any test of the suite, and only read afterwards. It is
  // held through a static pointer and deleted in TearDownTestSuite.
  static void SetUpTestSuite() {
    data_ = new TempDir;
    WriteCollection(data_->path());
  }
  static void TearDownTestSuite() { delete data_; }

  // The data path is wrapped in single quotes because the whole command line passes through a
  // shell. The environment part is left empty, so env adds nothing.
  RunResult Run(const std::string& arguments, const std::string& input = "") {
    return RunWith("", "--data '" + data_->path().string() + "' " + arguments, input);
  }

  // `environment`: "NAME=value ..." settings for env(1) in front of the tool.
  RunResult RunWith(const std::string& environment, const std::string& arguments,
                    const std::string& input = "") {
    // Putting env first makes settings such as NAME=value or -u NAME apply to the tool's process
    // only. Because the arguments are shell text, quoting and $(printf ...) inside them are
    // expanded before the tool sees them.
    return testing::RunProgram("env " + environment + " " + QUILLWEN_SEARCH_TOOL + " " + arguments,
                               scratch_.path(), input);
  }

  static TempDir* data_;
  // Created afresh for each test, so files one test writes (cache, damaged copies) never reach
  // another.
  TempDir scratch_;
};

TempDir* SearchToolTest::data_ = nullptr;

// 之 occurs once on pages 1 and 3 of 論語 and once in 史記. That gives 3 pages with 3 places, one row
// per page, in collection order.
TEST_F(SearchToolTest, PrintsTheSummaryAndTheRowsOfTheWholeCollection) {
  const std::string everything =
      "全部で 3 頁で、3 箇所でした。\n"
      "類別\t書名\t巻\t頁\t箇所\n"
      "経部\t論語\t巻一\t1\t1\n"
      "経部\t論語\t巻一\t3\t1\n"
      "史部\t史記\t巻一\t1\t1\n";
  const RunResult result = Run("之");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, everything);
  // Record 1 is 経部, which holds 2 of the 3 pages, so the summary names the part and adds the
  // whole's totals.
  EXPECT_EQ(Run("--range all 之").out, everything);
  // A part of the collection is named, with what the whole holds when it is more.
  EXPECT_EQ(Run("--range 1 之").out,
            "「経部」の中で 全部で 2 頁で、2 箇所でした。全体では 3 頁で、3 箇所あります。\n"
            "類別\t書名\t巻\t頁\t箇所\n"
            "経部\t論語\t巻一\t1\t1\n経部\t論語\t巻一\t3\t1\n");
}

TEST_F(SearchToolTest, WithoutDataLooksForTheCollectionAndSaysWhereItLooked) {
  const std::string home = scratch_.path().string();
  // Both data variables are unset, and HOME and XDG_DATA_DIRS point into the scratch folder, so
  // nothing outside the test can supply a collection.
  const std::string places =
      "-u QUILLWEN_DATA -u XDG_DATA_HOME HOME='" + home + "' XDG_DATA_DIRS='" + home + "/system'";
  const RunResult missing = RunWith(places, "之");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  // Paths under HOME are printed with ~. The first place looked in is also the one the build hint
  // names.
  EXPECT_NE(missing.err.find("\n  ~/.local/share/quillwen\n  ~/system/quillwen\nBuild one with\n"
                             "  quillwen-build SOURCE ~/.local/share/quillwen\n"),
            std::string::npos)
      << missing.err;

  const RunResult found = RunWith(places + " QUILLWEN_DATA='" + data_->path().string() + "'", "之");
  EXPECT_EQ(found.exitCode, 0) << found.err;
  // QUILLWEN_DATA alone is enough, and it gives the same output as an explicit --data.
  EXPECT_EQ(found.out, Run("之").out);
  EXPECT_NE(found.out.find("全部で 3 頁"), std::string::npos);
}

// An empty folder name is no folder: it is refused even where a collection
// would be found without it, instead of that one being searched unasked.
TEST_F(SearchToolTest, AnEmptyDataFolderIsAUsageError) {
  const std::string found = "QUILLWEN_DATA='" + data_->path().string() + "'";
  // The two shell quotings both yield an empty argument. --tree shows that the refusal is not
  // limited to searches.
  for (const char* arguments : {"--data '' 之", "--data \"\" --tree"}) {
    const RunResult result = RunWith(found, arguments);
    // Exit 2 marks a usage error, unlike exit 1, which the suite uses for messages and faults.
    EXPECT_EQ(result.exitCode, 2) << arguments;
    EXPECT_EQ(result.out, "") << arguments;
    EXPECT_NE(result.err.find("--data needs a folder"), std::string::npos) << result.err;
  }
}

// A letter or a control character in a keyword is left out with a note, as
// "。" is, instead of finding nothing without a word.
TEST_F(SearchToolTest, CharactersTheIndexCannotHoldAreLeftOutWithANote) {
  // The output from the first newline on is the header and rows without the summary. Each case
  // below should reproduce it exactly, with the note joined to the summary line.
  const std::string rows = Run("之").out.substr(Run("之").out.find('\n'));
  const std::string note = "は索引にない文字なので除いて検索しました。";
  // Each case pairs the shell arguments with how the left-out character is named in the note. A
  // control character is named by its U+ code.
  const struct {
    const char* arguments;
    std::string named;
  } cases[] = {
      {"a之", "「a」"},
      {"\"$(printf '\001')之\"", "「U+0001」"},
      {"之。", "「。」"},
  };
  for (const auto& c : cases) {
    const RunResult result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, 0) << c.arguments << result.err;
    EXPECT_EQ(result.out, "全部で 3 頁で、3 箇所でした。" + c.named + note + rows) << c.arguments;
  }
}

// Under --sort page, rows with equal page numbers keep collection order, so 史記's page 1 comes
// before 論語's page 3.
TEST_F(SearchToolTest, SortsThePageRows) {
  EXPECT_EQ(Run("--sort page 之").out,
            "全部で 3 頁で、3 箇所でした。\n類別\t書名\t巻\t頁\t箇所\n"
            "経部\t論語\t巻一\t1\t1\n史部\t史記\t巻一\t1\t1\n経部\t論語\t巻一\t3\t1\n");
  // The places per page are 論語 p1 (學 + 之) = 2, 史記 (之學) = 2 and 論語 p3 = 1, so the total is 5. The
  // rows are ordered by places, with the tie left in collection order.
  EXPECT_EQ(Run("--or --sort places 學 之").out,
            "全部で 3 頁で、5 箇所でした。\n類別\t書名\t巻\t頁\t箇所\n"
            "経部\t論語\t巻一\t1\t2\n史部\t史記\t巻一\t1\t2\n経部\t論語\t巻一\t3\t1\n");
}

// Each hit row starts with its 0-based page entry: entries 0 and 2 are 論語's pages 1 and 3, and
// entry 3 is 史記. Context stops at the page's ends, so a hit at the end of its page has an empty
// right column.
TEST_F(SearchToolTest, HitsPrintEachPlaceInItsContext) {
  const RunResult result = Run("--hits --context 2 之");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "全部で 3 頁で、3 箇所でした。\n項目\t類別\t書名\t巻\t頁\t左文脈\t語\t右文脈\n"
            "0\t経部\t論語\t巻一\t1\t時習\t之\t\n"
            "2\t経部\t論語\t巻一\t3\t方來\t之\t\n"
            "3\t史部\t史記\t巻一\t1\t\t之\t學\n");
  // By the text before the hit, read backwards: nothing, 來, 習.
  EXPECT_EQ(Run("--hits --sort left --context 1 之").out,
            "全部で 3 頁で、3 箇所でした。\n項目\t類別\t書名\t巻\t頁\t左文脈\t語\t右文脈\n"
            "3\t史部\t史記\t巻一\t1\t\t之\t學\n"
            "2\t経部\t論語\t巻一\t3\t來\t之\t\n"
            "0\t経部\t論語\t巻一\t1\t習\t之\t\n");
  // In hit mode the JSON counts "hits", where page mode counts "places".
  const RunResult json = Run("--hits --json --context 1 學");
  EXPECT_EQ(json.out,
            "{\"summary\":\"全部で 2 頁で、2 箇所でした。\",\"pages\":2,\"hits\":2,\"rows\":["
            "{\"entry\":0,\"category\":\"経部\",\"book\":\"論語\",\"volume\":\"巻一\","
            "\"volumePage\":1,\"anchor\":0,\"left\":\"\",\"hit\":\"學\",\"right\":\"而\"},"
            "{\"entry\":3,\"category\":\"史部\",\"book\":\"史記\",\"volume\":\"巻一\","
            "\"volumePage\":1,\"anchor\":0,\"left\":\"之\",\"hit\":\"學\",\"right\":\"\"}]}\n");
}

// Both CSV forms start with a UTF-8 byte-order mark and end each line with CRLF. Unlike the
// tab-separated form, hit rows here have no entry column.
TEST_F(SearchToolTest, CsvWritesTheWholeResultAsTheReaderSavesIt) {
  EXPECT_EQ(Run("--csv 之").out,
            "\xEF\xBB\xBF類別,書名,巻,頁,箇所\r\n経部,論語,巻一,1,1\r\n経部,論語,巻一,3,1\r\n"
            "史部,史記,巻一,1,1\r\n");
  // 之學 is searched as one phrase, so only 史記 matches. With a 2-character page, the whole phrase is
  // the hit and both context columns are empty.
  EXPECT_EQ(Run("--csv --hits --context 1 之學").out,
            "\xEF\xBB\xBF類別,書名,巻,頁,左文脈,語,右文脈\r\n史部,史記,巻一,1,,之學,\r\n");
}

// 経部 holds 5 + 4 + 7 = 16 characters, and 2 places give 2/16 × 10000 = 1250.00 per ten thousand.
// 史部 holds 2 characters, and 1 place gives 5000.00.
TEST_F(SearchToolTest, FacetsPrintWhereTheHitsLie) {
  // The pages' characters are counted once and kept in the cache folder named.
  const std::string cache = (scratch_.path() / "cache").string();
  auto facets = [&](const std::string& arguments) {
    return RunWith("XDG_CACHE_HOME='" + cache + "'",
                   "--data '" + data_->path().string() + "' --facets " + arguments);
  };
  const std::string header =
      "全部で 3 頁で、3 箇所でした。\n階層\t類別\t書名\t頁\t箇所\t字数\t万字あたり\n";
  const std::string classics =
      "類別\t経部\t\t2\t2\t16\t1250.00\n書名\t経部\t論語\t2\t2\t16\t1250.00\n";
  const std::string histories =
      "類別\t史部\t\t1\t1\t2\t5000.00\n書名\t史部\t史記\t1\t1\t2\t5000.00\n";
  const RunResult result = facets("之");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, header + classics + histories);
  // After the first facet run the cache holds exactly one file under quillwen.
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(scratch_.path() / "cache" / "quillwen"),
                    std::filesystem::directory_iterator()),
      1);
  // By density, 史部 (5000) comes before 経部 (1250). By places, 経部 (2) comes before 史部 (1).
  EXPECT_EQ(facets("--facet-order density 之").out, header + histories + classics);
  EXPECT_EQ(facets("--facet-order places 之").out, header + classics + histories);
  EXPECT_EQ(facets("--range 史部 之").out,
            "「史部」の中で 全部で 1 頁で、1 箇所でした。全体では 3 頁で、3 箇所あります。\n"
            "階層\t類別\t書名\t頁\t箇所\t字数\t万字あたり\n" +
                histories);

  // characters is 16 + 2 = 18. The record fields are catalogue record numbers in tree order, so 史部
  // is 4 and 史記 is 5.
  EXPECT_EQ(facets("--json 之").out,
            "{\"summary\":\"全部で 3 頁で、3 箇所でした。\",\"pages\":3,\"places\":3,"
            "\"characters\":18,\"categories\":["
            "{\"record\":1,\"name\":\"経部\",\"pages\":2,\"places\":2,\"characters\":16,"
            "\"perTenThousand\":1250,\"books\":[{\"record\":2,\"name\":\"論語\",\"pages\":2,"
            "\"places\":2,\"characters\":16,\"perTenThousand\":1250}]},"
            "{\"record\":4,\"name\":\"史部\",\"pages\":1,\"places\":1,\"characters\":2,"
            "\"perTenThousand\":5000,\"books\":[{\"record\":5,\"name\":\"史記\",\"pages\":1,"
            "\"places\":1,\"characters\":2,\"perTenThousand\":5000}]}]}\n");
  // The page rows come first, then the distribution block in the same file, each line prefixed
  // with 分布. For 學: 1 place in 16 characters gives 625.00.
  EXPECT_EQ(facets("--csv 學").out,
            "\xEF\xBB\xBF類別,書名,巻,頁,箇所\r\n経部,論語,巻一,1,1\r\n史部,史記,巻一,1,1\r\n"
            "分布,階層,類別,書名,頁,箇所,字数,万字あたり\r\n分布,類別,経部,,1,1,16,625.00\r\n"
            "分布,書名,経部,論語,1,1,16,625.00\r\n分布,類別,史部,,1,1,2,5000.00\r\n"
            "分布,書名,史部,史記,1,1,2,5000.00\r\n");
}

TEST_F(SearchToolTest, RangeByPathOrRecordAndVariants) {
  // A range is named by its path here. 学 finds the 學 of 史記 through the variant table, and the
  // whole holds 2 pages: 論語 p1 and 史記.
  EXPECT_EQ(Run("--range 史部/史記 学").out,
            "「史記」の中で 全部で 1 頁で、1 箇所でした。全体では 2 頁で、2 箇所あります。\n"
            "類別\t書名\t巻\t頁\t箇所\n史部\t史記\t巻一\t1\t1\n");
  // Without variants 学 matches nothing anywhere. The whole holds no more than the part, so no
  // whole-collection clause is added.
  EXPECT_EQ(Run("--range 4 --no-variants 学").out,
            "「史部」の中で 全部で 0 頁で、0 箇所でした。\n類別\t書名\t巻\t頁\t箇所\n");
  const RunResult unknown = Run("--range 99 之");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("no contents entry"), std::string::npos);
}

// 學 is on page 1 and 說 is on page 2 of 経部. The whole adds 史記's 學, which gives 3 pages and 3
// places.
TEST_F(SearchToolTest, JsonHoldsTheWholeResult) {
  const RunResult result = Run("--range 1 --json --or 學 說");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(
      result.out,
      "{\"summary\":\"「経部」の中で 全部で 2 頁で、2 箇所でした。"
      "全体では 3 頁で、3 箇所あります。\",\"pages\":2,\"places\":2,\"listPages\":1,\"rows\":["
      "{\"category\":\"経部\",\"book\":\"論語\",\"volume\":\"巻一\",\"volumePage\":1,"
      "\"entry\":0,\"places\":1},"
      "{\"category\":\"経部\",\"book\":\"論語\",\"volume\":\"巻一\",\"volumePage\":2,"
      "\"entry\":1,\"places\":1}]}\n");
}

// Messages go to standard error only, with exit 1 and nothing on standard output.
TEST_F(SearchToolTest, MessagesGoToStandardErrorWithStatusOne) {
  const RunResult none = Run("");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err, "何かキーワードを入力して検索をして下さい。\n");
  EXPECT_EQ(none.out, "");

  TempDir empty;
  const RunResult missing = Run("--data '" + empty.path().string() + "' 之");
  EXPECT_EQ(missing.exitCode, 1);
  // Each message that a damaged or missing file caused is followed by the file
  // and what is wrong with it. The whole of an empty collection is no range either.
  const std::string folder = empty.path().string();
  // Each missing file is followed by its path and the word "missing". The message that no range
  // was given comes last.
  EXPECT_EQ(missing.err, "データを開けませんでした。\n" + folder +
                             "/Index-idx.h: missing\nyou delete data file!\n" + folder +
                             "/mvr.dir: missing\n検索範囲をまた指定していません。\n");
}

TEST_F(SearchToolTest, ExcludedTermsAndNearSearches) {
  const std::string onlyThird =
      "全部で 1 頁で、1 箇所でした。\n"
      "類別\t書名\t巻\t頁\t箇所\n"
      "経部\t論語\t巻一\t3\t1\n";
  // --not, a keyword with "-" after "--", and "－" with a variant all leave out
  // the pages of 學.
  for (const char* arguments : {"之 --not 學", "-- 之 -學", "之 －学"}) {
    const RunResult result = Run(arguments);
    EXPECT_EQ(result.exitCode, 0) << arguments;
    EXPECT_EQ(result.out, onlyThird) << arguments;
  }
  // 學 and 之 stand three positions apart on page 1 of 論語, side by side in 史記.
  EXPECT_EQ(Run("--near 3 學 之").out,
            "全部で 2 頁で、2 箇所でした。\n類別\t書名\t巻\t頁\t箇所\n"
            "経部\t論語\t巻一\t1\t1\n史部\t史記\t巻一\t1\t1\n");
  // Lowering the distance to 2 drops 論語's page and keeps only 史記, where the two stand side by
  // side.
  EXPECT_EQ(Run("--near 2 學 之").out,
            "全部で 1 頁で、1 箇所でした。\n類別\t書名\t巻\t頁\t箇所\n"
            "史部\t史記\t巻一\t1\t1\n");
  // A * inside a near term is refused as a message (exit 1), not as a usage error.
  const RunResult gap = Run("--near 5 學*之 說");
  EXPECT_EQ(gap.exitCode, 1);
  EXPECT_EQ(gap.err, "近接検索の語には「*」を使えません（「?」は使えます）。\n");
  const RunResult excludedOnly = Run("-- -學");
  EXPECT_EQ(excludedOnly.exitCode, 1);
  EXPECT_EQ(excludedOnly.err, "除外しない語を一つ以上入力して下さい。\n");
}

TEST_F(SearchToolTest, UsageErrorsExitWithTwo) {
  // These cover unknown options, missing values, the --near range (0 and 301 refused), sort keys
  // that do not fit the row kind, and format or mode pairs that exclude each other.
  for (const char* arguments :
       {"--bogus", "--near 0 之", "--near 301 之", "--near x 之", "--not", "--not -學 之",
        "--target somewhere 之", "--list-page 0 之", "--range", "--sort sideways 之",
        "--sort left 之", "--hits --sort places 之", "--context -1 之", "--csv --json 之",
        "--facets --hits 之", "--facet-order sideways 之"}) {
    const RunResult result = Run(arguments);
    EXPECT_EQ(result.exitCode, 2) << arguments;
    EXPECT_NE(result.err.find("--help"), std::string::npos) << arguments;
  }
  const RunResult help = Run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--batch"), std::string::npos);
}

TEST_F(SearchToolTest, BatchAnswersEachLineWithJson) {
  // Each input line is handled as its own command line and answered with one JSON line. The empty
  // line's message makes the run exit 1 overall.
  const RunResult result = Run("--batch", "之\n--or --range 4 學 說\n\n--bogus 之\n");
  EXPECT_EQ(result.exitCode, 1);  // the empty line showed a message
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = result.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(result.out.substr(start, end - start));
  }
  // ASSERT stops the test here so the indexing below stays in bounds.
  ASSERT_EQ(lines.size(), 4u);
  // The timing field varies, so the comparison stops where ",\"seconds\"" begins. Each row is
  // [entry, places].
  EXPECT_EQ(lines[0].substr(0, lines[0].find(",\"seconds\"")),
            "{\"keywords\":\"之\",\"pages\":3,\"places\":3,\"rows\":[[0,1],[2,1],[3,1]]");
  // Record 4 is 史部, whose only page, entry 3, holds 學. The keywords are echoed joined by U+3000.
  EXPECT_EQ(lines[1].substr(0, lines[1].find(",\"seconds\"")),
            "{\"keywords\":\"學\u3000說\",\"pages\":1,\"places\":1,\"rows\":[[3,1]]");
  EXPECT_EQ(lines[2], "{\"message\":\"何かキーワードを入力して検索をして下さい。\"}");
  EXPECT_EQ(lines[3], "{\"error\":\"unknown option --bogus\"}");
}

// Each --tree line gives a record number and a name, indented one tab per level.
TEST_F(SearchToolTest, TreeShowAndRender) {
  EXPECT_EQ(Run("--tree").out,
            "1\t経部\n\t2\t論語\n\t\t3\t巻一\n4\t史部\n\t5\t史記\n\t\t6\t巻一\n");
  const RunResult shown = Run("--show 3 2");
  EXPECT_EQ(shown.exitCode, 0);
  EXPECT_NE(shown.out.find("不亦說乎"), std::string::npos);
  // Record 3's volume has three pages, so asking for page 9 is a message (exit 1), not a usage
  // error.
  EXPECT_EQ(Run("--show 3 9").exitCode, 1);
  const RunResult rendered = Run("--render 0 之");
  EXPECT_EQ(rendered.exitCode, 0);
  EXPECT_NE(rendered.out.find("<a name=\"0000\"></a>"), std::string::npos);
  // rfind at position 0 tests that the output starts with the prefix.
  EXPECT_EQ(rendered.out.rfind("<html><head>", 0), 0u);
  // Characters the search passes over do not keep a term from being marked.
  EXPECT_EQ(Run("--render 0 之。").out, rendered.out);
}

// The --render entry must fit 32 bits unsigned (2^32 is refused), and --show pages must fit 32
// bits signed. The list page must fit 32 bits, and --context stops at 1000.
TEST_F(SearchToolTest, NumbersOutOfRangeAreUsageErrors) {
  // clang-format off
  for (const char* arguments :
       {"--render 4294967296 之", "--render 18446744073709551616 之", "--render -1 之",
        "--render 1x 之", "--render '' 之", "--show 3 2147483648", "--show 3 -2147483649",
        "--show 3 2x", "--list-page 2147483648 之", "--list-page 9223372036854775807 之",
        "--context 1001 之"}) {
    // clang-format on
    const RunResult result = Run(arguments);
    EXPECT_EQ(result.exitCode, 2) << arguments;
    EXPECT_EQ(result.out, "") << arguments;
    EXPECT_NE(result.err.find("--help"), std::string::npos) << arguments;
  }
  // The largest entry is a number, of a page the collection does not have.
  const RunResult last = Run("--render 4294967295 之");
  EXPECT_EQ(last.exitCode, 1);
  EXPECT_EQ(last.err, "quillwen-search: page entry 4294967295 cannot be rendered\n");
}

TEST_F(SearchToolTest, KeywordsThatAreNotUtf8AreUsageErrors) {
  // A stray byte, a cut-off character, and a lone surrogate as WTF-8 writes it
  // (the shell that runs the tool is sh: printf writes the bytes).
  for (const char* arguments : {"之 \"$(printf '\\377')\"", "\"$(printf '\\344\\271')\"",
                                "\"之$(printf '\\355\\240\\200')學\""}) {
    // Putting -- first keeps every keyword from being read as an option.
    const RunResult result = Run(std::string("-- ") + arguments);
    EXPECT_EQ(result.exitCode, 2) << arguments;
    EXPECT_EQ(result.out, "") << arguments;
    EXPECT_NE(result.err.find("is not UTF-8 text"), std::string::npos) << result.err;
  }
  const RunResult batch = Run("--batch", "之 \xff\n");
  // Keyword and byte are counted from 1: the stray byte is the first byte of the second keyword.
  EXPECT_EQ(batch.out, "{\"error\":\"keyword 2 is not UTF-8 text (byte 1)\"}\n");
}

TEST_F(SearchToolTest, BatchWritesBytesThatAreNotUtf8AsReplacementCharacters) {
  // Each bad byte of an echoed argument becomes U+FFFD. The cut-off two-byte sequence also yields
  // two of them.
  const RunResult result = Run("--batch", "--target \xFF\xFE 之\n--range \xE5\x9B 之\n");
  EXPECT_EQ(result.out,
            "{\"error\":\"--target takes full, main or annotations, not \\ufffd\\ufffd\"}\n"
            "{\"error\":\"no contents entry is named \\ufffd\\ufffd\"}\n");
}

TEST_F(SearchToolTest, ADamagedListIsToldOnStandardErrorAfterWhatWasFound) {
  const std::filesystem::path data = scratch_ / "damaged";
  std::filesystem::create_directory(data);
  WriteCollection(data);
  // 學's list starts in a block the postings file does not have.
  const uint32_t id = 0x5B78 - 0x3400;
  std::string header = ReadFileBytes(data / "Index-idx.h");
  // The header's four-byte slot at 4 × id is overwritten with a start the postings file does not
  // reach.
  header.replace(4 * id, 4, std::string("\x00\x01\x00\x00", 4));
  WriteFileBytes(data / "Index-idx.h", header);
  const RunResult result = Run("--data '" + data.string() + "' --or --no-variants 之 學");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out,
            "全部で 3 頁で、3 箇所でした。\n類別\t書名\t巻\t頁\t箇所\n"
            "経部\t論語\t巻一\t1\t1\n経部\t論語\t巻一\t3\t1\n史部\t史記\t巻一\t1\t1\n");
  // The fault is reported after the output and names the postings file. The pages of 之 are still
  // printed, and the run exits 1.
  EXPECT_EQ(result.err, "索引ファイル " + (data / "Index-idx.m").string() +
                            " が壊れています。見つかった頁だけを示しました。\n");
}

TEST_F(SearchToolTest, AVariantTableOfAnotherIndexIsToldOnStandardError) {
  const std::filesystem::path data = scratch_ / "foreign";
  std::filesystem::create_directory(data);
  WriteCollection(data);
  // Replacing the table with one whose first group does not match the index makes the reader
  // refuse it.
  WriteFileBytes(data / "yitizi.txt", "4E00,4E01\n5B78,5B66\n");
  const std::string refused =
      "異体字表 yitizi.txt がこの索引のものではないため、異体字を区別して検索しました。\n" +
      (data / "Index-idx.h").string() + ": its list of variant group 1 does not fit yitizi.txt\n";
  // The table is refused, so 学 and 學 stay distinct, and 学 matches nothing.
  const RunResult search = Run("--data '" + data.string() + "' 学");
  EXPECT_EQ(search.exitCode, 1);
  EXPECT_EQ(search.out, "全部で 0 頁で、0 箇所でした。\n類別\t書名\t巻\t頁\t箇所\n");
  EXPECT_EQ(search.err, refused);
  const RunResult rendered = Run("--data '" + data.string() + "' --render 0 学");
  EXPECT_EQ(rendered.exitCode, 1);
  EXPECT_EQ(rendered.err, refused);
  EXPECT_EQ(rendered.out.find("<b style="), std::string::npos);
  // With --no-variants the table is not consulted, so nothing is reported and the run exits 0.
  const RunResult plain = Run("--data '" + data.string() + "' --no-variants 學");
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(plain.err, "");
}

}  // namespace
}  // namespace quillwen
