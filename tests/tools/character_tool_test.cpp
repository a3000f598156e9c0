// quillwen-search --char: the character dictionary's entries, with the counts
// of a small collection, as the program prints them.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_collection.h"

namespace quillwen {
namespace {

using testing::ProgramRun;
using testing::TempDir;
using testing::WriteFileBytes;

// The entry of 學 in the dictionary the build made from Unihan.
constexpr char kStudyEntry[] =
    "學\tU+5B78\n"
    "部首\t子（39）＋13画\n"
    "総画数\t16\n"
    "音読み\tガク\n"
    "訓読み\tまなぶ\n"
    "ピンイン\txué\n"
    "広東語\thok6\n"
    "朝鮮語\t학\n"
    "ベトナム語\thọc\n"
    "中古音\t*hak\n"
    "英語\tlearning, knowledge; school\n";

// Each test gets a fresh data folder holding a tiny collection with two categories, and a separate
// scratch folder that serves as the working directory for the tool.
class CharacterToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variant line joins U+5B78 學 and U+5B66 学. 學 is on two pages once each, and 学 is twice on
    // one page, which gives the counts the tests expect.
    testing::WriteTinyCollection(
        data_.path(),
        {{1, u"経部", {}, 1},
         {2, u"論語", {}, 1},
         {3, u"巻一", {u"學而時習之", u"不亦說乎", u"有朋自遠方來之学学"}, 1},
         {1, u"史部", {}, 1},
         {2, u"史記", {}, 1},
         {3, u"巻一", {u"之學"}, 1}},
        "5B78,5B66\n");
  }

  // The command is one shell line, so the tests below may quote arguments and use command
  // substitution in them.
  ProgramRun Run(const std::string& arguments, const std::string& tool = QUILLWEN_SEARCH_TOOL) {
    return testing::RunProgram(tool + " --data '" + data_.path().string() + "' " + arguments,
                               scratch_.path());
  }

  TempDir data_;
  TempDir scratch_;
};

TEST_F(CharacterToolTest, PrintsTheEntryWithItsVariantsAndCounts) {
  const ProgramRun result = Run("--char 學");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // 學 gives 2 pages and 2 places. Adding 学's page, with its 2 places, gives 3 pages and 4 places.
  EXPECT_EQ(result.out, std::string(kStudyEntry) +
                            "異体字\t學 2 頁 学 1 頁\n"
                            "出現\t全文で 2 頁、2 箇所\n"
                            "異体字を含めて\t3 頁、4 箇所\n\n");
  EXPECT_EQ(result.err, "");
  // Counted in the part of the pages that --target names: here annotations, none.
  EXPECT_NE(Run("--target annotations --char 學").out.find("出現\t注釈で 0 頁、0 箇所\n"),
            std::string::npos);
}

TEST_F(CharacterToolTest, PrintsJson) {
  // Two characters in one argument are looked up in turn. 鼉 is not in the collection, so its
  // counts are 0 and its variant list is empty.
  const ProgramRun result = Run("--json --char '學 鼉'");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  for (const char* part : {
           "{\"target\":\"full\",\"characters\":[{\"character\":\"學\",\"codePoint\":\"U+5B78\","
           "\"inDictionary\":true,\"radical\":39,\"radicalCharacter\":\"子\","
           "\"simplifiedRadical\":false,\"residualStrokes\":13,\"totalStrokes\":16,",
           "\"readings\":{\"on\":[\"ガク\"],\"kun\":[\"まなぶ\"],\"mandarin\":[\"xué\"],",
           "\"definition\":\"learning, knowledge; school\",\"pages\":2,\"places\":2,"
           "\"variants\":[{\"character\":\"學\",\"codePoint\":\"U+5B78\",\"pages\":2},"
           "{\"character\":\"学\",\"codePoint\":\"U+5B66\",\"pages\":1}],"
           "\"withVariants\":{\"pages\":3,\"places\":4}}",
           "{\"character\":\"鼉\",\"codePoint\":\"U+9F09\",\"inDictionary\":true,",
           "\"on\":[\"タ\",\"ダ\",\"タン\",\"ダン\",\"セン\",\"ゼン\"],\"kun\":[\"わに\"],",
           "\"pages\":0,\"places\":0,\"variants\":[]}],\"leftOut\":0}\n",
       })
    EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
}

TEST_F(CharacterToolTest, ACharacterWithoutAnEntrySaysSo) {
  // U+E000 is a private use character: no dictionary knows it.
  const ProgramRun result = Run("--char \"$(printf '\\356\\200\\200')\"");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "\xee\x80\x80\tU+E000\nこの字は字典にありません。\n出現\t全文で 0 頁、0 箇所\n\n");
}

TEST_F(CharacterToolTest, NoCharactersIsAUsageError) {
  // A missing argument and an argument of only white space both count as no characters and exit
  // with 2.
  for (const char* arguments : {"--char", "--char ' '"}) {
    const ProgramRun result = Run(arguments);
    EXPECT_EQ(result.exitCode, 2) << arguments;
    EXPECT_NE(result.err.find("--char takes CHARACTERS"), std::string::npos) << result.err;
  }
}

// The program copied where no dictionary lies beside it, nor in ../share/quillwen.
TEST_F(CharacterToolTest, AMissingOrDamagedDictionaryIsToldAndTheCountsStillPrinted) {
  // The copied program's own folder and the share/quillwen folder beside it both lack
  // dictionary.qw, so both appear in the list of places searched.
  const std::filesystem::path bin = scratch_ / "elsewhere" / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::copy_file(QUILLWEN_SEARCH_TOOL, bin / "quillwen-search");
  const std::string tool = (bin / "quillwen-search").string();
  const ProgramRun missing = Run("--char 學", tool);
  EXPECT_EQ(missing.exitCode, 1);
  // Only the first two lines are compared, the heading and the notice. The counts after them are
  // checked separately, since they still print despite the exit code of 1.
  EXPECT_EQ(missing.out.substr(0, missing.out.find('\n', missing.out.find('\n') + 1) + 1),
            "學\tU+5B78\nこの字は字典にありません。\n");
  EXPECT_NE(missing.out.find("出現\t全文で 2 頁、2 箇所\n"), std::string::npos) << missing.out;
  EXPECT_EQ(missing.err, "字典ファイル dictionary.qw が見つかりません。探した場所：\n  " +
                             bin.string() + "\n  " +
                             (scratch_ / "elsewhere" / "share" / "quillwen").string() + "\n");

  // An eight-byte file is found but is shorter than a header, so the error changes from not found
  // to unreadable.
  WriteFileBytes(bin / "dictionary.qw", "QWDICT01");
  const ProgramRun damaged = Run("--char 學", tool);
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_EQ(damaged.err, "字典ファイルを読めません：" + (bin / "dictionary.qw").string() +
                             ": shorter than a dictionary's header\n");
}

}  // namespace
}  // namespace quillwen
