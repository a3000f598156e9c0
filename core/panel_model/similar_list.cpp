/*
 * Builds the marked page for a similar place and keeps the state of the similar-passage list: its
 * rows, their scope, whether it is shown, the current row and the summary. Assign replaces all of
 * this and shows the list with no row chosen. Forget drops the rows but keeps the scope and
 * summary, and Leave only hides the list. VisitOf turns a row into the PageVisit that
 * SimilarPlaceDocument later renders. RowFrom steps from the row that SetCurrentRow recorded once
 * a place was shown.
 */
#include "core/panel_model/similar_list.h"

#include <utility>

#include "core/store/page_number.h"
#include "core/store/stretch_marker.h"

namespace quillwen {

std::string SimilarPlaceDocument(const CIndex& index, const PageVisit& visit) {
  PageEntry entry;
  std::string page;
  const auto entryIndex = static_cast<uint32_t>(visit.entry);
  // The entry's name gives the page number and the page gives the text; if either read fails the
  // result is empty, and callers take an empty document as unreadable.
  if (!index.FileList().ReadEntry(entryIndex, &entry) || !index.ReadPage(entryIndex, page))
    return {};
  // A name without a page number is marked with page 0.
  const int pageNumber = PageNumberFromEntryName(entry.name).value_or(0);
  return MarkStretch(page, pageNumber, visit.scope, static_cast<size_t>(visit.stretchStart),
                     static_cast<size_t>(visit.stretchLength));
}

void SimilarList::Assign(std::vector<SimilarRow> rows, HitScope scope, std::u16string summary) {
  m_similarRows = std::move(rows);
  m_similarScope = scope;
  m_bSimilarShown = true;
  m_nSimilarRow = -1;
  m_strSimilarSummary = std::move(summary);
}

void SimilarList::Forget() {
  m_similarRows.clear();
  m_bSimilarShown = false;
  m_nSimilarRow = -1;
}

bool SimilarList::Leave() { return std::exchange(m_bSimilarShown, false); }

std::optional<PageVisit> SimilarList::VisitOf(size_t index) const {
  if (!m_bSimilarShown || index >= m_similarRows.size()) return std::nullopt;
  const SimilarRow& row = m_similarRows[index];
  PageVisit visit;
  visit.kind = PageVisit::Kind::kSimilarPlace;
  visit.entry = static_cast<int32_t>(row.place.entry);
  visit.scope = m_similarScope;
  visit.stretchStart = row.place.alignment.textStart;
  visit.stretchLength = row.place.alignment.textLength;
  return visit;
}

std::optional<size_t> SimilarList::RowFrom(int delta) const {
  // With no row shown yet, a forward step lands on row 0 and a backward step gives -1, which the
  // range check refuses; e.g. current row 4 and delta -1 give row 3, and current row 4 and delta
  // +1 give row 5 only if at least six rows exist.
  const int64_t row = m_nSimilarRow < 0 ? (delta > 0 ? 0 : -1) : m_nSimilarRow + delta;
  if (row < 0 || row >= static_cast<int64_t>(m_similarRows.size())) return std::nullopt;
  return static_cast<size_t>(row);
}

void SimilarList::WriteCsv(const std::function<void(std::string_view)>& write) const {
  write(SimilarRowsCsvHeader());
  for (const SimilarRow& row : m_similarRows) write(CsvRecordOf(row));
}

}  // namespace quillwen
