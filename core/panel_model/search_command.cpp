// The search command of the panel model: checking a request, searching, and
// listing the rows of the result with what the user is to be told of it.

#include <algorithm>

#include "core/panel_model/left_form_model.h"
#include "core/panel_model/search_notes.h"

namespace quillwen {

std::optional<SearchOutcome> RefusedQuery(const Query& query, SearchMethod method) {
  if (query.terms.empty()) return SearchOutcome::kOnlyExcludedTerms;
  if (method == SearchMethod::kNear && std::any_of(query.terms.begin(), query.terms.end(),
                                                   [](const auto& term) { return HasGap(term); }))
    return SearchOutcome::kGapInNearTerm;
  return std::nullopt;
}

void LeftFormModel::FailSearch(std::u16string_view message, SearchOutcome outcome,
                               PanelUpdate& update) const {
  update.message =
      update.message ? *update.message + u"\n" + std::u16string(message) : std::u16string(message);
  update.outcome = outcome;
}

PanelUpdate LeftFormModel::Search(const SearchRequest& request) {
  PanelUpdate update;
  TakeSearchOptions(request, update);
  if (!request.keywords) {
    m_result.SetKeyWords({});
    update.outcome = SearchOutcome::kNoInputValue;
    return update;
  }
  // The user may separate terms by ideographic spaces, tabs or line breaks.
  const std::u16string typed = SeparateTermsBySpaces(*request.keywords);
  const ContentsNodeTag* range = SearchRangeNode();
  if (range == nullptr) {
    m_result.SetKeyWords(typed);
    FailSearch(kNoRangeMessage, SearchOutcome::kNoRange, update);
    return update;
  }
  // Keywords that cannot be searched leave the last search's keywords in place.
  if (RefuseKeywords(typed, update)) return update;
  // A query the index refuses changes no result: the last one is listed again.
  const std::optional<Query> query = ParseQuery(typed);
  if (query && RefuseQuery(*query, update)) return update;
  m_result.SetKeyWords(typed);
  std::u16string summaryNote;
  std::u16string notes = query ? RunQuery(*query, summaryNote) : std::u16string();
  ListNewResult(range, summaryNote, update);
  if (const std::u16string more = IndexNotes(); !more.empty())
    notes += (notes.empty() ? u"" : u"\n") + more;
  if (!notes.empty()) update.message = update.message ? *update.message + u"\n" + notes : notes;
  m_result.ReportList(update);
  m_lastSearch = request;
  return update;
}

PanelUpdate LeftFormModel::SearchWholeCollection() {
  PanelUpdate update;
  if (m_lastSearch) {
    SearchRequest request = *m_lastSearch;
    request.range = kWholeCollection;
    update = Search(request);
  }
  const PanelUpdate range = SelectWholeCollection();
  update.rangeLabel = range.rangeLabel;
  return update;
}

void LeftFormModel::TakeSearchOptions(const SearchRequest& request, PanelUpdate& update) {
  m_reading.ResetCurHit();
  m_result.SetOptions(request.method, request.nearDistance, request.variants);
  // A rebuilt collection found on opening the target's set is told, with
  // everything the reload changed.
  if (request.target != m_nSearchTarget) update = ChooseTarget(request.target);
  if (request.range) {
    m_nRangeNode = *request.range == kWholeCollection
                       ? kWholeCollection
                       : std::clamp(*request.range, 0, kMaxCatalogueRecords + 1);
  }
}

const ContentsNodeTag* LeftFormModel::SearchRangeNode() const {
  // The whole collection of an empty catalogue is no range either, nor a record
  // that no node of the contents matches (an unknown record reads as zeros).
  if (m_nRangeNode == kWholeCollection)
    return m_catalogue.TreeChildren(0).empty() ? nullptr : m_catalogue.Root();
  return FindRecordNode(*m_catalogue.Root(), m_catalogue.Record(m_nRangeNode));
}

bool LeftFormModel::RefuseKeywords(const std::u16string& typed, PanelUpdate& update) const {
  // Spaces alone are no keywords either.
  if (typed.find_first_not_of(u' ') == std::u16string::npos) {
    FailSearch(kNoKeywordsMessage, SearchOutcome::kNoKeywords, update);
    return true;
  }
  if (const int terms = CountTerms(typed); terms > kMaxQueryTerms) {
    FailSearch(TooManyTermsMessage(terms), SearchOutcome::kTooManyTerms, update);
    return true;
  }
  return false;
}

bool LeftFormModel::RefuseQuery(const Query& query, PanelUpdate& update) const {
  const std::optional<SearchOutcome> refused = RefusedQuery(query, m_result.Method());
  if (!refused) return false;
  FailSearch(*refused == SearchOutcome::kOnlyExcludedTerms ? kOnlyExcludedTermsMessage
                                                           : kGapInNearTermMessage,
             *refused, update);
  return true;
}

std::u16string LeftFormModel::RunQuery(const Query& query, std::u16string& summaryNote) {
  m_result.Run(query);
  summaryNote = SkippedCharactersNote(query);
  return UnsearchableTermsMessage(query);
}

void LeftFormModel::ListNewResult(const ContentsNodeTag* range, const std::u16string& summaryNote,
                                  PanelUpdate& update) {
  m_similar.Leave();
  m_result.List(range, m_nSearchTarget, summaryNote);
  // The hits of the last search are gone with it: a result page of it would
  // show marks the summary no longer speaks of. A stored page stays in view.
  m_reading.LeaveResultPage(update);
  update.outcome = SearchOutcome::kRan;
  update.summary = m_result.Summary();
}

std::u16string LeftFormModel::IndexNotes() {
  std::u16string notes = m_result.Variants() ? VariantTableNote(m_index) : u"";
  const auto add = [&notes](const std::u16string& line) {
    notes += (notes.empty() ? u"" : u"\n") + line;
  };
  if (m_result.LastResult().damagedList) add(DamagedIndexMessage(m_index.PostingsPath()));
  // Said once: the file stays aside until the collection is opened again.
  if (m_result.LastResult().damagedPairIndex || m_pairIndexAsideUntold) {
    add(DamagedPairIndexMessage(m_index.Pairs().Path()));
    m_pairIndexAsideUntold = false;
  }
  return notes;
}

}  // namespace quillwen
