// Excluded terms and near searches: a table of small cases, and random
// collections against a plain reading of the page texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/encoding/codeconverter.h"
#include "core/search/character_id.h"
#include "core/search/code_points.h"
#include "core/search/index.h"
#include "core/search/query.h"
#include "core/search/variants.h"
#include "tests/core/search/search_fixture.h"
#include "tests/support/temp_dir.h"

namespace quillwen {
namespace {

using testing::TempDir;
using testing::WriteCollection;

struct Found {
  std::vector<uint32_t> pages;
  std::vector<uint32_t> placeCounts;
  bool operator==(const Found&) const = default;
};

Found SearchOf(const CIndex& index, std::u16string_view keywords, SearchRule rule, bool variants) {
  const std::optional<Query> query = ParseQuery(keywords);
  if (!query) return {};
  const SearchResult result = index.Search(*query, rule, variants);
  return {result.pages, result.placeCounts};
}

std::string Describe(const Found& found) {
  std::string out = "pages";
  for (const uint32_t page : found.pages) out += " " + std::to_string(page);
  out += ", places";
  for (const uint32_t count : found.placeCounts) out += " " + std::to_string(count);
  return out;
}

// Positions are the characters' offsets on each page (no blocks).
const std::vector<std::u16string> kPages = {
    u"明月清風",                        // 0
    u"清風明月光",                      // 1
    u"明月光照",                        // 2
    u"明月。。。。。。。。。。。清風",  // 3: eleven positions between
    u"明明明",                          // 4
    u"明月甲乙丙清風甲明月",            // 5
    u"朙月清風",                        // 6: 朙 is a variant of 明
    u"清風徐來",                        // 7
};
constexpr char kVariantTable[] = "660E,6719\n";

TEST(NearExclusionTest, TableOfQueries) {
  TempDir dir;
  WriteCollection(dir.path(), kPages, kVariantTable);
  CIndex index;
  ASSERT_TRUE(index.Open(dir.path(), u"Index", ScopeFullText)) << index.LastError();
  const SearchMethod kAnd = SearchMethod::kAnd;
  const SearchMethod kOr = SearchMethod::kOr;
  const SearchMethod kNear = SearchMethod::kNear;
  // clang-format off
  const struct {
    const char16_t* keywords;
    SearchRule rule;
    bool variants;
    Found found;
  } cases[] = {
      // Exclusion keeps the counts of the other terms.
      {u"明月 -明月光", kAnd, false, {{0, 3, 5}, {1, 1, 2}}},
      {u"明月 －明月光", kAnd, true, {{0, 3, 5, 6}, {1, 1, 2, 1}}},
      // Variants count for an excluded term as the option says.
      {u"風 -朙月", kAnd, false, {{0, 1, 3, 5, 7}, {1, 1, 1, 1, 1}}},
      {u"風 -朙月", kAnd, true, {{7}, {1}}},
      // Any excluded term takes its pages out, a gap mark in it too.
      {u"清 光 -照", kOr, false, {{0, 1, 3, 5, 6, 7}, {1, 2, 1, 1, 1, 1}}},
      {u"清 -明*風 -徐", kAnd, false, {{1, 6}, {1, 1}}},
      // An excluded term that occurs nowhere takes nothing out.
      {u"徐 -鳥", kAnd, false, {{7}, {1}}},
      // Excluded terms alone find nothing.
      {u"-明月 -清", kAnd, false, {}},
      // Near, in either order; page 3 has eleven positions between the terms.
      {u"明月 清風", {kNear, 10}, false, {{0, 1, 5}, {1, 1, 2}}},
      {u"明月 清風", {kNear, 11}, false, {{0, 1, 3, 5}, {1, 1, 1, 2}}},
      {u"清風 明月", {kNear, 11}, false, {{0, 1, 3, 5}, {1, 1, 1, 1}}},
      {u"朙月 清風", {kNear, 10}, true, {{0, 1, 5, 6}, {1, 1, 2, 1}}},
      {u"明月 清風 -光", {kNear, 10}, false, {{0, 5}, {1, 2}}},
      // Overlapping occurrences are not near each other.
      {u"明明 明", {kNear, 5}, false, {{4}, {2}}},
      {u"明 明明", {kNear, 5}, false, {{4}, {2}}},
      {u"明明 明明", {kNear, 5}, false, {}},
      // Three terms: both others near one occurrence of the first.
      {u"月 明 風", {kNear, 2}, false, {{0, 1, 5}, {1, 1, 1}}},
      // "?" takes its position in the occurrence.
      {u"明? 風", {kNear, 1}, false, {{0, 1, 5}, {1, 1, 1}}},
      {u"?月 清", {kNear, 1}, false, {{0, 1, 6}, {1, 1, 1}}},
      // A gap mark has no place in a near search.
      {u"明*月 風", {kNear, 10}, false, {}},
      // A near search of one term is that term's search.
      {u"清風", {kNear, 1}, false, {{0, 1, 3, 5, 6, 7}, {1, 1, 1, 1, 1, 1}}},
  };
  // clang-format on
  for (const auto& c : cases) {
    const Found found = SearchOf(index, c.keywords, c.rule, c.variants);
    EXPECT_EQ(found, c.found) << ToUtf8(c.keywords) << " distance " << c.rule.nearDistance
                              << (c.variants ? " (variants)" : "") << ": " << Describe(found);
  }
}

TEST(NearExclusionTest, ParsingSeparatesExcludedTerms) {
  const std::optional<Query> query = ParseQuery(u"明月 -明月光 －清* 風");
  ASSERT_TRUE(query);
  EXPECT_EQ(query->terms, (std::vector<std::u16string>{u"明月*", u"風*"}));
  EXPECT_EQ(query->excludedTerms, (std::vector<std::u16string>{u"明月光*", u"清*"}));
  EXPECT_EQ(query->typedExcludedTerms, (std::vector<std::u16string>{u"明月光", u"清*"}));
  // Excluded terms mark nothing.
  EXPECT_EQ(query->searchedText, u"明月\u3000風");
  // A bare "-", or one inside a term, is a character the index cannot hold,
  // left out as any other; a bare "－" is an ordinary term.
  const std::optional<Query> bare = ParseQuery(u"明 -");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->terms, (std::vector<std::u16string>{u"明*", u"-*"}));
  EXPECT_TRUE(bare->excludedTerms.empty());
  EXPECT_EQ(bare->skipped, std::vector<std::u16string>{u"-"});
  const std::optional<Query> inside = ParseQuery(u"明-月");
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->searchedText, u"明月");
  EXPECT_TRUE(inside->excludedTerms.empty());
  EXPECT_EQ(ParseQuery(u"明 －")->terms.size(), 2u);
  EXPECT_EQ(CountTerms(u"明 -月 -風"), 3);
}

