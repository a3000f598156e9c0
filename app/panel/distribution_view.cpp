/*
 * Shows hit counts per category and per book as a two-level tree with number columns and a
 * proportional bar. Combo boxes for measure and order sit above it, with a link to widen. Show
 * rebuilds the tree from a HitDistribution, keeping open the categories recorded in m_opened,
 * which the expand and collapse handlers maintain by record. It also selects the node narrowed to.
 * User choices leave as signals carrying record numbers or enum values. FitNameColumn runs again
 * on viewport resizes, on expansion and after each Show, so the name column takes what the numbers
 * leave.
 */
#include "app/panel/distribution_view.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/platform/qt_text.h"
#include "core/panel_model/decimal_text.h"

void DistributionBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  // The default paint draws the background and any text first; the bar goes on top.
  QStyledItemDelegate::paint(painter, option, index);
  const double share = std::clamp(index.data(kDistributionBarRole).toDouble(), 0.0, 1.0);
  if (share <= 0.0) return;
  const QRect room = option.rect.adjusted(2, 3, -2, -3);
  QRect bar = room;
  // A positive share always gives at least 1 px: room 100 and share 0.004 would round to 0 but
  // draws 1.
  bar.setWidth(std::max(1, static_cast<int>(room.width() * share)));
  painter->save();
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  // When the row is selected, the bar uses the highlighted-text colour so it still stands out
  // against the selection.
  painter->fillRect(
      bar, option.palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight));
  painter->restore();
}

DistributionView::DistributionView(QWidget* parent)
    : QWidget(parent),
      m_measure(new QComboBox(this)),
      m_order(new QComboBox(this)),
      m_widen(new QLabel(this)),
      m_tree(new QTreeWidget(this)) {
  using quillwen::DistributionMeasure;
  using quillwen::DistributionOrder;
  // Items carry the enum values, so SendOrder and Show map by data rather than by position.
  m_measure->addItem(QStringLiteral("頁"), static_cast<int>(DistributionMeasure::kPages));
  m_measure->addItem(QStringLiteral("箇所"), static_cast<int>(DistributionMeasure::kPlaces));
  m_measure->addItem(QStringLiteral("万字あたり"),
                     static_cast<int>(DistributionMeasure::kPerTenThousand));
  // Starts on the places measure, the second item.
  m_measure->setCurrentIndex(1);
  m_order->addItem(QStringLiteral("収録順"), static_cast<int>(DistributionOrder::kCollection));
  m_order->addItem(QStringLiteral("多い順"), static_cast<int>(DistributionOrder::kMeasure));
  m_measure->setToolTip(QStringLiteral("棒の長さ"));
  m_order->setToolTip(QStringLiteral("並べ方"));
  // The href is never examined: any activation of the label emits widenChosen.
  m_widen->setText(QStringLiteral("<a href=\"whole\">%1</a>").arg(ToQString(kWidenResultText)));
  m_widen->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // Strong focus lets the keyboard reach the link, which comes last in the tab order below.
  m_widen->setFocusPolicy(Qt::StrongFocus);
  m_widen->hide();

  m_tree->setColumnCount(5);
  m_tree->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("頁"), QStringLiteral("箇所"),
                           QStringLiteral("万字あたり"), QString()});
  m_tree->setItemDelegateForColumn(kBarColumn, new DistributionBarDelegate(m_tree));
  m_tree->setRootIsDecorated(true);
  m_tree->setUniformRowHeights(true);
  m_tree->setAllColumnsShowFocus(true);
  // The numbers keep their width; the name and the bar share what the panel has
  // (FitNameColumn).
  QHeaderView* header = m_tree->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(kNameColumn, QHeaderView::Interactive);
  for (const int column : {kPagesColumn, kPlacesColumn, kDensityColumn})
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  // Only the bar column stretches; FitNameColumn sets the interactive name column by hand.
  header->setSectionResizeMode(kBarColumn, QHeaderView::Stretch);

  auto* controls = new QHBoxLayout;
  controls->setContentsMargins(0, 0, 0, 0);
  controls->addWidget(m_measure);
  controls->addWidget(m_order);
  controls->addStretch(1);
  controls->addWidget(m_widen);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(controls);
  layout->addWidget(m_tree, 1);
  setTabOrder(m_measure, m_order);
  setTabOrder(m_order, m_tree);
  setTabOrder(m_tree, m_widen);

  // The viewport's width is what FitNameColumn divides, so its resizes are watched.
  m_tree->viewport()->installEventFilter(this);

  connect(m_measure, &QComboBox::activated, this, [this] { SendOrder(); });
  connect(m_order, &QComboBox::activated, this, [this] { SendOrder(); });
  connect(m_widen, &QLabel::linkActivated, this, [this] { emit widenChosen(); });
  // A click, or Enter on the current row (itemActivated), chooses it.
  connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
    // Every item stores its record in the name column, so categories and books are chosen the same
    // way.
    emit nodeChosen(item->data(kNameColumn, kDistributionRecordRole).toInt());
  });
  connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
    emit nodeChosen(item->data(kNameColumn, kDistributionRecordRole).toInt());
  });
  connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    // Open state is keyed by record, not by item, so it survives the tree being rebuilt in Show.
    m_opened.insert(item->data(kNameColumn, kDistributionRecordRole).toInt());
    FitNameColumn();
  });
  connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    m_opened.erase(item->data(kNameColumn, kDistributionRecordRole).toInt());
  });
}

