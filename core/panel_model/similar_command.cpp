// The similar-passage search of the panel model: finding the places of a
// selection, listing them, and showing a place with its stretch marked.

#include "core/panel_model/left_form_model.h"
#include "core/panel_model/range_summary.h"
#include "core/panel_model/search_notes.h"
#include "core/search/code_points.h"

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
  DataFault unreadable;
  const std::vector<SimilarPlace> places = FindSimilarPlaces(m_index, similar, &unreadable);
  const size_t found = places.size();
  // The page shown is where the selection was made: its own place is the one
  // there that stands word for word.
  const int64_t shown = m_reading.ShownEntry();
  std::vector<SimilarRow> rows = MakeSimilarRows(
      places, *m_catalogue.Root(), kSimilarRowLimit, [shown, &passage](const SimilarPlace& place) {
        return static_cast<int64_t>(place.entry) == shown && StandsWordForWord(place, passage);
      });
  const size_t listed = rows.size();
  // The range label may name a volume, but passages are looked for everywhere.
  const std::u16string searched =
      m_nRangeNode == kWholeCollection ? u"" : kSimilarSearchedWholeNote;
  m_similar.Assign(std::move(rows), similar.target, SimilarSummaryText(found, listed) + searched);
  update.summary = m_similar.Summary();
  update.similarRows = SimilarRows();
  update.pager = PagerState{};
  if (const std::u16string variants = request.variants ? VariantTableNote(m_index) : u"";
      !variants.empty())
    update.message = update.message ? *update.message + u"\n" + variants : variants;
  if (!unreadable.problem.empty()) {
    const std::u16string note = SimilarPagesUnreadableMessage(unreadable);
    update.message = update.message ? *update.message + u"\n" + note : note;
  }
  return update;
}

PanelUpdate LeftFormModel::ShowSimilarRow(size_t index) {
  PanelUpdate update;
  const std::optional<PageVisit> visit = m_similar.VisitOf(index);
  if (!visit || !ShowSimilarPlace(*visit, update)) return update;
  m_similar.SetCurrentRow(index);
  update.similarSelection = index;
  return update;
}

bool LeftFormModel::ShowSimilarPlace(const PageVisit& visit, PanelUpdate& update) {
  if (!m_reading.ShowResultDocument(visit.entry, SimilarPlaceDocument(m_index, visit),
                                    kFirstHitFragment, update))
    return false;
  // One mark: the hit commands have no other hit on the page to step to.
  PageVisit marks = visit;
  marks.hit = 0;
  m_reading.MarkHits(marks, 1);
  m_result.ForgetHitRow();
  m_reading.FollowPage(visit.entry, update);
  m_reading.Remember(visit);
  return true;
}

void LeftFormModel::LeaveSimilarRows(PanelUpdate& update) {
  if (m_similar.Leave()) update.summary = m_result.Summary();
}

}  // namespace quillwen