// The plain reading: where each term without gap marks stands, from the texts.
struct Occurrence {
  int64_t start;
  int64_t end;
};

class PlainReader {
 public:
  PlainReader(const std::vector<std::u32string>& pages, const VariantTable* variants)
      : pages_(pages), variants_(variants) {}

  std::vector<Occurrence> Occurrences(std::u16string_view term, uint32_t page) const {
    std::vector<std::pair<int64_t, char32_t>> looked;
    int64_t positions = 0;
    for (const char32_t c : ToCodePoints(term)) {
      if (c == U'?' || c == U'\uFF1F') {
        ++positions;
      } else if (CharacterId(c) >= 0) {
        looked.emplace_back(positions++, c);
      }
    }
    std::vector<Occurrence> found;
    if (looked.empty()) return found;
    const std::u32string& text = pages_[page];
    const auto size = static_cast<int64_t>(text.size());
    for (int64_t d = -positions; d < size; ++d) {
      bool occurs = true;
      for (const auto& [q, c] : looked)
        occurs = occurs && d + q >= 0 && d + q < size && Same(c, text[d + q]);
      if (occurs) found.push_back({d, d + positions - 1});
    }
    return found;
  }

  Found Near(const std::vector<std::u16string>& terms, uint32_t distance,
             const std::vector<std::u16string>& excluded) const {
    Found found;
    for (uint32_t page = 0; page < pages_.size(); ++page) {
      if (Excluded(excluded, page)) continue;
      std::vector<std::vector<Occurrence>> occurrences;
      for (const std::u16string& term : terms) occurrences.push_back(Occurrences(term, page));
      uint32_t places = 0;
      for (const Occurrence& first : occurrences[0]) {
        bool near = true;
        for (size_t t = 1; t < terms.size() && near; ++t) {
          near = false;
          for (const Occurrence& other : occurrences[t]) {
            near = (other.start > first.end && other.start - first.end - 1 <= distance) ||
                   (first.start > other.end && first.start - other.end - 1 <= distance);
            if (near) break;
          }
        }
        places += near ? 1 : 0;
      }
      if (places > 0) {
        found.pages.push_back(page);
        found.placeCounts.push_back(places);
      }
    }
    return found;
  }