bool DistributionView::eventFilter(QObject* watched, QEvent* event) {
  // Only observes: the event is passed on unchanged.
  if (watched == m_tree->viewport() && event->type() == QEvent::Resize) FitNameColumn();
  return QWidget::eventFilter(watched, event);
}

void DistributionView::FitNameColumn() {
  // The name gets at most room - 48 px, but never less than half the room. With a 400 px viewport
  // and 200 px of numbers, the cap is max(152, 100) = 152; with room 80 it is max(32, 40) = 40.
  constexpr int kBarRoom = 48;
  const QHeaderView* header = m_tree->header();
  int numbers = 0;
  for (const int column : {kPagesColumn, kPlacesColumn, kDensityColumn})
    numbers += header->sectionSize(column);
  const int room = std::max(0, m_tree->viewport()->width() - numbers);
  // The widest name shown, with its indentation and the item's margins.
  const QFontMetrics metrics = m_tree->fontMetrics();
  const int margins = 2 * m_tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
  int wanted = header->sectionSizeHint(kNameColumn);
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* category = m_tree->topLevelItem(i);
    // Categories are indented once and books twice, matching the decorated root.
    wanted = std::max(wanted, m_tree->indentation() + margins +
                                  metrics.horizontalAdvance(category->text(kNameColumn)));
    // Hidden books don't widen the column; expanding a category refits through the itemExpanded
    // handler.
    if (!category->isExpanded()) continue;
    for (int j = 0; j < category->childCount(); ++j) {
      wanted =
          std::max(wanted, 2 * m_tree->indentation() + margins +
                               metrics.horizontalAdvance(category->child(j)->text(kNameColumn)));
    }
  }
  m_tree->setColumnWidth(kNameColumn, std::min(wanted, std::max(room - kBarRoom, room / 2)));
}

void DistributionView::SendOrder() {
  emit orderChosen(static_cast<quillwen::DistributionOrder>(m_order->currentData().toInt()),
                   static_cast<quillwen::DistributionMeasure>(m_measure->currentData().toInt()));
}

void DistributionView::Show(const quillwen::HitDistribution& distribution, int narrowedTo) {
  using quillwen::DistributionNode;
  // The combos follow the distribution actually shown, not the last user choice.
  m_measure->setCurrentIndex(m_measure->findData(static_cast<int>(distribution.measure)));
  m_order->setCurrentIndex(m_order->findData(static_cast<int>(distribution.order)));
  m_widen->setVisible(narrowedTo != 0);

  // A first pass finds the largest measure so that each bar is relative to it; when every measure
  // is zero, all bars are zero.
  double longest = 0.0;
  quillwen::ForEachDistributionRow(distribution, [&](const DistributionNode& node, const auto&) {
    longest = std::max(longest, node.Measure(distribution.measure));
  });
  // m_opened is copied and then cleared, so records that are gone drop out. Only the categories
  // reopened below go back in, through the expand handler.
  const std::set<int> opened = m_opened;
  m_tree->clear();
  QTreeWidgetItem* current = nullptr;
  auto makeItem = [&](const DistributionNode& node) {
    auto* item = new QTreeWidgetItem;
    item->setText(kNameColumn, ToQString(node.name));
    item->setData(kNameColumn, kDistributionRecordRole, node.record);
    item->setText(kPagesColumn, ToQString(quillwen::DecimalText(node.pages)));
    item->setText(kPlacesColumn, ToQString(quillwen::DecimalText(node.places)));
    if (distribution.charactersKnown) {
      item->setText(kDensityColumn, ToQString(quillwen::PerTenThousandText(node.PerTenThousand())));
    } else {
      item->setText(kDensityColumn, ToQString(kCountingCharactersText));
      item->setToolTip(kDensityColumn, ToQString(kCountingCharactersTip));
    }
    for (const int column : {kPagesColumn, kPlacesColumn, kDensityColumn})
      item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(kBarColumn, kDistributionBarRole,
                  longest > 0.0 ? node.Measure(distribution.measure) / longest : 0.0);
    // Record 0 never matches, so narrowedTo = 0 selects nothing; the match may be a category or a
    // book.
    if (node.record != 0 && node.record == narrowedTo) current = item;
    return item;
  };
  QList<QTreeWidgetItem*> categories;
  for (const DistributionNode& category : distribution.categories) {
    QTreeWidgetItem* item = makeItem(category);
    for (const DistributionNode& book : category.children) item->addChild(makeItem(book));
    categories.append(item);
  }
  m_tree->addTopLevelItems(categories);
  m_opened.clear();
  for (QTreeWidgetItem* item : categories) {
    const int record = item->data(kNameColumn, kDistributionRecordRole).toInt();
    // A category is also opened when the current book is inside it, so the selection is visible.
    const bool holdsCurrent = current != nullptr && current->parent() == item;
    if (opened.count(record) > 0 || holdsCurrent) item->setExpanded(true);
  }
  if (current != nullptr) {
    m_tree->setCurrentItem(current);
    m_tree->scrollToItem(current);
  }
  // New names may need a different width than the old tree had.
  FitNameColumn();
}
