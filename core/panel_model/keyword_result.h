#pragma once

// The result of a keyword search: the search fields it was run with, its rows
// (page rows and hit rows) with their orders and list paging, the result
// narrowed to a part of it, where its hits lie, and where the result page the
// hit commands step through stands among its rows. It reads pages through the
// index to make hit rows, and answers the list's part of a PanelUpdate.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/panel_model/contents_catalogue.h"
#include "core/panel_model/hit_distribution.h"
#include "core/panel_model/hit_list.h"
#include "core/panel_model/page_history.h"
#include "core/panel_model/panel_update.h"
#include "core/panel_model/range_summary.h"
#include "core/panel_model/result_paging.h"
#include "core/panel_model/search_results.h"
#include "core/search/index.h"
#include "core/search/query.h"
#include "core/store/page_characters.h"

namespace quillwen {

inline constexpr char16_t kSummaryCaption[] = u"検索集計：";
// How many characters a hit row shows on each side of the hit.
inline constexpr size_t kDefaultContextChars = 12;

// The summary line after a search: "全部で %d 頁で、%d 箇所でした。".
std::u16string SummaryText(int64_t pages, int64_t places);

class KeywordResult {
 public:
  KeywordResult(const ContentsCatalogue& catalogue, const CIndex& index);
  KeywordResult(const KeywordResult&) = delete;
  KeywordResult& operator=(const KeywordResult&) = delete;

  // --- The search fields ---
  const std::u16string& KeyWords() const { return m_strKeyWords; }
  void SetKeyWords(std::u16string keywords) { m_strKeyWords = std::move(keywords); }
  SearchMethod Method() const { return m_nSearchMethod; }
  uint32_t NearDistance() const { return m_nNearDistance; }
  bool Variants() const { return m_bVariants; }
  // The method, the distance (brought into its range) and the variant option
  // of the next search.
  void SetOptions(SearchMethod method, uint32_t nearDistance, bool variants);
  HitScope HighlightScope() const { return m_nHighlightScope; }
  void SetHighlightScope(HitScope scope) { m_nHighlightScope = scope; }
  // Whether a result page marked with `marks` is one of this result's.
  bool MarksOfThisSearch(const PageVisit& marks) const;

  // --- Searching ---
  // Searches the index for `query` by the fields; the index answers in
  // m_lastResult, whose lists it reuses.
  void Run(const Query& query);
  // The pages and places of the last search (or of the one before, for a
  // query the index refused), kept to `range`, become the rows; the summary
  // names a range that is part of the collection and adds `summaryNote` to its
  // numbers. `target` is the one searched.
  void List(const ContentsNodeTag* range, SearchTarget target, const std::u16string& summaryNote);
  const SearchResult& LastResult() const { return m_lastResult; }
  // The index was opened again: its result lists are gone with it.
  void ForgetLastResult() { m_lastResult = SearchResult{}; }
  // No result: its rows name nodes of a catalogue about to be replaced.
  void Forget();
  // Another build: its page character counts are of the old one.
  void ForgetBuild();

  // --- The rows and the list ---
  const std::u16string& Summary() const { return m_strSummary; }
  // What the whole collection holds when a search of part of it found few
  // pages there and the whole more; nothing otherwise, nor while narrowed.
  std::optional<HitTotals> WholeCollectionHits() const {
    return Narrowed() ? std::nullopt : m_wholeHits;
  }
  const ResultRows& SearchNodes() const { return m_SearchNodes; }
  SearchNodeTag OrderedRow(size_t i) const { return m_SearchNodes.OrderedRow(i); }
  ResultView View() const { return m_resultView; }
  PageRowOrder PageOrder() const { return m_pageOrder; }
  HitRowOrder HitOrder() const { return m_hitOrder; }
  uint64_t HitRowCount() const { return m_hits.Count(); }
  size_t ContextChars() const { return m_nContextChars; }
  std::span<const HitRow> ListHits() const { return m_listHits; }
  std::span<const SearchNodeTag> ListRows() const { return m_listRows; }
  int64_t Places() const { return m_nPlaces; }
  const ResultPaging& Paging() const { return m_paging; }
  PagerState Pager() const { return m_paging.Pager(); }

  // The list's part of `update`: the current list page's rows and the paging row.
  void ReportList(PanelUpdate& update);
  // The paging row: one list page back or on, or the page typed into its edit.
  void PreviousPage(PanelUpdate& update);
  void NextPage(PanelUpdate& update);
  void ApplyPageEdit(std::u16string_view text, PanelUpdate& update);
  // Page rows, hit rows or the distribution, from list page 1.
  void ChooseView(ResultView view, PanelUpdate& update);
  // The whole result in that order, from list page 1. `hitEntry`: the index
  // page of the result page the hit commands step through, whose row moves.
  void OrderPageRows(PageRowOrder order, int32_t hitEntry, PanelUpdate& update);
  void OrderHitRows(HitRowOrder order, PanelUpdate& update);
  // How many characters of context hit rows show on each side.
  void SetContextChars(size_t chars, PanelUpdate& update);

  // The hit rows of the whole result in the order chosen, one at a time.
  void ForEachHitRow(const std::function<void(const HitRow&)>& sink);
  // The rows of the view shown as CSV records (header first), the
  // distribution's after the page rows in that view.
  void WriteCsv(const std::function<void(std::string_view)>& write);
  std::optional<DataFault> TakeRenderFault() { return std::exchange(m_renderFault, std::nullopt); }

