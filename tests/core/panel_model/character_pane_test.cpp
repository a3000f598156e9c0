/*
 * Checks CharacterPaneModel, which looks up each distinct character of a selection in the
 * character dictionary and counts its pages and places with searches of the open index. SetUp
 * writes a tiny collection with one variant group (學, 学) and a dictionary holding only 學. Places
 * lists dictionary paths in order: the first is in an empty directory, so the second is found.
 * Each card's counts must match what a real panel search reports. Notes on damaged lists or an
 * unusable variant table must repeat the search's own words. The tests also cover text and HTML
 * rendering, selection filtering, the twenty-character cap and pane links.
 */
#include "core/panel_model/character_pane.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "core/common/little_endian.h"
#include "core/encoding/codeconverter.h"
#include "core/panel_model/character_pane_text.h"
#include "core/panel_model/search_notes.h"
#include "core/search/character_id.h"
#include "core/writer/character_dictionary_writer.h"
#include "tests/core/panel_model/panel_requests.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_collection.h"

namespace quillwen {
namespace {

using testing::Keywords;
using testing::TempDir;
using testing::TinyEntry;
using testing::WriteFileBytes;
using testing::WriteTinyCollection;

// 學 (5B78) and 学 (5B66) are one variant group; 習 is in none.
const std::vector<TinyEntry> kCollection = {
    {1, u"経部", {}, 1},
    {2, u"論語", {}, 1},
    {3, u"巻一", {u"學而時習之", u"学而學", u"有朋自遠方來"}, 1},
    {1, u"史部", {}, 1},
    {2, u"史記", {}, 1},
    {3, u"巻一", {u"学学之", u"?*"}, 1},
};

// The same entry is written into the dictionary and compared with what the pane reads back, so
// every field set here must survive the round trip.
CharacterEntry StudyEntry() {
  CharacterEntry entry;
  entry.codePoint = 0x5B78;
  entry.radical = 39;
  entry.residualStrokes = 13;
  entry.totalStrokes = 16;
  entry.Field(DictionaryField::kJapaneseOn) = "ガク";
  entry.Field(DictionaryField::kJapaneseKun) = "まなぶ";
  entry.Field(DictionaryField::kMandarin) = "xué";
  entry.Field(DictionaryField::kDefinition) = "learning, knowledge; school";
  return entry;
}

class CharacterPaneTest : public testing::PanelModelTest {
 protected:
  void SetUp() override {
    // The last argument is the variant table: one line holding the group 學, 学.
    WriteTinyCollection(data_.path(), kCollection, "5B78,5B66\n");
    std::array<RadicalForms, kRadicalCount> radicals{};
    // The array is zero-based and radical numbers start at 1, so radical 39 sits at index 38.
    radicals[38] = {U'子', 0};
    std::string error;
    const CharacterEntry entries[] = {StudyEntry()};
    ASSERT_TRUE(WriteCharacterDictionary(dictionary_ / "dictionary.qw", entries, radicals, error))
        << error;
  }
  // Order matters: a damaged file at the first place is used and not passed over.
  std::vector<std::filesystem::path> Places() const {
    return {program_ / "dictionary.qw", dictionary_ / "dictionary.qw"};
  }

