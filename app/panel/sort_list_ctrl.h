#pragma once

// The result list: a report view of at most one list page of result rows, one
// selectable row at a time. It shows page rows (a row per page with hits), hit
// rows (a row per hit with the text around it) or similar places (a row per
// place of a similar-passage search), with the columns of that view. The rows come in the order
// the panel model chose for the whole result; a header click asks for another order, which the
// model applies to every list page, and the header's sort indicator shows the order in force.

#include <QColor>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <initializer_list>
#include <span>

#include "app/panel/hit_colours.h"
#include "core/panel_model/hit_list.h"
#include "core/panel_model/search_results.h"
#include "core/panel_model/similar_results.h"

class AlignedTextDelegate;

// Item data role of a page row: the index page of the row.
inline constexpr int kResultPageRole = Qt::UserRole;
// Item data role of a hit row: its position on the list page shown.
inline constexpr int kHitIndexRole = Qt::UserRole + 1;
// Item data role of a hit row: the hit's anchor on its page (-1: not marked).
inline constexpr int kHitAnchorRole = Qt::UserRole + 2;

// Page rows.
inline constexpr int kCategoryColumn = 0;
inline constexpr int kBookColumn = 1;
inline constexpr int kVolumeColumn = 2;
inline constexpr int kPageColumn = 3;
inline constexpr int kPlacesColumn = 4;
// Hit rows.
inline constexpr int kWhereColumn = 0;
inline constexpr int kLeftContextColumn = 1;
inline constexpr int kHitColumn = 2;
inline constexpr int kRightContextColumn = 3;
// Similar places; kWhereColumn first.
inline constexpr int kScoreColumn = 1;
inline constexpr int kAlignedColumn = 2;
// Item data role of a similar place's row: its index among the rows.
inline constexpr int kSimilarIndexRole = Qt::UserRole + 3;
// Item data role of a cell: how its text is cut when it does not fit
// (Qt::TextElideMode); the list's own way when unset.
inline constexpr int kElideModeRole = Qt::UserRole + 4;
// Before the place of the passage's own row.
inline constexpr char16_t kOwnPlacePrefix[] = u"（選択箇所）";

// A hit row's 語 cell when the page marker could not mark its place.
inline constexpr char16_t kUnmarkedHitText[] = u"（印なし）";
// The 類別・書名・巻・頁 cell of a hit row: "詩經 · 国风 · 周南 · 3". Collections
// share book names ("卷一至卷十"), so the category comes first.
QString HitPlaceText(const quillwen::SearchNodeTag& page);
// The place cell of a similar place's row: "詩部 · 唐詩" over "卷一 · 3", after
// kOwnPlacePrefix for the selection's own place.
QString SimilarRowPlaceText(const quillwen::SimilarRow& row);

class CSortListCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CSortListCtrl(QWidget* parent = nullptr);

  // Replaces the rows shown by `rows`, in their order, with the columns of
  // their view.
  void ShowRows(std::span<const quillwen::SearchNodeTag> rows);
  void ShowHitRows(std::span<const quillwen::HitRow> rows);
  void ShowSimilarRows(std::span<const quillwen::SimilarRow> rows);
  // Empties the list and keeps its columns.
  void ClearRows();
  bool ShowsHitRows() const { return m_rows == Rows::kHits; }
  bool ShowsSimilarRows() const { return m_rows == Rows::kSimilar; }

  // The sort indicator for the order in force.
  void ShowPageOrder(quillwen::PageRowOrder order);
  void ShowHitOrder(quillwen::HitRowOrder order);

  // Selects, without announcing it, the row of index page `page` (among hit
  // rows the one of hit `anchor` on it, else its first) and scrolls it into
  // view; clears the selection when the list page has no such row.
  void MarkRowOfPage(int page, int anchor);

  // The index page of the first selected page row, or -1.
  int SelectedPage() const;
  // The list-page position of the first selected hit row, or -1.
  int SelectedHitIndex() const;
  // Selects, without announcing it, similar place `index` and scrolls it into
  // view.
  void MarkSimilarRow(size_t index);

  // The whole text of a cell that is drawn cut off, its tool tip; empty when
  // the cell shows all of it.
  QString TruncatedCellText(const QModelIndex& index) const;
  // A cell's text as it is drawn: cut off as the cell's room and its way of
  // cutting (kElideModeRole) have it.
  QString ShownCellText(const QModelIndex& index) const;

 signals:
  // A page row became selected: its index page.
  void resultSelected(int page);
  // A hit row became selected: its position on the list page.
  void hitSelected(int index);
  // A similar place's row became selected: its index among the rows.
  void similarSelected(int index);
  // A header was clicked: the order it asks for.
  void pageOrderChosen(quillwen::PageRowOrder order);
  void hitOrderChosen(quillwen::HitRowOrder order);

 private:
  // The style a cell is drawn with, in its place in the view.
  QStyleOptionViewItem CellOption(const QModelIndex& index) const;
  enum class Rows { kPages, kHits, kSimilar };
  // The header texts and column sizes of the view of `rows`.
  void SetColumns(Rows rows);
  // The 語 column as wide as its hits, but never more than a third of the list.
  void FitHitColumn();
  void ReplaceItems(const QList<QTreeWidgetItem*>& items);
  void RemoveItems();
  // The rows laid out and the whole list painted again at the next paint.
  void RepaintWhole();
  void OnHeaderClicked(int column);
  // The reading order belongs to several headers: the indicator stays on the
  // one clicked last among `columns`, else goes to the first of them.
  int ReadingOrderColumn(std::initializer_list<int> columns) const;

  Rows m_rows = Rows::kPages;
  AlignedTextDelegate* m_alignedDelegate;
  int m_nClickedColumn = -1;  // the header clicked last in this view
};
