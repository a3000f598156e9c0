// The search command of the panel model: checking a request, searching, and
// making the rows of the result; and rendering a result page for its hit rows.

#include <algorithm>

#include "core/panel_model/left_form_model.h"
#include "core/panel_model/near_hit_places.h"
#include "core/panel_model/search_notes.h"

namespace quillwen {

std::optional<SearchOutcome> RefusedQuery(const Query& query, SearchMethod method) {
  if (query.terms.empty()) return SearchOutcome::kOnlyExcludedTerms;
  if (method == SearchMethod::kNear && std::any_of(query.terms.begin(), query.terms.end(),
                                                   [](const auto& term) { return HasGap(term); }))
    return SearchOutcome::kGapInNearTerm;
  return std::nullopt;
}

RenderedPage LeftFormModel::RenderResultPage(uint32_t page) const {
  RenderedPage rendered;
  m_index.FileList().ForgetFault();
  m_index.RenderWithVariants(page, rendered.document, m_strKeyWords, m_nHighlightScope, m_bVariants,
                             &rendered.anchors);
  if (m_nSearchMethod == SearchMethod::kNear && m_lastQuery.terms.size() > 1) {
    rendered.places = NearPlacesOnPage(m_index, m_lastQuery, m_nNearDistance, m_nHighlightScope,
                                       m_bVariants, page);
  }
  const DataFault& fault = m_index.FileList().LastFault();
  if (rendered.document.empty() && !fault.problem.empty() && !m_renderFault) m_renderFault = fault;
  return rendered;
}

void LeftFormModel::FailSearch(std::u16string_view message, SearchOutcome outcome,
                               PanelUpdate& update) const {
  update.message =
      update.message ? *update.message + u"\n" + std::u16string(message) : std::u16string(message);
  update.outcome = outcome;
}

PanelUpdate LeftFormModel::Search(const SearchRequest& request) {
  PanelUpdate update;
  m_nCurHit = 0;
  m_nSearchMethod = request.method;
  m_nNearDistance = std::clamp(request.nearDistance, kMinNearDistance, kMaxNearDistance);
  m_bVariants = request.variants;
  // A rebuilt collection found on opening the target's set is told, with
  // everything the reload changed.
  if (request.target != m_nSearchTarget) update = ChooseTarget(request.target);
  if (request.range) {
    m_nRangeNode = *request.range == kWholeCollection
                       ? kWholeCollection
                       : std::clamp(*request.range, 0, kMaxCatalogueRecords + 1);
  }

  const std::u16string previousKeywords = m_strKeyWords;
  m_strKeyWords.clear();
  if (!request.keywords) {
    update.outcome = SearchOutcome::kNoInputValue;
    return update;
  }
  // The user may separate terms by ideographic spaces, tabs or line breaks.
  const std::u16string typed = SeparateTermsBySpaces(*request.keywords);
  m_strKeyWords = typed;
  // The whole collection of an empty catalogue is no range either, nor a record
  // that no node of the contents matches (an unknown record reads as zeros).
  const ContentsNodeTag* range =
      m_nRangeNode == kWholeCollection
          ? (m_catalogue.TreeChildren(0).empty() ? nullptr : m_catalogue.m_pRoot.get())
          : FindRecordNode(*m_catalogue.m_pRoot, m_catalogue.Record(m_nRangeNode));
  if (range == nullptr) {
    FailSearch(kNoRangeMessage, SearchOutcome::kNoRange, update);
    return update;
  }
  // Spaces alone are no keywords either.
  if (typed.find_first_not_of(u' ') == std::u16string::npos) {
    m_strKeyWords = previousKeywords;
    FailSearch(kNoKeywordsMessage, SearchOutcome::kNoKeywords, update);
    return update;
  }

  if (const int terms = CountTerms(typed); terms > kMaxQueryTerms) {
    m_strKeyWords = previousKeywords;
    FailSearch(TooManyTermsMessage(terms), SearchOutcome::kTooManyTerms, update);
    return update;
  }
  // A query the index refuses changes no result: the last one is listed again.
  std::u16string skippedNote;
  std::u16string notes;
  const std::optional<Query> query = ParseQuery(typed);
  if (query) {
    if (const std::optional<SearchOutcome> refused = RefusedQuery(*query, m_nSearchMethod)) {
      m_strKeyWords = previousKeywords;
      FailSearch(*refused == SearchOutcome::kOnlyExcludedTerms ? kOnlyExcludedTermsMessage
                                                               : kGapInNearTermMessage,
                 *refused, update);
      return update;
    }
    m_lastQuery = *query;
    m_lastResult = m_index.Search(*query, SearchRule(m_nSearchMethod, m_nNearDistance), m_bVariants,
                                  std::move(m_lastResult));
    // The hits are marked as they were searched, so that every counted place is.
    m_strKeyWords = query->searchedText;
    skippedNote = SkippedCharactersNote(*query);
    notes = UnsearchableTermsMessage(*query);
  }
  m_bSimilarShown = false;
  StartResult(range, skippedNote);
  m_SearchNodes.Assign(range, m_lastResult.pages, m_lastResult.placeCounts, m_pageOrder);
  m_nPlaces = m_SearchNodes.Places();
  m_hits.Reset(m_SearchNodes);
  ResetList();
  m_strSummary = SummaryText(static_cast<int64_t>(m_SearchNodes.Count()), m_nPlaces) + skippedNote;
  // The hits of the last search are gone with it: a result page of it would
  // show marks the summary no longer speaks of. A stored page stays in view.
  m_nHitCount = 0;
  m_nCurHit = 0;
  m_nHitRow = -1;
  m_nHitEntry = -1;
  if (m_bHitPageShown) {
    m_bHitPageShown = false;
    m_nShownEntry = -1;
    m_history.Leave();
    update.pageToShow = kBlankPage;
    // Over the blank page the toolbar shows no volume and the page commands
    // have none to step in, as before the first page.
    m_nCurNode = 0;
    m_nCurPage = 0;
    update.reading = ReadingUpdate{0, 0, true, Slider(), std::u16string()};
  }
  update.outcome = SearchOutcome::kRan;
  update.summary = m_strSummary;
  if (const std::u16string variants = m_bVariants ? VariantTableNote(m_index) : u"";
      !variants.empty())
    notes += (notes.empty() ? u"" : u"\n") + variants;
  if (m_lastResult.damagedList)
    notes += (notes.empty() ? u"" : u"\n") + DamagedIndexMessage(m_index.PostingsPath());
  // Said once: the file stays aside until the collection is opened again.
  if (m_lastResult.damagedPairIndex || m_pairIndexAsideUntold) {
    notes += (notes.empty() ? u"" : u"\n") + DamagedPairIndexMessage(m_index.Pairs().Path());
    m_pairIndexAsideUntold = false;
  }
  if (!notes.empty()) update.message = update.message ? *update.message + u"\n" + notes : notes;
  ReportList(update);
  return update;
}

}  // namespace quillwen