  bool Excluded(const std::vector<std::u16string>& excluded, uint32_t page) const {
    return std::any_of(excluded.begin(), excluded.end(), [&](const std::u16string& term) {
      return !Occurrences(term, page).empty();
    });
  }

 private:
  bool Same(char32_t queried, char32_t inText) const {
    return testing::MatchesInText(variants_, queried, inText);
  }

  const std::vector<std::u32string>& pages_;
  const VariantTable* variants_;
};

// 乙 and 丁 are variants of each other; 。 has no identifier.
constexpr char32_t kCharacters[] = {U'甲', U'乙', U'丙', U'丁'};
constexpr char kRandomVariants[] = "4E59,4E01\n";

std::u16string RandomTerm(std::mt19937& random) {
  static const char16_t kPieces[] = {u'甲', u'乙', u'丙', u'丁', u'甲', u'?', u'。'};
  std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
  const size_t length = std::uniform_int_distribution<size_t>(1, 3)(random);
  std::u16string term;
  for (size_t i = 0; i < length; ++i) term.push_back(kPieces[piece(random)]);
  return term;
}

TEST(NearExclusionTest, AgreesWithThePlainReading) {
  int compared = 0;
  for (int seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(static_cast<uint32_t>(seed));
    std::vector<std::u32string> pages;
    std::vector<std::u16string> texts;
    // Every fifth collection has lists long enough for page maps, through which
    // the pages every list has are found first.
    const bool longLists = seed % 5 == 0;
    const int pageCount = longLists ? 16 : std::uniform_int_distribution<int>(1, 12)(random);
    for (int p = 0; p < pageCount; ++p) {
      const size_t length = longLists ? std::uniform_int_distribution<size_t>(4000, 6000)(random)
                                      : std::uniform_int_distribution<size_t>(0, 60)(random);
      std::u32string text;
      for (size_t i = 0; i < length; ++i) {
        const int c = std::uniform_int_distribution<int>(0, 6)(random);
        text.push_back(c < 4 ? kCharacters[c] : U'。');
      }
      pages.push_back(text);
      texts.push_back(EncodeUtf16(text));
    }
    TempDir dir;
    WriteCollection(dir.path(), texts, kRandomVariants,
                    {.shuffleSeed = static_cast<uint32_t>(seed % 3)});
    CIndex index;
    ASSERT_TRUE(index.Open(dir.path(), u"Index", ScopeFullText)) << index.LastError();
    if (longLists) {
      const IndexTables tables = index.Tables();
      const TermLookup lookup{static_cast<uint32_t>(CharacterId(U'甲'))};
      ASSERT_TRUE(LookupDirectory(lookup, tables)->pageMap);
    }
    VariantTable table;
    table.Parse(kRandomVariants);
    const int queries = longLists ? 10 : 40;
    for (int q = 0; q < queries; ++q) {
      std::vector<std::u16string> terms;
      std::vector<std::u16string> excluded;
      std::u16string keywords;
      const int termCount = std::uniform_int_distribution<int>(2, 3)(random);
      for (int t = 0; t < termCount; ++t) {
        terms.push_back(RandomTerm(random));
        keywords += terms.back() + u" ";
      }
      if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
        excluded.push_back(RandomTerm(random));
        keywords += u"-" + excluded.back();
      }
      const auto distance = std::uniform_int_distribution<uint32_t>(1, 12)(random);
      for (const bool variants : {false, true}) {
        const Found expected =
            PlainReader(pages, variants ? &table : nullptr).Near(terms, distance, excluded);
        const Found found = SearchOf(index, keywords, {SearchMethod::kNear, distance}, variants);
        compared += found.pages.empty() ? 0 : 1;
        ASSERT_EQ(found, expected)
            << "collection " << seed << ", " << ToUtf8(keywords) << " distance " << distance
            << (variants ? " (variants)" : "") << "\n  expected " << Describe(expected)
            << "\n  found    " << Describe(found);
      }
    }
  }
  // Most queries find something: the comparison is not one of empty results.
  EXPECT_GT(compared, 600);
}

}  // namespace
}  // namespace quillwen
