#pragma once

// The result list's third view, "分布": where the hits of the result lie, one
// row per category and, opened under it, per book, with its pages, places and
// places per 10,000 characters, and a bar drawn to the measure chosen. The
// numbers and their order are the model's (HitDistribution); this widget only
// draws them and says what the user chose: a node to narrow the result to, the
// whole result back, another measure or order. Usable by keyboard alone: the
// combo boxes, the tree (Enter chooses a node) and the link take the
// focus in turn.

#include <QStyledItemDelegate>
#include <QWidget>
#include <set>

#include "core/panel_model/hit_distribution.h"

class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

inline constexpr char16_t kWidenResultText[] = u"全体に戻す";
// The 万字あたり cells while the pages' characters are still being counted: a
// word rather than "…", which reads as a number cut off.
inline constexpr char16_t kCountingCharactersText[] = u"計数中";
inline constexpr char16_t kCountingCharactersTip[] =
    u"字数を数えています。数え終わると表示します。";

// Item data of the tree's first column: the node's record.
inline constexpr int kDistributionRecordRole = Qt::UserRole;
// Of the bar column: the bar's length as a share of the longest, 0 to 1.
inline constexpr int kDistributionBarRole = Qt::UserRole + 1;

// Draws the bar column: a bar as long as the item's share of the column's width.
class DistributionBarDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

class DistributionView : public QWidget {
  Q_OBJECT

 public:
  enum Column { kNameColumn = 0, kPagesColumn, kPlacesColumn, kDensityColumn, kBarColumn };

  explicit DistributionView(QWidget* parent = nullptr);

  // Shows `distribution`; `narrowedTo` is the record the shown result is
  // narrowed to (0: whole), whose row is marked and whose link shows. Categories
  // opened before stay open.
  void Show(const quillwen::HitDistribution& distribution, int narrowedTo);

  QTreeWidget* Tree() const { return m_tree; }
  QComboBox* MeasureBox() const { return m_measure; }
  QComboBox* OrderBox() const { return m_order; }
  QLabel* WidenLink() const { return m_widen; }

 signals:
  void nodeChosen(int record);
  void widenChosen();
  void orderChosen(quillwen::DistributionOrder order, quillwen::DistributionMeasure measure);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SendOrder();
  // The names as wide as they need, but in a narrow panel no wider than leaves
  // the bars their room, unless that is less than half of what the numbers leave.
  void FitNameColumn();

  QComboBox* m_measure;
  QComboBox* m_order;
  QLabel* m_widen;
  QTreeWidget* m_tree;
  std::set<int> m_opened;  // records of the categories the user opened
};