  // --- The result page the hit commands step through ---
  // Where its row stands in the page rows' order; -1 when it is not a row of
  // this result, or none was shown.
  int64_t HitPageRow() const { return m_nHitRow; }
  // A result page of index page `entry` marked with `marks` was shown at hit
  // `hit`: its row is found, and the list turns to it and selects it.
  void FollowResultPage(int32_t entry, const PageVisit& marks, int32_t hit, PanelUpdate& update);
  // A page of no row (a similar place) is stepped from; the hit commands start
  // again at the first row.
  void ForgetHitRow() { m_nHitRow = -1; }
  // The index page of row `row` in the page rows' order; nothing outside them.
  std::optional<uint32_t> PageOfRow(int64_t row) const;

  // --- Narrowing and the distribution (result_narrowing.cpp) ---
  int NarrowedRecord() const { return m_nNarrowRecord; }
  bool Narrowed() const { return m_nNarrowRecord != 0; }
  // The rows keep to the pages of category or book `record` of the result,
  // without searching again; a node the result covers whole widens instead,
  // one outside it changes nothing. Widen: the whole result again.
  // `hitEntry` and `hitMarks`: the result page the hit commands step through
  // (hitEntry -1: none), whose row is found again among the rows now shown.
  void Narrow(int record, int32_t hitEntry, const PageVisit& hitMarks, PanelUpdate& update);
  void Widen(int32_t hitEntry, const PageVisit& hitMarks, PanelUpdate& update);
  // Where the hits of the whole result lie, whether narrowed or not, in the
  // order chosen; made when first asked for.
  const HitDistribution& Distribution();
  void OrderDistribution(DistributionOrder order, DistributionMeasure measure, PanelUpdate& update);
  bool HasPageCharacters() const { return m_characters != nullptr; }
  // The page character counts the distribution measures by; counts of
  // another build (a store of another size) are refused: false.
  bool AdoptPageCharacters(std::shared_ptr<const PageCharacterCounts> counts, PanelUpdate* update);

 private:
  // Puts the rows of the view shown back to list page 1.
  void ResetList();
  // The summary of the rows shown: the range searched, the numbers, the part
  // narrowed to, what the whole collection holds, and the search's note.
  void ComposeSummary();
  // Where the row of index page `entry` stands in the page rows' order; -1 when
  // it is not a row of the last search.
  int64_t RowPositionOf(int32_t entry) const;
  // Turns the list to the list page that holds the row of page row `row` (a
  // position in the page rows' order), at hit `hit` among hit rows. False
  // when the list stays: the row is on the list page shown, or the hit rows'
  // order does not tell where it stands without rendering every page.
  bool TurnListToRow(int64_t row, int32_t hit);
  // Renders a result page for the hit rows; a page that cannot be read leaves
  // its fault in m_renderFault.
  RenderedPage RenderResultPage(uint32_t page) const;
  // The rows of `range` from the whole result's pages, with the hit list, the
  // list and the summary following; `narrowTo` names the record (0: whole).
  void ShowResultPart(const ContentsNodeTag& range, int narrowTo, int32_t hitEntry,
                      const PageVisit& hitMarks, PanelUpdate& update);
  void ReportDistribution(PanelUpdate& update);
  // m_charactersBefore for the result's target.
  std::span<const uint64_t> ResultCharactersBefore();

  const ContentsCatalogue& m_catalogue;
  const CIndex& m_index;

  std::u16string m_strKeyWords;
  SearchMethod m_nSearchMethod = SearchMethod::kAnd;
  uint32_t m_nNearDistance = kDefaultNearDistance;
  bool m_bVariants = true;
  HitScope m_nHighlightScope = HitScopeFullText;

  // The last query searched, which the hit rows of a near search read again.
  Query m_lastQuery;
  // The last search's pages and place counts: a query the index refuses lists
  // them again in the range it names.
  SearchResult m_lastResult;
  std::u16string m_strSummary = kSummaryCaption;
  ResultRows m_SearchNodes;               // of the range node, in m_pageOrder
  std::vector<SearchNodeTag> m_listRows;  // the list page shown
  HitList m_hits;
  std::vector<HitRow> m_listHits;  // the list page shown
  ResultView m_resultView = ResultView::kPages;
  PageRowOrder m_pageOrder = PageRowOrder::kReading;
  HitRowOrder m_hitOrder = HitRowOrder::kReading;
  size_t m_nContextChars = kDefaultContextChars;
  ResultPaging m_paging;  // m_nResultPages, m_nCurResultPage
  int64_t m_nPlaces = 0;  // places of the rows of the last search
  int64_t m_nHitRow = -1;
  // The first fault met rendering pages for hit rows since it was last taken.
  mutable std::optional<DataFault> m_renderFault;

  // The last search's range node and target, the record its rows are narrowed
  // to (0: none), and its whole rows, kept while narrowed.
  const ContentsNodeTag* m_resultRange = nullptr;
  SearchTarget m_resultTarget = SearchTarget::kFullText;
  int m_nNarrowRecord = 0;
  std::vector<uint32_t> m_wholePages;
  std::vector<uint32_t> m_wholePlaces;
  std::u16string m_strSummaryNote;       // what the summary adds to its numbers
  std::u16string m_strRangeSearched;     // before the numbers: the range, when part of the whole
  std::optional<HitTotals> m_wholeHits;  // counted after a ranged search that found little
  std::optional<HitDistribution> m_distribution;
  DistributionOrder m_distributionOrder = DistributionOrder::kCollection;
  DistributionMeasure m_distributionMeasure = DistributionMeasure::kPlaces;
  std::shared_ptr<const PageCharacterCounts> m_characters;
  // Running sums of m_characters for m_charactersTarget; empty until needed.
  std::vector<uint64_t> m_charactersBefore;
  SearchTarget m_charactersTarget = SearchTarget::kFullText;
};

}  // namespace quillwen
