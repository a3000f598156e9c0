/*
 * Chooses the comparison's queries from the pages' texts. Ideographs are ranked by the pages they
 * stand on and n-grams by occurrences on sampled pages; these ranks, beside typed phrases, give
 * the query classes: common and rare characters, phrases, "and" and "or" pairs, exclusions, near
 * searches and wildcards. addRule drops a repeated class and keywords and sets the wildcard and
 * trigramTerms flags that QueryCase::AskedOf reads. Keywords renders a case as typed, for both the
 * duplicate check and printing.
 */
#include "bench/compare/query_choice.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "bench/compare/indexed_text.h"
#include "core/encoding/codeconverter.h"
#include "core/search/code_points.h"

namespace quillwen::bench {
namespace {

std::u16string Text(const std::u32string& characters) { return EncodeUtf16(characters); }

// The ideographs' page counts, most common first.
std::vector<std::pair<uint32_t, char32_t>> CharactersByPages(
    const std::vector<std::u32string>& pages) {
  // The last page is stored plus one so that the map's default zero means "on no page yet" even
  // for page 0; each page counts a character once.
  std::unordered_map<char32_t, std::pair<uint32_t, uint32_t>> seen;  // last page + 1, pages
  for (uint32_t page = 0; page < pages.size(); ++page) {
    for (const char32_t c : pages[page]) {
      if (!IsIdeograph(c)) continue;
      auto& [last, count] = seen[c];
      if (last != page + 1) {
        last = page + 1;
        ++count;
      }
    }
  }
  std::vector<std::pair<uint32_t, char32_t>> ranked;
  for (const auto& [c, counts] : seen) ranked.emplace_back(counts.second, c);
  // Ties go to the lower code point, so the order does not depend on the unordered map's
  // iteration.
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  return ranked;
}

// The n-grams of ideographs inside one block, most frequent first, counted on
// every `stride`-th page.
std::vector<std::u32string> NgramsByFrequency(const std::vector<std::u32string>& pages, size_t n,
                                              uint32_t stride) {
  std::map<std::u32string, uint32_t> counts;
  // Counts occurrences, not pages, only on pages 0, stride, 2 × stride and so on; a window holding
  // any non-ideograph is skipped.
  for (uint32_t page = 0; page < pages.size(); page += stride) {
    const std::u32string& text = pages[page];
    for (size_t at = 0; at + n <= text.size(); ++at) {
      bool indexed = true;
      for (size_t i = 0; i < n && indexed; ++i) indexed = IsIdeograph(text[at + i]);
      if (indexed) ++counts[text.substr(at, n)];
    }
  }
  std::vector<std::pair<uint32_t, std::u32string>> ranked;
  for (auto& [gram, count] : counts) ranked.emplace_back(count, gram);
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<std::u32string> grams;
  for (auto& [count, gram] : ranked) grams.push_back(std::move(gram));
  return grams;
}

}  // namespace

std::string Keywords(const QueryCase& query) {
  std::u16string joined;
  // Built once, put between each pair of terms of a near query.
  const std::u16string near = u" NEAR/" + Utf8ToUtf16(std::to_string(query.nearDistance)) + u" ";
  for (const std::u16string& term : query.terms) {
    if (!joined.empty()) {
      joined += query.method == SearchMethod::kAnd  ? u" "
                : query.method == SearchMethod::kOr ? u" | "
                                                    : near;
    }
    joined += term;
  }
  for (const std::u16string& term : query.excluded) joined += u" -" + term;
  return ToUtf8(joined);
}

std::vector<QueryCase> ChooseQueries(const std::vector<std::u32string>& pages) {
  std::vector<QueryCase> queries;
  std::set<std::string> chosenRules;
  const auto addRule = [&](const char* queryClass, std::vector<std::u16string> terms,
                           SearchMethod method, uint32_t nearDistance,
                           std::vector<std::u16string> excluded) {
    QueryCase query;
    query.queryClass = queryClass;
    query.terms = std::move(terms);
    query.method = method;
    query.nearDistance = nearDistance;
    query.excluded = std::move(excluded);
    // A frequent one may also be typed.
    if (!chosenRules.insert(queryClass + Keywords(query)).second) return;
    // Only the first term is looked at: each wildcard query chosen below has one term.
    query.wildcard = query.terms.front().find_first_of(u"?*") != std::u16string::npos;
    // Lets FTS5's NEAR answer a near query, through QueryCase::AskedOf.
    query.trigramTerms = std::all_of(query.terms.begin(), query.terms.end(), [](const auto& term) {
      return ToCodePoints(term).size() >= 3;
    });
    queries.push_back(std::move(query));
  };
  const auto add = [&](const char* queryClass, std::vector<std::u16string> terms,
                       SearchMethod method = SearchMethod::kAnd) {
    addRule(queryClass, std::move(terms), method, kDefaultNearDistance, {});
  };
  const auto characters = CharactersByPages(pages);
  for (size_t rank = 0; rank < 4 && rank < characters.size(); ++rank)
    add("very common character", {Text({characters[rank].second})});
  // Rare: on about ten pages each.
  size_t rare = 0;
  for (const auto& [count, c] : characters) {
    // Takes the first four characters, in rank order, that stand on 8 to 12 pages.
    if (count >= 8 && count <= 12 && rare < 4) {
      add("rare character", {Text({c})});
      ++rare;
    }
  }
  const auto bigrams = NgramsByFrequency(pages, 2, 4);
  const auto trigrams = NgramsByFrequency(pages, 3, 8);
  const auto fourgrams = NgramsByFrequency(pages, 4, 8);
  // Without grams of each length only the character queries are returned, as `at` below needs a
  // non-empty list.
  if (bigrams.empty() || trigrams.empty() || fourgrams.empty()) return queries;
  const auto at = [](const std::vector<std::u32string>& grams, size_t rank) {
    // A rank past the end takes the last gram: with 500 bigrams, ranks 999 and 499 give the same
    // phrase, and the duplicate is then dropped.
    return Text(grams[std::min(rank, grams.size() - 1)]);
  };
  for (const std::u16string phrase : {u"明月", u"春風", u"白雲", u"白云"})
    add("two-character phrase", {phrase});
  for (const size_t rank : {0, 9, 99, 999}) add("two-character phrase", {at(bigrams, rank)});
  add("three/four-character phrase", {u"不知何處"});
  for (const size_t rank : {0, 9, 99, 999})
    add("three/four-character phrase", {at(trigrams, rank)});
  for (const size_t rank : {0, 9, 99}) add("three/four-character phrase", {at(fourgrams, rank)});
  // Each pair serves for both "and" and "or".
  const std::vector<std::pair<std::u16string, std::u16string>> pairs = {
      {u"明月", u"春風"},
      {at(bigrams, 4), at(bigrams, 19)},
      {at(bigrams, 49), at(bigrams, 199)},
      {at(bigrams, 9), at(bigrams, 99)}};
  for (const auto& [first, second] : pairs)
    add("\"and\" of two phrases", {first, second}, SearchMethod::kAnd);
  for (const auto& [first, second] : pairs)
    add("\"or\" of two phrases", {first, second}, SearchMethod::kOr);
  // Exclusion: a phrase without a longer one that holds it, a common
  // character without another.
  addRule("exclusion", {u"明月"}, SearchMethod::kAnd, kDefaultNearDistance, {u"明月光"});
  addRule("exclusion", {u"之"}, SearchMethod::kAnd, kDefaultNearDistance, {u"也"});
  addRule("exclusion", {at(bigrams, 9)}, SearchMethod::kAnd, kDefaultNearDistance,
          {at(bigrams, 19), at(trigrams, 9)});
  // Near: phrases a few characters apart or in one stanza, common characters,
  // and phrases of three characters (two lines' beginnings), which FTS5's NEAR
  // can answer too.
  addRule("near", {u"明月", u"清風"}, SearchMethod::kNear, 10, {});
  addRule("near", {u"明月", u"清風"}, SearchMethod::kNear, 300, {});
  addRule("near", {u"不", u"人"}, SearchMethod::kNear, 5, {});
  addRule("near", {u"白日依", u"黃河入"}, SearchMethod::kNear, 10, {});
  addRule("near", {u"國破山", u"城春草"}, SearchMethod::kNear, 10, {});
  // Each chosen trigram keeps its outer characters around the mark: a trigram xyz gives "x?z" for
  // one class and "x*z" for the other.
  for (const char* mark : {"?", "*"}) {
    const std::string queryClass = std::string("wildcard ") + mark;
    for (const size_t rank : {0, 9, 99}) {
      const std::u32string gram = trigrams[std::min(rank, trigrams.size() - 1)];
      add(queryClass.c_str(), {Text({gram[0]}) + Utf8ToUtf16(mark) + Text({gram[2]})});
    }
  }
  return queries;
}

}  // namespace quillwen::bench
