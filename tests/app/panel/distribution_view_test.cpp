/*
 * Checks the panel that shows how search hits spread over categories and books. Show takes a
 * HitDistribution and a record to narrow to, with 0 for none. It fills the tree with a row per
 * node and scales each bar against the largest value of the chosen measure. Keyboard choices and
 * the widen link come back as signals carrying record numbers, order and measure. Column widths
 * are shared between the name, the number columns and the bars as the panel is resized.
 */
#include "app/panel/distribution_view.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

using quillwen::DistributionMeasure;
using quillwen::DistributionNode;
using quillwen::DistributionOrder;
using quillwen::HitDistribution;

DistributionNode Node(std::u16string name, int record, int level, int64_t pages, int64_t places,
                      int64_t characters) {
  DistributionNode node;
  node.name = std::move(name);
  node.record = record;
  node.level = level;
  node.pages = pages;
  node.places = places;
  node.characters = characters;
  return node;
}

// 経部 (1): 4 places in 20,000 characters, its book 論語 (2) 3 of them; 史部 (7): 1 in 1,000.
HitDistribution Sample() {
  // Densities per 10,000 characters: 経部 4 / 20,000 gives 2.00, 論語 3 / 10,000 gives 3.00, and 史部 1
  // / 1,000 gives 10.00. The measure is left at its default, which the order test expects to be
  // places.
  HitDistribution distribution;
  distribution.charactersKnown = true;
  DistributionNode classics = Node(u"経部", 1, 1, 3, 4, 20000);
  classics.children.push_back(Node(u"論語", 2, 2, 2, 3, 10000));
  distribution.categories.push_back(std::move(classics));
  distribution.categories.push_back(Node(u"史部", 7, 1, 1, 1, 1000));
  return distribution;
}

}  // namespace

class DistributionViewTest : public QObject {
  Q_OBJECT

 private slots:
  void showsEachNodeWithItsNumbersAndABarToTheMeasure() {
    DistributionView view;
    HitDistribution distribution = Sample();
    view.Show(distribution, 0);
    QTreeWidget* tree = view.Tree();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* classics = tree->topLevelItem(0);
    QCOMPARE(classics->text(DistributionView::kNameColumn), QStringLiteral("経部"));
    QCOMPARE(classics->text(DistributionView::kPlacesColumn), QStringLiteral("4"));
    QCOMPARE(classics->text(DistributionView::kDensityColumn), QStringLiteral("2.00"));
    QCOMPARE(classics->childCount(), 1);
    QCOMPARE(classics->child(0)->text(DistributionView::kDensityColumn), QStringLiteral("3.00"));
    // Bars by places: 経部 the longest.
    QCOMPARE(classics->data(DistributionView::kBarColumn, kDistributionBarRole).toDouble(), 1.0);
    // By places the largest value is 経部's 4, so 史部's 1 gives a bar of 1 / 4 = 0.25.
    QCOMPARE(
        tree->topLevelItem(1)->data(DistributionView::kBarColumn, kDistributionBarRole).toDouble(),
        0.25);
    // With record 0 nothing is narrowed and the link stays hidden. isVisibleTo is used because
    // this view is never shown, so isVisible would be false either way.
    QVERIFY(!view.WidenLink()->isVisibleTo(&view));

    // By density 史部 (10 per 10,000) is the longest.
    distribution.measure = DistributionMeasure::kPerTenThousand;
    // The largest density is 史部's 10.00, so 経部's 2.00 gives a bar of 2 / 10 = 0.2. The child 論語 at
    // 3.00 does not raise the maximum.
    view.Show(distribution, 0);
    QCOMPARE(view.MeasureBox()->currentText(), QStringLiteral("万字あたり"));
    QCOMPARE(
        tree->topLevelItem(0)->data(DistributionView::kBarColumn, kDistributionBarRole).toDouble(),
        0.2);
  }

  void choosingANodeByKeyboardNarrowsAndTheLinkWidens() {
    DistributionView view;
    view.resize(300, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.Show(Sample(), 0);
    QSignalSpy chosen(&view, &DistributionView::nodeChosen);
    QTreeWidget* tree = view.Tree();
    tree->setFocus();
    // Return on the current item chooses it, and the signal carries the node's record (7 for 史部),
    // not its row.
    tree->setCurrentItem(tree->topLevelItem(1));
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.takeFirst().at(0).toInt(), 7);

    // Narrowed to 論語: its category opens on it, and the link shows.
    view.Show(Sample(), 2);
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("論語"));
    QVERIFY(tree->topLevelItem(0)->isExpanded());
    QVERIFY(view.WidenLink()->isVisible());
    QSignalSpy widen(&view, &DistributionView::widenChosen);
    // The link's signal is emitted directly, as a click on the label would emit it.
    emit view.WidenLink()->linkActivated(QStringLiteral("whole"));
    QCOMPARE(widen.count(), 1);

