/*
 * Stores a page-to-passage alignment in a tree item's cell and paints it as two rows of
 * equal-width character columns. SetAlignedCell flattens the columns into two string lists and a
 * byte mask under custom roles. paint reads those roles back, lets the style draw the background
 * and selection without text, then draws each column's pair centred, with differing columns in the
 * hit colours. sizeHint derives the width from the column count.
 */
#include "app/panel/aligned_text_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QTreeWidgetItem>

#include "app/panel/hit_colours.h"

namespace {

constexpr char16_t kLeftOut = u'－';
constexpr int kMargin = 3;

QString Character(char32_t c) {
  // A zero code point marks a side with no character there; it is shown as the full-width dash.
  if (c == 0) return QString(QChar(kLeftOut));
  return QString::fromUcs4(&c, 1);
}

// Every column is as wide as the widest character, so that the two lines
// stand character under character whatever the font does with punctuation.
int ColumnWidth(const QFontMetrics& metrics) {
  return std::max(metrics.horizontalAdvance(QChar(u'國')), metrics.horizontalAdvance(kLeftOut));
}

}  // namespace

void SetAlignedCell(QTreeWidgetItem& item, int column,
                    std::span<const quillwen::AlignedColumn> columns, const QString& marked) {
  QStringList page;
  QStringList passage;
  QByteArray same;
  for (const quillwen::AlignedColumn& aligned : columns) {
    page << Character(aligned.page);
    passage << Character(aligned.passage);
    // One byte per column; paint treats a column with no byte as differing.
    same.append(aligned.same ? '\1' : '\0');
  }
  item.setData(column, kAlignedPageRole, page);
  item.setData(column, kAlignedPassageRole, passage);
  item.setData(column, kAlignedSameRole, same);
  item.setText(column, marked);
  item.setToolTip(column, marked);
}

void AlignedTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  cell.text.clear();  // the background and selection only: the lines are drawn here
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

  const QStringList page = index.data(kAlignedPageRole).toStringList();
  const QStringList passage = index.data(kAlignedPassageRole).toStringList();
  const QByteArray same = index.data(kAlignedSameRole).toByteArray();
  const QFontMetrics metrics(option.font);
  const int width = ColumnWidth(metrics);
  const int line = metrics.height();
  const QRect area = option.rect.adjusted(kMargin, 0, -kMargin, 0);
  // Centres the two lines vertically: with a 40 px rect and 17 px lines, the first line starts 3
  // px below the top.
  const int top = area.top() + (area.height() - 2 * line) / 2;
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

  painter->save();
  painter->setClipRect(area);
  painter->setFont(option.font);
  // Only pairs both lists have are drawn, so a length mismatch never reads past either list.
  const qsizetype columns = std::min(page.size(), passage.size());
  for (qsizetype i = 0; i < columns; ++i) {
    const int x = area.left() + static_cast<int>(i) * width;
    // Columns that start past the right edge stop the loop; one that starts inside but runs over
    // is cut by the clip rect.
    if (x > area.right()) break;
    const bool differs = i >= same.size() || same[i] == 0;
    const QRect upper(x, top, width, line);
    const QRect lower(x, top + line, width, line);
    // Both halves of a differing column get the hit background, so the difference reads as one
    // block.
    if (differs) {
      painter->fillRect(upper, QColor(kHitBackgroundColour));
      painter->fillRect(lower, QColor(kHitBackgroundColour));
      painter->setPen(QColor(kHitTextColour));
    } else {
      painter->setPen(text);
    }
    painter->drawText(upper, Qt::AlignCenter, page[i]);
    painter->drawText(lower, Qt::AlignCenter, passage[i]);
  }
  painter->restore();
}

QSize AlignedTextDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  const QFontMetrics metrics(option.font);
  const qsizetype columns = index.data(kAlignedPageRole).toStringList().size();
  // For 5 columns 16 px wide: 5 * 16 + 2 * 3 = 86 px wide, and two lines plus 2 px high.
  return {static_cast<int>(columns) * ColumnWidth(metrics) + 2 * kMargin, 2 * metrics.height() + 2};
}
