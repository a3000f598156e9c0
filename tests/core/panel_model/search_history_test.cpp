// The search history: latest first, each search once, thirty at most, and kept
// as text that a damaged setting cannot turn into a wrong search.

#include "core/panel_model/search_history.h"

#include <gtest/gtest.h>

#include <string>

#include "core/encoding/codeconverter.h"

namespace quillwen {
namespace {

SearchHistoryEntry Entry(std::u16string keywords, SearchMethod method = SearchMethod::kAnd,
                         uint32_t distance = kDefaultNearDistance) {
  SearchHistoryEntry entry;
  entry.keywords = std::move(keywords);
  entry.method = method;
  entry.nearDistance = distance;
  return entry;
}

TEST(SearchHistoryTest, LatestFirstEachOnceAndThirtyAtMost) {
  SearchHistory history;
  history.Add(Entry(u"明月"));
  history.Add(Entry(u"明月 清風", SearchMethod::kNear, 5));
  history.Add(Entry(u"明月"));
  // The same keywords with another method are another search.
  history.Add(Entry(u"明月", SearchMethod::kOr));
  // White space alone is no search; a tab becomes a space.
  history.Add(Entry(u" \u3000"));
  history.Add(Entry(u"之\t乎"));
  ASSERT_EQ(history.Entries().size(), 4u);
  EXPECT_EQ(history.Entries()[0], Entry(u"之 乎"));
  EXPECT_EQ(history.Entries()[1], Entry(u"明月", SearchMethod::kOr));
  EXPECT_EQ(history.Entries()[2], Entry(u"明月"));
  EXPECT_EQ(history.Entries()[3], Entry(u"明月 清風", SearchMethod::kNear, 5));
  for (int i = 0; i < 40; ++i) history.Add(Entry(Utf8ToUtf16(std::to_string(i))));
  ASSERT_EQ(history.Entries().size(), kSearchHistoryLength);
  EXPECT_EQ(history.Entries().front().keywords, u"39");
  EXPECT_EQ(history.Entries().back().keywords, u"10");
}

TEST(SearchHistoryTest, TextKeepsEveryFieldAndPassesOverDamagedLines) {
  SearchHistory history;
  SearchHistoryEntry annotations = Entry(u"注 -疏");
  annotations.target = SearchTarget::kAnnotations;
  annotations.variants = false;
  history.Add(annotations);
  history.Add(Entry(u"明月 清風", SearchMethod::kNear, 300));
  const SearchHistory read = SearchHistory::FromText(history.Text());
  EXPECT_EQ(read.Entries(), history.Entries());
  const std::u16string damaged =
      u"9\t0\t1\t10\t甲\n"   // no such method
      u"0\t0\t1\t0\t乙\n"    // no distance of 0
      u"0\t0\t1\t10\n"       // no keywords
      u"0\t0\t1\t301\t丙\n"  // too far
      u"x\n\n" +
      history.Text();
  EXPECT_EQ(SearchHistory::FromText(damaged).Entries(), history.Entries());
}

TEST(SearchHistoryTest, LabelsNameTheSearchAsTheTabDoes) {
  SearchHistoryEntry entry = Entry(u"明月 清風", SearchMethod::kNear, 10);
  EXPECT_EQ(HistoryLabel(entry), u"明月 清風　〔近接10字・全文・異体字〕");
  entry.method = SearchMethod::kOr;
  entry.target = SearchTarget::kMainText;
  entry.variants = false;
  EXPECT_EQ(HistoryLabel(entry), u"明月 清風　〔or・正文〕");
}

}  // namespace
}  // namespace quillwen