  TempDir program_;  // no dictionary beside the program
  TempDir dictionary_;
};

TEST_F(CharacterPaneTest, CountsAreThoseOfAOneCharacterSearchOfTheWholeCollection) {
  auto panel = Make();
  CharacterPaneModel pane(Places());
  ASSERT_TRUE(pane.HasDictionary()) << ToUtf8(pane.DictionaryProblem());
  const CharacterLookup lookup = pane.LookUp(u"學", *panel);
  ASSERT_EQ(lookup.cards.size(), 1u);
  const CharacterCard& card = lookup.cards[0];
  EXPECT_EQ(card.entry, StudyEntry());
  EXPECT_EQ(card.radical.full, U'子');
  // 學 is in "學而時習之" and "学而學", so 2 pages and 2 places. 学 is in "学而學" and twice in "学学之", so 2
  // pages and 3 places.
  EXPECT_EQ(card.occurrences, (OccurrenceCount{2, 2}));
  // Each member on its own, in the group's order.
  EXPECT_EQ(card.variants, (std::vector<VariantMemberCount>{{0x5B78, 2}, {0x5B66, 2}}));
  // Pages holding either member are the two 経部 pages plus "学学之", so 3 pages. Places are 2 + 3 = 5.
  EXPECT_EQ(card.withVariants, (OccurrenceCount{3, 5}));

  // What "この字で検索" then shows, with and without the variant check box.
  panel->Search(Keywords(u"學", SearchMethod::kAnd, false));
  // The card's counts must equal the summary of the search the pane's link starts.
  EXPECT_EQ(panel->Summary(), SummaryText(card.occurrences.pages, card.occurrences.places));
  panel->Search(Keywords(u"學", SearchMethod::kAnd, true));
  EXPECT_EQ(panel->Summary(), SummaryText(card.withVariants->pages, card.withVariants->places));
}

// The counts come from the search's own lists: what the search says of them
// (a damaged list, a variant table it cannot use) is said beside them, with
// the same words.
TEST_F(CharacterPaneTest, WhatTheSearchSaysOfItsListsIsSaidBesideTheCounts) {
  // Where the header of the full text's set keeps the first block of 學's list.
  const auto damageStudyList = [this] {
    std::string block;
    // This overwrites one 4-byte slot, so only 學's list is damaged.
    AppendLE32(block, 0x7FFFFFFF);
    testing::PatchFileBytes(data_ / "Index-idx.h", 4 * size_t{CharacterId(U'學')}, block);
  };
  struct Case {
    const char* label;
    std::function<void()> damage;
    bool damagedList;
    std::u16string notes;  // "$" stands for the variant table note of the open index
  };
  const std::u16string damaged = DamagedIndexMessage(data_ / "Index-idx.m");
  const Case cases[] = {
      {"undamaged", [] {}, false, u""},
      {"damaged list", damageStudyList, true, damaged},
      {"variant table missing", [this] { std::filesystem::remove(data_ / "yitizi.txt"); }, false,
       u"$"},
      {"both",
       [&] {
         damageStudyList();
         std::filesystem::remove(data_ / "yitizi.txt");
       },
       true, damaged + u"\n$"},
  };
  // The untouched files are copied once and restored before each case, so one case's damage never
  // carries into the next.
  const std::filesystem::path pristine = temp_ / "pristine";
  std::filesystem::copy(data_.path(), pristine, std::filesystem::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(data_.path());
    std::filesystem::copy(pristine, data_.path(), std::filesystem::copy_options::recursive);
    c.damage();
    // The panel and pane are made after the damage so that they open the damaged files.
    auto panel = Make();
    CharacterPaneModel pane(Places());
    const CharacterLookup lookup = pane.LookUp(u"學", *panel);
    ASSERT_EQ(lookup.cards.size(), 1u);
    EXPECT_EQ(lookup.cards[0].damagedList, c.damagedList);
    std::u16string notes = c.notes;
    // The variant note depends on the open index, so it is filled in only here.
    if (const size_t at = notes.find(u'$'); at != std::u16string::npos) {
      const std::u16string variants = VariantTableNote(panel->Index());
      ASSERT_FALSE(variants.empty());
      notes.replace(at, 1, variants);
    }
    // A damaged-list note comes first and the variant note follows, separated by a newline.
    EXPECT_EQ(CharacterLookupNotes(lookup, panel->Index()), notes);
    // The search of the character says the same of its list.
    const PanelUpdate searched = panel->Search(Keywords(u"學", SearchMethod::kAnd, false));
    const std::u16string said = searched.message.value_or(u"");
    // The search may return no message, and then "said" is empty.
    EXPECT_EQ(said.find(damaged) != std::u16string::npos, c.damagedList) << ToUtf8(said);
  }
}

TEST_F(CharacterPaneTest, ACharacterWithoutAnEntryShowsWhatIsKnown) {
  auto panel = Make();
  CharacterPaneModel pane(Places());
  // 之 ends "學而時習之" and "学学之": 2 pages, 2 places. It has no variant group, so there is no
  // with-variants count.
  const CharacterLookup lookup = pane.LookUp(u"之", *panel);
  ASSERT_EQ(lookup.cards.size(), 1u);
  const CharacterCard& card = lookup.cards[0];
  EXPECT_EQ(card.entry, std::nullopt);
  EXPECT_EQ(card.entryFault, std::nullopt);
  EXPECT_EQ(card.occurrences, (OccurrenceCount{2, 2}));
  EXPECT_TRUE(card.variants.empty());
  EXPECT_EQ(card.withVariants, std::nullopt);
  EXPECT_EQ(CharacterPaneText(lookup),
            "之\tU+4E4B\nこの字は字典にありません。\n出現\t全文で 2 頁、2 箇所\n\n");
  const std::string html = CharacterPaneHtml(lookup, u"");
  EXPECT_NE(html.find("この字は字典にありません。"), std::string::npos);
  // The search link carries the code point in upper-case hex without "U+".
  EXPECT_NE(html.find("<a href=\"qwsearch:4E4B\">この字で検索</a>"), std::string::npos);
}

TEST_F(CharacterPaneTest, TheTextShowsEveryFieldTheEntryHas) {
  auto panel = Make();
  CharacterPaneModel pane(Places());
  // The radical line takes 子 from the radicals table and 39 and 13 from the entry. The variant
  // line gives each member with its page count.
  EXPECT_EQ(CharacterPaneText(pane.LookUp(u"學", *panel)),
            "學\tU+5B78\n"
            "部首\t子（39）＋13画\n"
            "総画数\t16\n"
            "音読み\tガク\n"
            "訓読み\tまなぶ\n"
            "ピンイン\txué\n"
            "英語\tlearning, knowledge; school\n"
            "異体字\t學 2 頁 学 2 頁\n"
            "出現\t全文で 2 頁、2 箇所\n"
            "異体字を含めて\t3 頁、5 箇所\n\n");
  const std::string html = CharacterPaneHtml(pane.LookUp(u"學", *panel), u"");
  // The other member links to its own entry; the character itself does not.
  EXPECT_NE(html.find("<a href=\"qwchar:5B66\">学</a>"), std::string::npos);
  // The other member's link has to be present, and this checks that the character does not link to
  // itself.
  EXPECT_EQ(html.find("qwchar:5B78"), std::string::npos);
}

TEST_F(CharacterPaneTest, WildcardsAndUnknownCharactersAreFoundNowhere) {
  auto panel = Make();
  CharacterPaneModel pane(Places());
  // "?" and "*" stand in the page "?*" yet count nothing. "？" is full-width, and 鼉 occurs nowhere.
  for (const char16_t* selection : {u"?", u"*", u"？", u"鼉"}) {
    const CharacterLookup lookup = pane.LookUp(selection, *panel);
    ASSERT_EQ(lookup.cards.size(), 1u) << ToUtf8(selection);
    EXPECT_EQ(lookup.cards[0].occurrences, OccurrenceCount{}) << ToUtf8(selection);
  }
}

TEST_F(CharacterPaneTest, AMissingDictionarySaysWhereItLooked) {
  auto panel = Make();
  // Neither place exists. The message lists each place's directory, not the full file path.
  CharacterPaneModel pane({program_ / "dictionary.qw", program_ / "share" / "dictionary.qw"});
  EXPECT_FALSE(pane.HasDictionary());
  EXPECT_EQ(pane.DictionaryProblem(),
            u"字典ファイル dictionary.qw が見つかりません。探した場所：\n  " +
                Utf8ToUtf16(program_.path().string()) + u"\n  " +
                Utf8ToUtf16((program_ / "share").string()));
  // The counts are still there.
  const CharacterLookup lookup = pane.LookUp(u"學", *panel);
  ASSERT_EQ(lookup.cards.size(), 1u);
  EXPECT_EQ(lookup.cards[0].entry, std::nullopt);
  EXPECT_EQ(lookup.cards[0].occurrences, (OccurrenceCount{2, 2}));
}

TEST_F(CharacterPaneTest, ADamagedDictionaryIsNamedWithItsFault) {
  // The file starts like a dictionary but is too short for a header. The valid dictionary at the
  // second place is never tried, and the fault text comes from the reader.
  WriteFileBytes(program_ / "dictionary.qw", "QWDICT01 but cut short");
  CharacterPaneModel pane(Places());  // the first place found is the one used
  EXPECT_FALSE(pane.HasDictionary());
  EXPECT_EQ(pane.DictionaryProblem(), u"字典ファイルを読めません：" +
                                          Utf8ToUtf16((program_ / "dictionary.qw").string()) +
                                          u": shorter than a dictionary's header");
}

// Characters are kept once, in order of first appearance, and white space including U+FEFF is
// dropped. Marks are dropped when other characters are selected with them, but kept when the
// selection is marks alone.
TEST(PaneCharactersTest, EachCharacterOnceWithoutWhiteSpace) {
  const struct {
    const char16_t* selection;
    const char32_t* characters;
  } cases[] = {
      {u"明", U"明"},
      {u"學而 時\u3000習\n之", U"學而時習之"},
      {u"學學而學", U"學而"},
      {u"\U00020009鼉", U"\U00020009鼉"},  // a surrogate pair is one character
      {u"\uFEFF\t ", U""},
      // Marks selected with a character are passed over...
      {u"“鄭", U"鄭"},
      {u"子曰：「學而」，", U"子曰學而"},
      {u"…乎？", U"乎"},
      // ... but a mark selected alone is looked up.
      {u"“", U"“"},
      {u"，。", U"，。"},
  };
  for (const auto& c : cases) EXPECT_EQ(PaneCharacters(c.selection), c.characters);
}

// The search button is offered only for a character the index holds: a
// search for any other ends in an error, not in pages.
TEST_F(CharacterPaneTest, TheSearchButtonIsOfferedForIndexedCharactersOnly) {
  auto panel = Make();
  CharacterPaneModel pane(Places());
  const struct {
    const char16_t* selection;
    bool offered;
  } cases[] = {{u"之", true}, {u"鼉", true}, {u"“", false}, {u"。", false}, {u"?", false}};
  for (const auto& c : cases) {
    const CharacterLookup lookup = pane.LookUp(c.selection, *panel);
    ASSERT_EQ(lookup.cards.size(), 1u) << ToUtf8(c.selection);
    EXPECT_EQ(lookup.cards[0].indexed, c.offered) << ToUtf8(c.selection);
    const std::string html = CharacterPaneHtml(lookup, u"");
    EXPECT_EQ(html.find("この字で検索") != std::string::npos, c.offered) << ToUtf8(c.selection);
    EXPECT_EQ(html.find("qwsearch:") != std::string::npos, c.offered) << ToUtf8(c.selection);
  }
}

TEST_F(CharacterPaneTest, AtMostTwentyCharactersAreLookedUp) {
  auto panel = Make();
  CharacterPaneModel pane(Places());
  // There are 24 characters. The first twenty, ending with 丁, are looked up and the last four are
  // counted as left out.
  const CharacterLookup lookup =
      pane.LookUp(u"一二三四五六七八九十百千萬億兆京甲乙丙丁戊己庚辛", *panel);
  EXPECT_EQ(lookup.cards.size(), kMaxPaneCharacters);
  EXPECT_EQ(lookup.leftOut, 4u);
  EXPECT_EQ(lookup.cards.back().codePoint, U'丁');
  EXPECT_NE(CharacterPaneHtml(lookup, u"").find("4 字を省きました"), std::string::npos);
}

// ParsePaneLink refuses a link with no digits, a value above U+10FFFF, trailing characters, a
// sign, another scheme, or too many digits.
TEST(PaneLinkTest, LinksReadBackAndOthersAreRefused) {
  for (const PaneLink link :
       {PaneLink{PaneLinkKind::kSearch, 0x660E}, PaneLink{PaneLinkKind::kLookUp, 0x20009}})
    EXPECT_EQ(ParsePaneLink(PaneLinkTarget(link)), link);
  EXPECT_EQ(PaneLinkTarget({PaneLinkKind::kLookUp, 0x5B66}), "qwchar:5B66");
  for (const char* other : {"qwchar:", "qwchar:110000", "qwchar:5B66x", "qwsearch:-1",
                            "http://example.org/", "qwchar:FFFFFFFFFF"})
    EXPECT_EQ(ParsePaneLink(other), std::nullopt) << other;
}

}  // namespace
}  // namespace quillwen
