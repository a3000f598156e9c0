// Where the hits of a result lie, and the result narrowed to one category or
// book of it without searching again (the distribution view, "分布").

#include "core/panel_model/keyword_result.h"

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

const HitDistribution& KeywordResult::Distribution() {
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

std::span<const uint64_t> KeywordResult::ResultCharactersBefore() {
  if (m_characters == nullptr) return {};
  if (m_charactersBefore.empty() || m_charactersTarget != m_resultTarget) {
    m_charactersBefore =
        CharactersBefore(m_characters->byScope[static_cast<size_t>(m_resultTarget)]);
    m_charactersTarget = m_resultTarget;
  }
  return m_charactersBefore;
}

void KeywordResult::ComposeSummary() {
  m_strSummary = m_strRangeSearched +
                 SummaryText(static_cast<int64_t>(m_SearchNodes.Count()), m_nPlaces) +
                 (Narrowed() ? NarrowedNote(m_catalogue.RangeLabel(m_nNarrowRecord)) : u"");
  if (const std::optional<HitTotals> whole = WholeCollectionHits())
    m_strSummary += WholeCollectionNote(*whole);
  m_strSummary += m_strSummaryNote;
}

void KeywordResult::ReportDistribution(PanelUpdate& update) {
  update.distribution = &Distribution();
}

void KeywordResult::OrderDistribution(DistributionOrder order, DistributionMeasure measure,
                                      PanelUpdate& update) {
  m_distributionOrder = order;
  m_distributionMeasure = measure;
  if (m_distribution) quillwen::OrderDistribution(*m_distribution, order, measure);
  if (m_resultView == ResultView::kDistribution) ReportDistribution(update);
}

void KeywordResult::Narrow(int record, int32_t hitEntry, const PageVisit& hitMarks,
                           PanelUpdate& update) {
  const ContentsNodeTag* node = m_catalogue.NodeOf(record);
  if (node == nullptr || m_resultRange == nullptr) return;
  if (IsAncestorOrSelf(node, m_resultRange)) return Widen(hitEntry, hitMarks, update);
  if (!IsAncestorOrSelf(m_resultRange, node->pParent)) return;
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
  ShowResultPart(*node, record, hitEntry, hitMarks, update);
}

void KeywordResult::Widen(int32_t hitEntry, const PageVisit& hitMarks, PanelUpdate& update) {
  if (!Narrowed() || m_resultRange == nullptr) return;
  ShowResultPart(*m_resultRange, 0, hitEntry, hitMarks, update);
  m_wholePages.clear();
  m_wholePlaces.clear();
}

void KeywordResult::ShowResultPart(const ContentsNodeTag& range, int narrowTo, int32_t hitEntry,
                                   const PageVisit& hitMarks, PanelUpdate& update) {
  m_nNarrowRecord = narrowTo;
  m_SearchNodes.Assign(&range, m_wholePages, m_wholePlaces, m_pageOrder);
  m_nPlaces = m_SearchNodes.Places();
  m_hits.Reset(m_SearchNodes);
  ResetList();
  // The result page shown stays; its row is found among the rows now shown, so
  // that the hit commands go on from it, or from the first row when it is not
  // one of them.
  const bool hitPageOfThisSearch =
      hitEntry >= 0 && hitMarks.kind == PageVisit::Kind::kResultPage && MarksOfThisSearch(hitMarks);
  m_nHitRow = hitPageOfThisSearch ? RowPositionOf(hitEntry) : -1;
  ComposeSummary();
  update.summary = m_strSummary;
  ReportList(update);
}

bool KeywordResult::AdoptPageCharacters(std::shared_ptr<const PageCharacterCounts> counts,
                                        PanelUpdate* update) {
  const std::optional<uint64_t> entries = m_index.FileList().EntryCount();
  if (counts == nullptr || !entries || counts->Pages() != *entries) return false;
  m_characters = std::move(counts);
  m_charactersBefore.clear();
  m_distribution.reset();
  if (update != nullptr && m_resultView == ResultView::kDistribution) ReportDistribution(*update);
  return true;
}

}  // namespace quillwen
