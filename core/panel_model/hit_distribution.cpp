/*
 * Builds the table of where a result's hits fall, per top-level category and the books under it,
 * and orders it and turns it into text rows. BuildDistribution picks the category and books to
 * show from the searched range's level and turns each node's covered span into a 0-based page
 * interval, clipped to the range below the top level. A Counter then reads the result rows' sorted
 * pages and place counts in place to fill each node. Categories add into the totals, and books
 * with no hit pages are dropped. OrderDistribution sorts both levels, and ForEachDistributionRow
 * with DistributionFields flattens them into table rows.
 */
#include "core/panel_model/hit_distribution.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "core/panel_model/decimal_text.h"

namespace quillwen {
namespace {

// 0-based index pages [first, last].
struct PageInterval {
  uint64_t first = 0;
  uint64_t last = 0;
};

// Lowers both ends by one so that the span indexes the same 0-based pages as the rows and
// charactersBefore: a span of 5..9 becomes 4..8.
std::optional<PageInterval> IntervalOf(const ContentsNodeTag& node) {
  const std::optional<PageSpan> span = CoveredSpan(node.docID, node.docNo);
  if (!span) return std::nullopt;
  return PageInterval{uint64_t{span->first} - 1, uint64_t{span->last} - 1};
}

// Either side absent, or the two disjoint, gives nothing: [3,10] and [8,20] give [8,10], while
// [3,5] and [7,9] give nothing.
std::optional<PageInterval> Intersect(std::optional<PageInterval> a,
                                      std::optional<PageInterval> b) {
  if (!a || !b) return std::nullopt;
  const PageInterval both{std::max(a->first, b->first), std::min(a->last, b->last)};
  if (both.first > both.last) return std::nullopt;
  return both;
}

// A node's numbers from the rows, which stand in reading order, so that the
// rows of a node's pages are found by two binary searches and its characters
// by one subtraction. Reads the rows in place: a result of every page of the
// collection is not copied for this.
class Counter {
 public:
  Counter(const ResultRows& rows, std::span<const uint64_t> charactersBefore)
      : pages_(rows.Pages()), counts_(rows.PlaceCounts()), charactersBefore_(charactersBefore) {}

  void Fill(DistributionNode& node, std::optional<PageInterval> interval) const {
    // A node with no interval keeps its zero counts.
    if (!interval) return;
    const auto from = std::lower_bound(pages_.begin(), pages_.end(), interval->first);
    // The rows' pages are ascending, so [a, b) holds exactly the rows inside the interval: pages
    // {1,4,6,9} with interval [3,6] give a=1 and b=3, so 2 pages and the places of those two rows.
    const auto to = std::upper_bound(from, pages_.end(), interval->last);
    const auto a = static_cast<size_t>(from - pages_.begin());
    const auto b = static_cast<size_t>(to - pages_.begin());
    node.pages = static_cast<int64_t>(b - a);
    int64_t places = 0;
    for (size_t i = a; i < b; ++i) places += counts_[i];
    node.places = places;
    if (charactersBefore_.empty()) return;
    // charactersBefore holds one entry more than there are pages, so end is clamped to it: with 10
    // pages, an interval [8,12] reads before[10] - before[8] and never past the table.
    const uint64_t pages = charactersBefore_.size() - 1;
    const uint64_t end = std::min<uint64_t>(interval->last + 1, pages);
    const uint64_t begin = std::min<uint64_t>(interval->first, end);
    node.characters = static_cast<int64_t>(charactersBefore_[end] - charactersBefore_[begin]);
  }

