#pragma once

// The 対照 cell of a similar place's row: the page's text above the passage
// looked for, character under character as their alignment pairs them, the
// columns that differ drawn as hits are.

#include <QByteArray>
#include <QStringList>
#include <QStyledItemDelegate>
#include <span>

#include "core/similar/passage_alignment.h"

// Item data roles of the cell: a QStringList of the page's characters and one
// of the passage's, a column each ('－' where one side has none), and a
// QByteArray with 1 for each column that aligns as the same.
inline constexpr int kAlignedPageRole = Qt::UserRole + 10;
inline constexpr int kAlignedPassageRole = Qt::UserRole + 11;
inline constexpr int kAlignedSameRole = Qt::UserRole + 12;

// Puts the alignment's columns into `item`'s cell `column` under the roles
// above, with the marked texts as its display text and tool tip.
class QTreeWidgetItem;
void SetAlignedCell(QTreeWidgetItem& item, int column,
                    std::span<const quillwen::AlignedColumn> columns, const QString& marked);

class AlignedTextDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
