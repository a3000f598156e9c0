// Where the hits of a result lie, and the result narrowed to one category or
// book of it without searching again (the distribution view, "分布").

#include "core/panel_model/left_form_model.h"

namespace quillwen {
namespace {

bool IsAncestorOrSelf(const ContentsNodeTag* node, const ContentsNodeTag* of) {
  for (const ContentsNodeTag* n = of; n != nullptr; n = n->pParent) {
    if (n == node) return true;
  }
  return false;
}

std::u16string NarrowedNote(const std::u16string& label) {
  return u"（" + label + u" に絞り込み）";
}

}  // namespace

void LeftFormModel::StartResult(const ContentsNodeTag* range, const std::u16string& summaryNote) {
  m_resultRange = range;
  m_resultTarget = m_nSearchTarget;
  m_nNarrowRecord = 0;
  m_wholePages.clear();
  m_wholePlaces.clear();
  m_strSummaryNote = summaryNote;
  m_distribution.reset();
}

const HitDistribution& LeftFormModel::Distribution() {
  if (!m_distribution) {
    if (m_resultRange == nullptr) {
      m_distribution.emplace();
    } else if (!Narrowed()) {
      m_distribution =
          BuildDistribution(m_catalogue, *m_resultRange, m_SearchNodes, ResultCharactersBefore());
    } else {
      // Narrowing keeps the distribution it was chosen from; only new character
      // counts come here while narrowed, and the whole rows are at hand.
      ResultRows whole;
      whole.Assign(m_resultRange, m_wholePages, m_wholePlaces);
      m_distribution =
          BuildDistribution(m_catalogue, *m_resultRange, whole, ResultCharactersBefore());
    }
    quillwen::OrderDistribution(*m_distribution, m_distributionOrder, m_distributionMeasure);
  }
  return *m_distribution;
}

std::span<const uint64_t> LeftFormModel::ResultCharactersBefore() {
  if (m_characters == nullptr) return {};
  if (m_charactersBefore.empty() || m_charactersTarget != m_resultTarget) {
    m_charactersBefore =
        CharactersBefore(m_characters->byScope[static_cast<size_t>(m_resultTarget)]);
    m_charactersTarget = m_resultTarget;
  }
  return m_charactersBefore;
}

void LeftFormModel::ReportDistribution(PanelUpdate& update) {
  update.distribution = &Distribution();
}

PanelUpdate LeftFormModel::OrderDistribution(DistributionOrder order, DistributionMeasure measure) {
  PanelUpdate update;
  m_distributionOrder = order;
  m_distributionMeasure = measure;
  if (m_distribution) quillwen::OrderDistribution(*m_distribution, order, measure);
  if (m_resultView == ResultView::kDistribution) ReportDistribution(update);
  return update;
}

PanelUpdate LeftFormModel::NarrowResult(int record) {
  PanelUpdate update;
  const ContentsNodeTag* node = m_catalogue.NodeOf(record);
  if (node == nullptr || m_resultRange == nullptr) return update;
  if (IsAncestorOrSelf(node, m_resultRange)) return WidenResult();
  if (!IsAncestorOrSelf(m_resultRange, node->pParent)) return update;
  // The distribution stays that of the whole result, for the next choice.
  Distribution();
  if (!Narrowed()) {
    m_wholePages.assign(m_SearchNodes.Count(), 0);
    m_wholePlaces.assign(m_SearchNodes.Count(), 0);
    for (size_t i = 0; i < m_SearchNodes.Count(); ++i) {
      m_wholePages[i] = m_SearchNodes.PageAt(i);
      m_wholePlaces[i] = m_SearchNodes.PlacesAt(i);
    }
  }
  ShowResultPart(*node, record, update);
  return update;
}

PanelUpdate LeftFormModel::WidenResult() {
  PanelUpdate update;
  if (!Narrowed() || m_resultRange == nullptr) return update;
  ShowResultPart(*m_resultRange, 0, update);
  m_wholePages.clear();
  m_wholePlaces.clear();
  return update;
}

void LeftFormModel::ShowResultPart(const ContentsNodeTag& range, int narrowTo,
                                   PanelUpdate& update) {
  m_nNarrowRecord = narrowTo;
  m_SearchNodes.Assign(&range, m_wholePages, m_wholePlaces, m_pageOrder);
  m_nPlaces = m_SearchNodes.Places();
  m_hits.Reset(m_SearchNodes);
  ResetList();
  // The result page shown stays; its row is found among the rows now shown, so
  // that the hit commands go on from it, or from the first row when it is not
  // one of them.
  const bool hitPageOfThisSearch =
      m_nHitEntry >= 0 && m_hitMarks.kind == PageVisit::Kind::kResultPage &&
      m_hitMarks.keywords == m_strKeyWords && m_hitMarks.scope == m_nHighlightScope &&
      m_hitMarks.variants == m_bVariants;
  m_nHitRow = hitPageOfThisSearch ? RowPositionOf(m_nHitEntry) : -1;
  m_strSummary = SummaryText(static_cast<int64_t>(m_SearchNodes.Count()), m_nPlaces) +
                 (narrowTo != 0 ? NarrowedNote(m_catalogue.RangeLabel(narrowTo)) : u"") +
                 m_strSummaryNote;
  update.summary = m_strSummary;
  ReportList(update);
}

bool LeftFormModel::AdoptPageCharacters(std::shared_ptr<const PageCharacterCounts> counts,
                                        PanelUpdate* update) {
  const std::optional<uint64_t> entries = m_index.FileList().EntryCount();
  if (counts == nullptr || !entries || counts->Pages() != *entries) return false;
  m_characters = std::move(counts);
  m_charactersBefore.clear();
  m_distribution.reset();
  if (update != nullptr && m_resultView == ResultView::kDistribution) ReportDistribution(*update);
  return true;
}

bool LeftFormModel::LoadPageCharactersNow() {
  if (HasPageCharacters()) return true;
  return AdoptPageCharacters(LoadPageCharacters(dataFolder_, cacheFolder_).counts);
}

}  // namespace quillwen