    QSignalSpy order(&view, &DistributionView::orderChosen);
    view.OrderBox()->setFocus();
    // Down moves the order box to kMeasure. The signal also carries the measure in use, which is
    // places here.
    QTest::keyClick(view.OrderBox(), Qt::Key_Down);
    QCOMPARE(order.count(), 1);
    QCOMPARE(order.first().at(0).value<DistributionOrder>(), DistributionOrder::kMeasure);
    QCOMPARE(order.first().at(1).value<DistributionMeasure>(), DistributionMeasure::kPlaces);
  }

  // A long book name keeps the room it needs in a wide panel; in a narrow one
  // it gives way to the bars, down to half of what the numbers leave.
  void theNamesTakeTheRoomTheBarsCanSpare() {
    DistributionView view;
    HitDistribution distribution = Sample();
    // This name of eighteen characters is much wider than any other, so the name and bar widths
    // can pull apart.
    distribution.categories[0].children[0].name = u"巻四十一至巻四十三巻四十一至巻四十三";
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.Show(distribution, 2);
    QTreeWidget* tree = view.Tree();
    const int longName = tree->fontMetrics().horizontalAdvance(
        QString::fromStdU16String(distribution.categories[0].children[0].name));
    // The three number columns together; whatever the viewport has beyond them is shared between
    // the name and the bars.
    const auto numbers = [tree] {
      int width = 0;
      for (const int column : {DistributionView::kPagesColumn, DistributionView::kPlacesColumn,
                               DistributionView::kDensityColumn})
        width += tree->columnWidth(column);
      return width;
    };

    // Wide: the name as wide as it needs, the bars all the rest.
    view.resize(900, 300);
    // Column widths follow the resize through the view's own events, so these checks retry until
    // they hold.
    QTRY_VERIFY(tree->columnWidth(DistributionView::kNameColumn) >= longName);
    QVERIFY(tree->columnWidth(DistributionView::kBarColumn) >
            tree->columnWidth(DistributionView::kNameColumn));

    // Narrow: the bars keep their room and the name has the rest.
    view.resize(320, 300);
    QTRY_VERIFY(tree->columnWidth(DistributionView::kNameColumn) < longName);
    const int room = tree->viewport()->width() - numbers();
    // The name gets the room less 48 pixels for the bars, but never less than half the room. A
    // room of 200 gives max(152, 100) = 152; a room of 80 gives max(32, 40) = 40.
    QCOMPARE(tree->columnWidth(DistributionView::kNameColumn), std::max(room - 48, room / 2));
  }

  // Before the pages' characters are counted the 万字あたり cells say so in a
  // word, not "…"; each number column is as wide as its header and its cells.
  void theDensityColumnSaysItIsCountingAndFitsItsText() {
    DistributionView view;
    view.resize(320, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTreeWidget* tree = view.Tree();
    // A column fits only when it is strictly wider than its header text and than every top-level
    // cell's text. Children are not measured.
    const auto fits = [tree](int column) {
      const int header =
          tree->header()->fontMetrics().horizontalAdvance(tree->headerItem()->text(column));
      if (tree->columnWidth(column) <= header) return false;
      for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const int cell = tree->fontMetrics().horizontalAdvance(tree->topLevelItem(i)->text(column));
        if (tree->columnWidth(column) <= cell) return false;
      }
      return true;
    };
    HitDistribution counting = Sample();
    counting.charactersKnown = false;
    view.Show(counting, 0);
    QTreeWidgetItem* classics = tree->topLevelItem(0);
    QCOMPARE(classics->text(DistributionView::kDensityColumn),
             QString::fromUtf16(kCountingCharactersText));
    QCOMPARE(classics->toolTip(DistributionView::kDensityColumn),
             QString::fromUtf16(kCountingCharactersTip));
    for (const int column : {DistributionView::kPagesColumn, DistributionView::kPlacesColumn,
                             DistributionView::kDensityColumn})
      QTRY_VERIFY2(fits(column), qPrintable(QString::number(column)));

    HitDistribution counted = Sample();
    // 4 / 3 × 10,000 = 13333.33, a wide number the column must grow to fit. The counting tooltip
    // is gone once characters are known.
    counted.categories[0].characters = 3;  // 4 places in 3 characters: 13333.33 per 10,000
    view.Show(counted, 0);
    QCOMPARE(tree->topLevelItem(0)->text(DistributionView::kDensityColumn),
             QStringLiteral("13333.33"));
    QVERIFY(tree->topLevelItem(0)->toolTip(DistributionView::kDensityColumn).isEmpty());
    QTRY_VERIFY(fits(DistributionView::kDensityColumn));
  }
};

QTEST_MAIN(DistributionViewTest)
#include "distribution_view_test.moc"
