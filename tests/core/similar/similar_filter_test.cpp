// The filtered search for similar passages against aligning every page whole, on a
// collection of random pages with planted copies of passages changed in 10 to
// 30 % of their characters: substituted, inserted and left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/encoding/codeconverter.h"
#include "core/search/index.h"
#include "core/similar/similar_candidates.h"
#include "core/similar/similar_passages.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_collection.h"

namespace quillwen {
namespace {

// 明 and 朙, 月 and 𣍝 are variants; both pairs stand in the alphabet.
constexpr char kVariantTable[] = "660E,6719\n6708,2335D\n";

std::u32string Alphabet() {
  std::u32string letters = U"明朙月𣍝";
  for (char32_t c = 0x4E00; c < 0x4E00 + 120; ++c) letters.push_back(c);
  return letters;
}

// `passage` with about `rate` of its characters changed, one change every few
// characters, each a substitution, an insertion or a character left out.
std::u32string Changed(std::u32string_view passage, double rate, const std::u32string& letters,
                       std::mt19937& random) {
  std::u32string copy;
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::uniform_int_distribution<size_t> letter(0, letters.size() - 1);
  for (const char32_t c : passage) {
    if (chance(random) >= rate) {
      copy.push_back(c);
      continue;
    }
    switch (random() % 3) {
      case 0:
        copy.push_back(letters[letter(random)]);
        break;
      case 1:
        copy.push_back(c);
        copy.push_back(letters[letter(random)]);
        break;
      default:
        break;  // left out
    }
  }
  return copy;
}

struct PlantedCollection {
  std::vector<std::u32string> pages;
  std::vector<std::u32string> passages;
};

PlantedCollection Plant(uint32_t seed) {
  std::mt19937 random(seed);
  const std::u32string letters = Alphabet();
  std::uniform_int_distribution<size_t> letter(0, letters.size() - 1);
  PlantedCollection collection;
  for (int p = 0; p < 48; ++p) {
    std::u32string page;
    const size_t length = 150 + random() % 250;
    for (size_t i = 0; i < length; ++i) page.push_back(letters[letter(random)]);
    collection.pages.push_back(page);
  }
  for (int k = 0; k < 12; ++k) {
    const size_t length = 12 + random() % 50;
    std::u32string passage;
    for (size_t i = 0; i < length; ++i) passage.push_back(letters[letter(random)]);
    // A few copies, each changed apart, at random places of random pages; two
    // on one page now and then.
    const int copies = 2 + static_cast<int>(random() % 4);
    for (int c = 0; c < copies; ++c) {
      const double rate = 0.10 + 0.20 * (static_cast<double>(random() % 1000) / 1000.0);
      std::u32string& page = collection.pages[random() % collection.pages.size()];
      const size_t at = random() % (page.size() + 1);
      page.insert(at, Changed(passage, rate, letters, random));
    }
    collection.passages.push_back(passage);
    // The same passage changed, as a reader would select a copy.
    collection.passages.push_back(Changed(passage, 0.2, letters, random));
  }
  return collection;
}

bool Lists(const std::vector<SimilarPlace>& places, const SimilarPlace& wanted) {
  return std::any_of(places.begin(), places.end(), [&](const SimilarPlace& place) {
    return place.entry == wanted.entry && place.alignment.score == wanted.alignment.score &&
           place.alignment.textStart == wanted.alignment.textStart &&
           place.alignment.textLength == wanted.alignment.textLength;
  });
}

TEST(SimilarFilterTest, FindsWhatAligningEveryPageFinds) {
  size_t exhaustivePlaces = 0;
  size_t listedPlaces = 0;
  size_t passages = 0;
  size_t passagesFound = 0;
  for (const uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const PlantedCollection collection = Plant(seed);
    std::vector<std::u16string> pages;
    for (const std::u32string& page : collection.pages) pages.push_back(EncodeUtf16(page));
    testing::TempDir dir;
    testing::WriteTinyCollection(
        dir.path(), {{1, u"部", {}, 1}, {2, u"書", {}, 1}, {3, u"巻", pages, 1}}, kVariantTable);
    CIndex index;
    ASSERT_TRUE(index.Open(dir.path(), u"Index", ScopeFullText)) << index.LastError();
    for (const std::u32string& passage : collection.passages) {
      for (const bool variants : {true, false}) {
        SimilarRequest request;
        request.passage = passage;
        request.useVariants = variants;
        request.method = SimilarMethod::kExhaustive;
        const std::vector<SimilarPlace> exhaustive = FindSimilarPlaces(index, request);
        request.method = SimilarMethod::kFiltered;
        const std::vector<SimilarPlace> filtered = FindSimilarPlaces(index, request);
        ++passages;
        // A copy changed in more than about a quarter of its characters falls
        // below the threshold; the filter then has nothing to find either.
        if (exhaustive.empty()) {
          EXPECT_TRUE(filtered.empty());
          continue;
        }
        ++passagesFound;
        EXPECT_TRUE(Lists(filtered, exhaustive.front())) << "the best place is never missed";
        for (const SimilarPlace& place : exhaustive) {
          ++exhaustivePlaces;
          if (Lists(filtered, place)) ++listedPlaces;
        }
        // The filter adds nothing the threshold refuses.
        const int threshold = DefaultSimilarThreshold(passage.size());
        for (const SimilarPlace& place : filtered) EXPECT_GE(place.alignment.score, threshold);
      }
    }
  }
  // Most passages have a copy above the threshold, or the test shows little.
  EXPECT_GT(passagesFound, passages / 2);
  const double share = static_cast<double>(listedPlaces) / static_cast<double>(exhaustivePlaces);
  std::printf(
      "similar passages: %zu searches (%zu with places), %zu of %zu exhaustive places listed "
      "(%.1f %%)\n",
      passages, passagesFound, listedPlaces, exhaustivePlaces, 100.0 * share);
  EXPECT_GE(share, 0.95);
}

// A passage character the index does not hold (a query mark) can still align;
// the page filter must not demand it of a page.
TEST(SimilarFilterTest, CharactersTheIndexDoesNotHoldLowerWhatAPageMustShow) {
  testing::TempDir dir;
  testing::WriteTinyCollection(
      dir.path(),
      {{1, u"部", {}, 1}, {2, u"書", {}, 1}, {3, u"巻", {u"甲乙丙丁*?*?*?*?*?戊己庚辛"}, 1}});
  CIndex index;
  ASSERT_TRUE(index.Open(dir.path(), u"Index", ScopeFullText)) << index.LastError();
  SimilarRequest request;
  request.passage = U"丙丁*?*?*?*?*?戊";
  for (const SimilarMethod method : {SimilarMethod::kExhaustive, SimilarMethod::kFiltered}) {
    request.method = method;
    const std::vector<SimilarPlace> places = FindSimilarPlaces(index, request);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].rowScore, 100);
  }
}

TEST(SimilarFilterTest, WindowsCoverBandsThatCanReachTheThreshold) {
  const std::vector<uint32_t> passage = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint32_t> text(40, 99);
  for (size_t i = 0; i < passage.size(); ++i) text[20 + i] = passage[i];
  EXPECT_EQ(CandidateWindows(passage, text, 8), (std::vector<TextWindow>{{20, 28}}));
  // A threshold of 6 lets two gaps in: the window widens by two on each side.
  EXPECT_EQ(CandidateWindows(passage, text, 6), (std::vector<TextWindow>{{18, 30}}));
  EXPECT_TRUE(CandidateWindows(passage, std::vector<uint32_t>(40, 99), 6).empty());
}

}  // namespace
}  // namespace quillwen