 private:
  std::span<const uint32_t> pages_;
  std::span<const uint32_t> counts_;
  std::span<const uint64_t> charactersBefore_;
};

// A node not found in the top two levels of the tree gets record 0.
DistributionNode MakeNode(const ContentsNodeTag& node, int level, size_t index,
                          const std::unordered_map<const ContentsNodeTag*, int>& records) {
  DistributionNode made;
  made.name = node.name;
  made.level = level;
  made.collectionIndex = index;
  const auto record = records.find(&node);
  made.record = record != records.end() ? record->second : 0;
  return made;
}

// Stable sort; by measure the largest comes first, and equal measures fall back to
// collectionIndex, so ties keep the collection's order. Each level's children are sorted the same
// way by the recursion.
void SortNodes(std::vector<DistributionNode>& nodes, DistributionOrder order,
               DistributionMeasure measure) {
  std::stable_sort(nodes.begin(), nodes.end(),
                   [&](const DistributionNode& a, const DistributionNode& b) {
                     if (order == DistributionOrder::kMeasure) {
                       const double x = a.Measure(measure);
                       const double y = b.Measure(measure);
                       if (x != y) return x > y;
                     }
                     return a.collectionIndex < b.collectionIndex;
                   });
  for (DistributionNode& node : nodes) SortNodes(node.children, order, measure);
}

}  // namespace

double DistributionNode::Measure(DistributionMeasure measure) const {
  switch (measure) {
    case DistributionMeasure::kPages:
      return static_cast<double>(pages);
    case DistributionMeasure::kPlaces:
      return static_cast<double>(places);
    case DistributionMeasure::kPerTenThousand:
      return PerTenThousand();
  }
  // Reached only by a value outside the three listed measures.
  return 0.0;
}

HitDistribution BuildDistribution(const ContentsCatalogue& catalogue, const ContentsNodeTag& range,
                                  const ResultRows& rows,
                                  std::span<const uint64_t> charactersBefore) {
  HitDistribution distribution;
  distribution.charactersKnown = !charactersBefore.empty();
  // Only categories and books are shown: their records are found through the
  // tree's top two levels, not the whole table.
  std::unordered_map<const ContentsNodeTag*, int> records;
  // emplace keeps the first record seen for a node pointer.
  for (const int category : catalogue.TreeChildren(0)) {
    if (const ContentsNodeTag* node = catalogue.NodeOf(category)) records.emplace(node, category);
    for (const int book : catalogue.TreeChildren(category)) {
      if (const ContentsNodeTag* node = catalogue.NodeOf(book)) records.emplace(node, book);
    }
  }
  const Counter counter(rows, charactersBefore);

  // The category and the books shown, and the pages the search covered.
  struct Shown {
    const ContentsNodeTag* category;
    std::vector<const ContentsNodeTag*> books;
  };
  std::vector<Shown> shown;
  std::optional<PageInterval> within;  // nothing: each node's own pages
  // At the top level every category and all its books are listed, and within stays empty, so each
  // node is counted over its own whole span.
  if (range.level == 0) {
    for (const auto& category : range.children) {
      Shown item{category.get(), {}};
      for (const auto& book : category->children) item.books.push_back(book.get());
      shown.push_back(std::move(item));
    }
  } else {
    within = IntervalOf(range);
    // A range with no covered span leaves the distribution empty.
    if (!within) return distribution;
    const ContentsNodeTag* book = nullptr;
    const ContentsNodeTag* category = &range;
    // A book (level 2) shows under its parent; deeper, its parent is the book and the grandparent
    // the category. A missing parent falls back to the node itself, and at level 1 the range is
    // the category and all its children are listed.
    if (range.level == 2) {
      book = &range;
      category = range.pParent != nullptr ? range.pParent : &range;
    } else if (range.level >= 3) {
      book = range.pParent != nullptr ? range.pParent : &range;
      category = book->pParent != nullptr ? book->pParent : book;
    }
    Shown item{category, {}};
    // When the fallback made the book the category itself, no book row is added, so the node is
    // not listed twice.
    if (book != nullptr && book != category) {
      item.books.push_back(book);
    } else if (book == nullptr) {
      for (const auto& child : range.children) item.books.push_back(child.get());
    }
    shown.push_back(std::move(item));
  }

  for (size_t c = 0; c < shown.size(); ++c) {
    DistributionNode category = MakeNode(*shown[c].category, 1, c, records);
    // Books are clipped to the category's clipped interval, so a book lying outside the range gets
    // no interval, zero pages, and is dropped at 163.
    const std::optional<PageInterval> categoryPages =
        within ? Intersect(IntervalOf(*shown[c].category), within) : IntervalOf(*shown[c].category);
    counter.Fill(category, categoryPages);
    for (size_t b = 0; b < shown[c].books.size(); ++b) {
      DistributionNode book = MakeNode(*shown[c].books[b], 2, b, records);
      counter.Fill(book, Intersect(IntervalOf(*shown[c].books[b]), categoryPages));
      if (book.pages > 0) category.children.push_back(std::move(book));
    }
    // Totals come from the categories alone, so the books under them are not counted twice.
    distribution.pages += category.pages;
    distribution.places += category.places;
    distribution.characters += category.characters;
    distribution.categories.push_back(std::move(category));
  }
  return distribution;
}

// Running sums with a leading 0: {3,5,2} gives {0,3,8,10}, so the characters of pages [i, j] are
// before[j+1] - before[i].
std::vector<uint64_t> CharactersBefore(std::span<const uint32_t> charactersPerPage) {
  std::vector<uint64_t> before(charactersPerPage.size() + 1, 0);
  for (size_t p = 0; p < charactersPerPage.size(); ++p)
    before[p + 1] = before[p] + charactersPerPage[p];
  return before;
}

void OrderDistribution(HitDistribution& distribution, DistributionOrder order,
                       DistributionMeasure measure) {
  distribution.order = order;
  distribution.measure = measure;
  // Only the nodes are reordered; the totals are unchanged.
  SortNodes(distribution.categories, order, measure);
}

std::u16string PerTenThousandText(double value) {
  char text[32];
  // Two decimals in ASCII, widened char by char to UTF-16: 3.5 gives "3.50".
  std::snprintf(text, sizeof text, "%.2f", value);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::vector<std::u16string> DistributionHeader() {
  return {u"階層", u"類別", u"書名", u"頁", u"箇所", u"字数", u"万字あたり"};
}

std::vector<std::u16string> DistributionFields(const DistributionNode& node,
                                               const std::u16string& category,
                                               bool charactersKnown) {
  const bool isCategory = node.level == 1;
  // A category row leaves the book column empty; a book row names its category in the category
  // column. Without known characters the last two fields are empty strings.
  return {isCategory ? kDistributionCategoryLevel : kDistributionBookLevel,
          isCategory ? node.name : category,
          isCategory ? std::u16string() : node.name,
          DecimalText(node.pages),
          DecimalText(node.places),
          charactersKnown ? DecimalText(node.characters) : std::u16string(),
          charactersKnown ? PerTenThousandText(node.PerTenThousand()) : std::u16string()};
}

void ForEachDistributionRow(
    const HitDistribution& distribution,
    const std::function<void(const DistributionNode& node, const std::u16string& category)>& sink) {
  // Follows the order the categories and their children hold now, so OrderDistribution before this
  // decides the row order.
  for (const DistributionNode& category : distribution.categories) {
    sink(category, category.name);
    for (const DistributionNode& book : category.children) sink(book, category.name);
  }
}

}  // namespace quillwen
