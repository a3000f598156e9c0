#pragma once

// The result of a similar-passage search as the list shows it: its rows, the
// part of a page they were found in, the row whose place was shown last, and
// its summary. While the list shows them the hit commands step from place to
// place.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/panel_model/page_history.h"
#include "core/panel_model/similar_results.h"
#include "core/search/index.h"

namespace quillwen {

// Index page `visit.entry` with the stretch of a similar place `visit` names
// marked; empty when the page cannot be read.
std::string SimilarPlaceDocument(const CIndex& index, const PageVisit& visit);

class SimilarList {
 public:
  // The rows of a search in `scope` replace the last one's and are shown, no
  // row chosen yet.
  void Assign(std::vector<SimilarRow> rows, HitScope scope, std::u16string summary);
  // The collection is opened again: the rows' pages are of the one replaced.
  void Forget();

  bool Shown() const { return m_bSimilarShown; }
  // The list turns to the keyword search; true when it showed these rows.
  bool Leave();
  std::span<const SimilarRow> Rows() const { return m_similarRows; }
  // The row whose place was shown last; -1 for none.
  int64_t CurrentRow() const { return m_nSimilarRow; }
  const std::u16string& Summary() const { return m_strSimilarSummary; }

  // The place of row `index` as the history keeps it; nothing when the list
  // does not show such a row.
  std::optional<PageVisit> VisitOf(size_t index) const;
  void SetCurrentRow(size_t index) { m_nSimilarRow = static_cast<int64_t>(index); }
  // The row `delta` rows on from the current one (from before the first when
  // none was shown); nothing past either end.
  std::optional<size_t> RowFrom(int delta) const;
  bool RowBefore() const { return m_nSimilarRow > 0; }
  bool RowAfter() const { return m_nSimilarRow + 1 < static_cast<int64_t>(m_similarRows.size()); }

  // Every row as CSV records, header first.
  void WriteCsv(const std::function<void(std::string_view)>& write) const;

 private:
  std::vector<SimilarRow> m_similarRows;
  bool m_bSimilarShown = false;
  int64_t m_nSimilarRow = -1;
  HitScope m_similarScope = HitScopeFullText;
  std::u16string m_strSimilarSummary;
};

}  // namespace quillwen
