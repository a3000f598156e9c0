#pragma once

// Where the hits of a result lie: per top-level category of what the search
// covered and, under each, per book, the pages with hits, the places, the
// characters of the node's text and the places per 10,000 of those characters
// (so that a large book does not win by its size alone). The result list's
// third view ("分布"), its CSV rows and quillwen-search --facets read it.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/panel_model/contents_catalogue.h"
#include "core/panel_model/search_results.h"

namespace quillwen {

// What a node's bar is drawn to, and what "by measure" orders by.
enum class DistributionMeasure : int32_t { kPages = 0, kPlaces = 1, kPerTenThousand = 2 };
enum class DistributionOrder : int32_t { kCollection = 0, kMeasure = 1 };

struct DistributionNode {
  std::u16string name;
  int record = 0;  // its catalogue record; 0 for a node no record made
  int level = 1;   // 1 category, 2 book
  int64_t pages = 0;
  int64_t places = 0;
  // The characters of the node's pages that the search covered; 0 when they
  // are not known.
  int64_t characters = 0;
  size_t collectionIndex = 0;              // its place among its siblings in the collection
  std::vector<DistributionNode> children;  // the books of a category with hits

  // Places per 10,000 characters; 0 without characters.
  double PerTenThousand() const {
    return characters > 0 ? static_cast<double>(places) * 10000.0 / static_cast<double>(characters)
                          : 0.0;
  }
  double Measure(DistributionMeasure measure) const;
};

struct HitDistribution {
  std::vector<DistributionNode> categories;
  int64_t pages = 0;
  int64_t places = 0;
  int64_t characters = 0;
  bool charactersKnown = false;
  DistributionOrder order = DistributionOrder::kCollection;
  DistributionMeasure measure = DistributionMeasure::kPlaces;

  bool Empty() const { return categories.empty(); }
};

// The distribution of `rows` (the rows of a search of `range`, in reading
// order). Every category the range reaches into is listed, with hits or
// without; a book only with hits. A range below the top level shows its
// category (and, inside a book, that book) with the range's numbers: the
// result says nothing of the pages outside it. `charactersBefore[p]` is the
// characters of the page entries before p (CharactersBefore), so that a node's
// are one subtraction whatever its size; an empty span leaves them 0.
HitDistribution BuildDistribution(const ContentsCatalogue& catalogue, const ContentsNodeTag& range,
                                  const ResultRows& rows,
                                  std::span<const uint64_t> charactersBefore);
// The running sums of `charactersPerPage`, one more than it has.
std::vector<uint64_t> CharactersBefore(std::span<const uint32_t> charactersPerPage);

// Orders both levels of `distribution`: the collection's order, or the
// measure's largest first with ties in the collection's order.
void OrderDistribution(HitDistribution& distribution, DistributionOrder order,
                       DistributionMeasure measure);

// The table's fields of a node: level ("類別" or "書名"), category, book,
// pages, places, characters, places per 10,000 characters (two decimals; empty
// without characters). `category` names the node's category.
inline constexpr char16_t kDistributionCategoryLevel[] = u"類別";
inline constexpr char16_t kDistributionBookLevel[] = u"書名";
std::vector<std::u16string> DistributionFields(const DistributionNode& node,
                                               const std::u16string& category,
                                               bool charactersKnown);
std::vector<std::u16string> DistributionHeader();
// Each node in the order shown, a category followed by its books.
void ForEachDistributionRow(
    const HitDistribution& distribution,
    const std::function<void(const DistributionNode& node, const std::u16string& category)>& sink);

// The per-10,000 figure as text: "12.34".
std::u16string PerTenThousandText(double value);

}  // namespace quillwen
