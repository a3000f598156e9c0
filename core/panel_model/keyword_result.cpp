/*
 * KeywordResult keeps one keyword search's state and turns it into the list's part of a
 * PanelUpdate. Run asks the index for a query and keeps the answer in m_lastResult. List then
 * keeps that answer to a range and rebuilds the page rows, hit list, paging and summary from it.
 * ReportList fills the current list page for the view chosen, and the paging, view, order and
 * context commands reset or move the paging before calling it. Hit rows come from rendering result
 * pages through the index, whose first fault waits in m_renderFault until taken. FollowResultPage
 * ties the result page shown to its row and turns the list to it.
 */
#include "core/panel_model/keyword_result.h"

#include <algorithm>

#include "core/panel_model/decimal_text.h"
#include "core/panel_model/near_hit_places.h"
#include "core/panel_model/result_csv.h"
#include "core/panel_model/search_notes.h"

namespace quillwen {

// The two counts are written in decimal between the fixed words: 3 pages and 7 places give the
// sentence with 3 and 7 in their places.
std::u16string SummaryText(int64_t pages, int64_t places) {
  return u"全部で " + DecimalText(pages) + u" 頁で、" + DecimalText(places) + u" 箇所でした。";
}

KeywordResult::KeywordResult(const ContentsCatalogue& catalogue, const CIndex& index)
    : m_catalogue(catalogue), m_index(index) {}

void KeywordResult::SetOptions(SearchMethod method, uint32_t nearDistance, bool variants) {
  m_nSearchMethod = method;
  // A distance outside [kMinNearDistance, kMaxNearDistance] becomes the nearer bound, so a later
  // search never gets one out of range.
  m_nNearDistance = std::clamp(nearDistance, kMinNearDistance, kMaxNearDistance);
  m_bVariants = variants;
}

bool KeywordResult::MarksOfThisSearch(const PageVisit& marks) const {
  // All three must match: a page marked with the same words but another highlight scope or variant
  // option is no row of this result.
  return marks.keywords == m_strKeyWords && marks.scope == m_nHighlightScope &&
         marks.variants == m_bVariants;
}

void KeywordResult::Run(const Query& query) {
  m_lastQuery = query;
  // m_lastResult is moved into the search and its answer assigned back, so the kept result always
  // holds what Search returned. m_lastQuery is kept for near-search hit rows.
  m_lastResult = m_index.Search(query, SearchRule(m_nSearchMethod, m_nNearDistance), m_bVariants,
                                std::move(m_lastResult));
  // The hits are marked as they were searched, so that every counted place is.
  m_strKeyWords = query.searchedText;
}

void KeywordResult::List(const ContentsNodeTag* range, SearchTarget target,
                         const std::u16string& summaryNote) {
  m_resultRange = range;
  m_resultTarget = target;
  // The narrowing state goes first, so the new rows are of the whole result within `range`.
  m_nNarrowRecord = 0;
  m_wholePages.clear();
  m_wholePlaces.clear();
  m_strSummaryNote = summaryNote;
  m_distribution.reset();
  // The rows must be assigned before the places, the hit list and the paging are taken, since each
  // reads their count.
  m_SearchNodes.Assign(range, m_lastResult.pages, m_lastResult.placeCounts, m_pageOrder);
  m_nPlaces = m_SearchNodes.Places();
  m_hits.Reset(m_SearchNodes);
  ResetList();
  m_strRangeSearched = RangeSearchedText(range, m_catalogue.Root());
  m_wholeHits.reset();
  // The index answered for the whole collection, so its count is at hand; it is
  // taken only where it has something to tell.
  const HitTotals ranged{static_cast<int64_t>(m_SearchNodes.Count()), m_nPlaces};
  if (FoundLittle(range, m_catalogue.Root(), ranged.pages)) {
    // The whole collection is counted only when FoundLittle says the ranged search found few
    // pages; otherwise m_wholeHits stays empty from the reset above.
    m_wholeHits = MoreInWholeCollection(
        ranged, CountCovered(*m_catalogue.Root(), m_lastResult.pages, m_lastResult.placeCounts));
  }
  // Runs last: it reads the range text, the place count and m_wholeHits set above.
  ComposeSummary();
  // The result page shown before is of the search replaced.
  m_nHitRow = -1;
}

// Drops everything that names catalogue nodes but keeps m_lastResult and m_lastQuery; ResetList
// then leaves the page and hit views with no list pages.
void KeywordResult::Forget() {
  m_resultRange = nullptr;
  m_nNarrowRecord = 0;
  m_wholePages.clear();
  m_wholePlaces.clear();
  m_strSummaryNote.clear();
  m_strRangeSearched.clear();
  m_wholeHits.reset();
  m_distribution.reset();
  m_SearchNodes.Clear();
  m_hits.Reset(m_SearchNodes);
  m_nPlaces = 0;
  m_listRows.clear();
  m_listHits.clear();
  m_nHitRow = -1;
  ResetList();
}

void KeywordResult::ForgetBuild() {
  m_lastResult = SearchResult{};
  // With the counts gone HasPageCharacters is false, and the running sums made from them go too.
  m_characters.reset();
  m_charactersBefore.clear();
}

RenderedPage KeywordResult::RenderResultPage(uint32_t page) const {
  RenderedPage rendered;
  // The fault is cleared first so that LastFault below is this render's alone.
  m_index.FileList().ForgetFault();
  m_index.RenderWithVariants(page, rendered.document, m_strKeyWords, m_nHighlightScope, m_bVariants,
                             &rendered.anchors);
  // Near places are worked out only for a near search of more than one term.
  if (m_nSearchMethod == SearchMethod::kNear && m_lastQuery.terms.size() > 1) {
    rendered.places = NearPlacesOnPage(m_index, m_lastQuery, m_nNearDistance, m_nHighlightScope,
                                       m_bVariants, page);
  }
  const DataFault& fault = m_index.FileList().LastFault();
  // Only a page that rendered empty with a fault is recorded, and only when no fault waits, so the
  // first fault since the last take is the one kept.
  if (rendered.document.empty() && !fault.problem.empty() && !m_renderFault) m_renderFault = fault;
  return rendered;
}

void KeywordResult::ReportList(PanelUpdate& update) {
  const size_t first = m_paging.FirstRow();
  const size_t count = m_paging.RowCount();
  m_listRows.clear();
  m_listHits.clear();
  if (m_resultView == ResultView::kPages) {
    // The rows run from the list page's first row, stopped at the last row: first 100, count 50
    // and 120 rows give rows 100 to 119.
    for (size_t i = first; i < first + count && i < m_SearchNodes.Count(); ++i)
      m_listRows.push_back(OrderedRow(i));
    update.rows = ListRows();
  } else if (m_resultView == ResultView::kDistribution) {
    ReportDistribution(update);
  } else {
    m_listHits = m_hits.Rows(
        first, count, m_hitOrder, [this](uint32_t page) { return RenderResultPage(page); },
        m_nContextChars);
    update.hitRows = ListHits();
    if (const std::optional<DataFault> fault = TakeRenderFault()) {
      const std::u16string unread = PagesUnreadableMessage(*fault);
      // The unreadable-pages text goes after any message already in the update, on a new line.
      update.message = update.message ? *update.message + u"\n" + unread : unread;
    }
  }
  update.pager = Pager();
}

void KeywordResult::ResetList() {
  // The distribution has no list pages.
  m_paging.Reset(m_resultView == ResultView::kPages  ? m_SearchNodes.Count()
                 : m_resultView == ResultView::kHits ? static_cast<size_t>(m_hits.Count())
                                                     : 0);
}

void KeywordResult::PreviousPage(PanelUpdate& update) {
  if (m_paging.Previous()) ReportList(update);
}

void KeywordResult::NextPage(PanelUpdate& update) {
  if (m_paging.Next()) ReportList(update);
}

void KeywordResult::ApplyPageEdit(std::u16string_view text, PanelUpdate& update) {
  // A page that exists is shown; text naming a list page that does not move the paging changes
  // nothing.
  if (m_paging.ApplyPageEdit(text)) {
    ReportList(update);
  } else if (!m_paging.NamesListPage(text)) {
    // A number no list page has: the edit shows the current page again.
    update.pager = Pager();
  }
}

void KeywordResult::ChooseView(ResultView view, PanelUpdate& update) {
  m_resultView = view;
  ResetList();
  ReportList(update);
}

void KeywordResult::OrderPageRows(PageRowOrder order, int32_t hitEntry, PanelUpdate& update) {
  m_pageOrder = order;
  m_SearchNodes.Order(m_pageOrder);
  // The hit page's row is looked up again in the new order, but only when one was set.
  if (m_nHitRow >= 0) m_nHitRow = RowPositionOf(hitEntry);
  if (m_resultView == ResultView::kPages) {
    ResetList();
    ReportList(update);
  }
}

void KeywordResult::OrderHitRows(HitRowOrder order, PanelUpdate& update) {
  m_hitOrder = order;
  if (m_resultView == ResultView::kHits) {
    ResetList();
    ReportList(update);
  }
}

void KeywordResult::SetContextChars(size_t chars, PanelUpdate& update) {
  m_nContextChars = chars;
  // The hit rows are read again only when the hit view has list pages to show.
  if (m_resultView == ResultView::kHits && m_paging.ResultPages() > 0) ReportList(update);
}

void KeywordResult::ForEachHitRow(const std::function<void(const HitRow&)>& sink) {
  m_hits.ForEachRow(
      m_hitOrder, [this](uint32_t page) { return RenderResultPage(page); }, m_nContextChars, sink);
}

void KeywordResult::WriteCsv(const std::function<void(std::string_view)>& write) {
  if (m_resultView != ResultView::kHits) {
    write(PageRowsCsvHeader());
    // Each row is made as it is written: the result may hold 100,000 of them.
    for (size_t i = 0; i < m_SearchNodes.Count(); ++i) write(CsvRecordOf(OrderedRow(i)));
    // Saved from the distribution view, the rows are followed by where the hits
    // lie; the other views' files stay one table each.
    if (m_resultView == ResultView::kDistribution) WriteDistributionCsv(Distribution(), write);
    return;
  }
  write(HitRowsCsvHeader());
  ForEachHitRow([&write](const HitRow& row) { write(CsvRecordOf(row)); });
}

int64_t KeywordResult::RowPositionOf(int32_t entry) const {
  // A linear scan of the ordered rows, stopping at the first row of that index page.
  for (size_t i = 0; i < m_SearchNodes.Count(); ++i) {
    if (m_SearchNodes.OrderedPage(i) == static_cast<uint32_t>(entry))
      return static_cast<int64_t>(i);
  }
  return -1;
}

std::optional<uint32_t> KeywordResult::PageOfRow(int64_t row) const {
  // Rows outside the page rows give nothing, so StepHit past the first or last row finds no page.
  if (row < 0 || row >= static_cast<int64_t>(m_SearchNodes.Count())) return std::nullopt;
  return m_SearchNodes.OrderedPage(static_cast<size_t>(row));
}

bool KeywordResult::TurnListToRow(int64_t row, int32_t hit) {
  if (m_resultView == ResultView::kPages) return m_paging.ShowRow(static_cast<size_t>(row));
  if (m_resultView != ResultView::kHits || m_hitOrder != HitRowOrder::kReading) return false;
  // Hit rows in reading order stand page by page, each page's in the order of
  // its hits.
  const size_t reading = m_SearchNodes.ReadingIndexAt(static_cast<size_t>(row));
  const uint64_t places = m_SearchNodes.PlacesAt(reading);
  if (places == 0) return false;
  // The hit is brought into the page's places: hit 5 on a page of 3 places gives 2, and -1 gives
  // 0.
  const uint64_t within = std::min<uint64_t>(static_cast<uint64_t>(std::max(hit, 0)), places - 1);
  return m_paging.ShowRow(static_cast<size_t>(m_hits.FirstRowOfPage(reading) + within));
}

void KeywordResult::FollowResultPage(int32_t entry, const PageVisit& marks, int32_t hit,
                                     PanelUpdate& update) {
  // A page marked for another query (one gone back to) is no row of this result.
  m_nHitRow = MarksOfThisSearch(marks) ? RowPositionOf(entry) : -1;
  // With no row the list is left alone and nothing is selected.
  if (m_nHitRow < 0) return;
  // The list follows the hits to the list page that holds the row.
  if (TurnListToRow(m_nHitRow, hit)) ReportList(update);
  update.listSelection = entry;
}

}  // namespace quillwen
