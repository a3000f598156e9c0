// The parallel-passage search of the panel model: finding the places of a
// selection, listing them, and showing a place with its stretch marked.

#include "core/panel_model/left_form_model.h"
#include "core/panel_model/search_notes.h"
#include "core/search/code_points.h"
#include "core/store/page_number.h"
#include "core/store/stretch_marker.h"

namespace quillwen {
namespace {

// The place whose page text is the passage character for character.
bool StandsWordForWord(const SimilarPlace& place, std::u32string_view passage) {
  const std::vector<AlignedColumn>& columns = place.alignment.columns;
  if (columns.size() != passage.size()) return false;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].page != passage[i] || columns[i].passage != passage[i]) return false;
  }
  return true;
}

}  // namespace

PanelUpdate LeftFormModel::FindSimilar(const SimilarSearchRequest& request) {
  PanelUpdate update;
  // Compared as page text: white space, and the paragraph breaks a selection
  // across paragraphs holds, left out.
  const std::u32string passage = WithoutWhiteSpace(ToCodePoints(request.selection));
  if (passage.size() < kMinSimilarSelection || passage.size() > kMaxSimilarSelection) {
    update.message = SimilarSelectionMessage(passage.size());
    return update;
  }
  // A rebuilt collection found on opening the target's set is told, with
  // everything the reload changed.
  if (request.target != m_nSearchTarget) update = ChooseTarget(request.target);
  SimilarRequest similar;
  similar.passage = passage;
  similar.target = HighlightScopeOfTarget(request.target);
  similar.useVariants = request.variants;
  const std::vector<SimilarPlace> places = FindSimilarPlaces(m_index, similar);
  const size_t found = places.size();
  // The page shown is where the selection was made: its own place is the one
  // there that stands word for word.
  const int64_t shown = m_nShownEntry;
  m_similarRows = MakeSimilarRows(
      places, *m_catalogue.m_pRoot, kSimilarRowLimit, [shown, &passage](const SimilarPlace& place) {
        return static_cast<int64_t>(place.entry) == shown && StandsWordForWord(place, passage);
      });
  m_similarScope = similar.target;
  m_bSimilarShown = true;
  m_nSimilarRow = -1;
  m_strSimilarSummary = SimilarSummaryText(found, m_similarRows.size());
  update.summary = m_strSimilarSummary;
  update.similarRows = SimilarRows();
  update.pager = PagerState{};
  if (const std::u16string variants = request.variants ? VariantTableNote(m_index) : u"";
      !variants.empty())
    update.message = update.message ? *update.message + u"\n" + variants : variants;
  return update;
}

PanelUpdate LeftFormModel::ShowSimilarRow(size_t index) {
  PanelUpdate update;
  if (!m_bSimilarShown || index >= m_similarRows.size()) return update;
  const SimilarRow& row = m_similarRows[index];
  PageVisit visit;
  visit.kind = PageVisit::Kind::kSimilarPlace;
  visit.entry = static_cast<int32_t>(row.place.entry);
  visit.scope = m_similarScope;
  visit.stretchStart = row.place.alignment.textStart;
  visit.stretchLength = row.place.alignment.textLength;
  if (!ShowSimilarPlace(visit, update)) return update;
  m_nSimilarRow = static_cast<int64_t>(index);
  update.similarSelection = index;
  return update;
}

std::string LeftFormModel::SimilarPlaceDocument(const PageVisit& visit) const {
  PageEntry entry;
  std::string page;
  const auto entryIndex = static_cast<uint32_t>(visit.entry);
  if (!m_index.FileList().ReadEntry(entryIndex, &entry) || !m_index.ReadPage(entryIndex, page))
    return {};
  const int pageNumber = PageNumberFromEntryName(entry.name).value_or(0);
  return MarkStretch(page, pageNumber, visit.scope, static_cast<size_t>(visit.stretchStart),
                     static_cast<size_t>(visit.stretchLength));
}

bool LeftFormModel::ShowSimilarPlace(const PageVisit& visit, PanelUpdate& update) {
  if (!ShowResultDocument(visit.entry, SimilarPlaceDocument(visit), kFirstHitFragment, update))
    return false;
  // One mark: the hit commands have no other hit on the page to step to.
  m_nHitCount = 1;
  m_nCurHit = 0;
  m_nHitRow = -1;
  m_hitMarks = visit;
  FollowPage(visit.entry, update);
  Remember(visit);
  return true;
}

void LeftFormModel::LeaveSimilarRows(PanelUpdate& update) {
  if (!m_bSimilarShown) return;
  m_bSimilarShown = false;
  update.summary = m_strSummary;
}

}  // namespace quillwen
