// The result list over several list pages: the paging row and its edit, the
// list following the hits, the orders its headers ask for, and rows chosen in
// turn.

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <memory>

#include "app/frame/book_app.h"
#include "app/frame/book_view.h"
#include "app/frame/command_table.h"
#include "app/frame/frame_commands.h"
#include "app/panel/html_ctrl.h"
#include "app/panel/left_form.h"
#include "app/panel/sort_list_ctrl.h"
#include "app/platform/qt_text.h"
#include "app/platform/tooltip_button.h"
#include "core/panel_model/panel_layout.h"
#include "tests/app/frame/search_tab_harness.h"
#include "tests/app/support/collection_fixture.h"
#include "tests/app/support/reader_harness.h"
#include "tests/support/temp_dir.h"

using quillwen::testing::MarkedCollection;
using quillwen::testing::PagesWithCharacter;
using quillwen::testing::ReadFileBytes;
using quillwen::testing::RowText;
using quillwen::testing::SearchTabHarness;
using quillwen::testing::TempDir;
using quillwen::testing::WriteCollection;
using namespace quillwen;

// Each test starts a reader on one of the collections written once in initTestCase, drives the
// search tab through the harness, and checks both the panel's widgets and the model behind them;
// cleanup stops the reader after every test function and every data row.
class ResultPagesTest : public QObject, public SearchTabHarness {
  Q_OBJECT

 private slots:
  // The collections are written once, before the first test; if writing fails, the error text
  // becomes the failure message and the run stops.
  void initTestCase() {
    std::string error;
    QVERIFY2(WriteCollections(&error), error.c_str());
  }
  // Stopping here lets the next test, or the next data row, start its own reader on whichever
  // collection it needs.
  void cleanup() { Stop(); }

  // A list page holds 100 rows, so 100 rows fit one page, 101 rows push a single row onto a
  // second, and 250 rows split 100 + 100 + 50.
  void pagingFollowsTheNumberOfRows_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("listPages");
    QTest::addColumn<int>("lastPageRows");
    QTest::newRow("100 rows") << 100 << 1 << 100;
    QTest::newRow("101 rows") << 101 << 2 << 1;
    QTest::newRow("250 rows") << 250 << 3 << 50;
  }
  void pagingFollowsTheNumberOfRows() {
    QFETCH(int, rows);
    QFETCH(int, listPages);
    QFETCH(int, lastPageRows);
    // Each of these collections gives exactly `rows` pages for 之, one place on each, which is why
    // the summary below uses the same number twice.
    const std::filesystem::path data = rows == 100   ? rows100_.path()
                                       : rows == 101 ? rows101_.path()
                                                     : rows250_.path();
    QVERIFY(StartOnSearchTab(data));
    Search(QStringLiteral("之"));
    QCOMPARE(Panel()->SummaryLabel()->text(),
             QStringLiteral("全部で %1 頁で、%1 箇所でした。").arg(rows));
    QCOMPARE(Model().Paging().ResultPages(), listPages);
    // The first list page is full in every case, since every collection has at least 100 rows.
    QCOMPARE(Panel()->ResultList()->topLevelItemCount(), 100);
    QCOMPARE(Rows().front().page, QStringLiteral("1"));
    QCOMPARE(Panel()->PageCountLabel()->text(), QStringLiteral("/%1").arg(listPages));
    QCOMPARE(Panel()->PageEdit()->text(), QStringLiteral("1"));
    // On list page 1 Previous is both disabled and drawn in its disabled state, while Next and the
    // edit depend on whether a second page exists.
    QVERIFY(!Panel()->PreviousButton()->isEnabled());
    QCOMPARE(Panel()->PreviousButton()->CurrentState(), CToolTipResourceButton::State::kDisabled);
    QCOMPARE(Panel()->NextButton()->isEnabled(), listPages > 1);
    QCOMPARE(Panel()->PageEdit()->isReadOnly(), listPages == 1);

    // Next is clicked listPages - 1 times, so the one-page case clicks nothing and stays on page
    // 1.
    for (int page = 2; page <= listPages; ++page)
      QTest::mouseClick(Panel()->NextButton(), Qt::LeftButton);
    QCOMPARE(Model().Paging().CurResultPage(), listPages);
    QCOMPARE(Panel()->ResultList()->topLevelItemCount(), lastPageRows);
    // The last row is the collection's last page, for example 250 on list page 3, whose rows are
    // 201 to 250.
    QCOMPARE(Rows().back().page, QString::number(rows));
    QVERIFY(!Panel()->NextButton()->isEnabled());
    QCOMPARE(Panel()->PreviousButton()->isEnabled(), listPages > 1);
    QCOMPARE(Panel()->PageEdit()->text(), QString::number(listPages));
    // Stepping back from the last page only applies when there is more than one page, and it
    // always lands on a full page.
    if (listPages > 1) {
      QTest::mouseClick(Panel()->PreviousButton(), Qt::LeftButton);
      QCOMPARE(Model().Paging().CurResultPage(), listPages - 1);
      QCOMPARE(Panel()->ResultList()->topLevelItemCount(), 100);
    }
  }

  // With 250 rows there are three list pages, so typing 3 shows rows 201 and on.
  void pageEditGoesToTheTypedPageAndRefusesOthers() {
    QVERIFY(StartOnSearchTab(rows250_.path()));
    Search(QStringLiteral("之"));
    EditPage(QStringLiteral("3"));
    QCOMPARE(Model().Paging().CurResultPage(), 3);
    QCOMPARE(Rows().front().page, QStringLiteral("201"));
    QCOMPARE(Panel()->PageEdit()->text(), QStringLiteral("3"));
    // 0 and 4 fall outside 1..3, and empty text names no page; each is refused, the edit shows 3
    // again, and its text is left selected for retyping.
    for (const QString& refused : {QStringLiteral("0"), QStringLiteral("4"), QString()}) {
      EditPage(refused);
      QCOMPARE(Model().Paging().CurResultPage(), 3);
      QCOMPARE(Panel()->PageEdit()->text(), QStringLiteral("3"));
      QCOMPARE(Panel()->PageEdit()->selectedText(), QStringLiteral("3"));
    }
    // Digits only.
    Panel()->PageEdit()->clear();
    // The edit drops the letter, so only the digit 2 reaches it.
    QTest::keyClicks(Panel()->PageEdit(), QStringLiteral("a2"));
    QCOMPARE(Panel()->PageEdit()->text(), QStringLiteral("2"));
    // Leaving the edit applies it too.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    // A focus-out event applies the typed page just as Enter does; page 2 starts at row 101.
    QApplication::sendEvent(Panel()->PageEdit(), &leave);
    QCOMPARE(Model().Paging().CurResultPage(), 2);
    QCOMPARE(Rows().front().page, QStringLiteral("101"));
  }

  // Each list page is read from its first row, whether turned by its buttons
  // or by the hit commands; the hit commands mark their row on it.
  void theListFollowsTheHitsAcrossListPages_data() {
    // The view is carried as an int and cast back to ResultView after QFETCH.
    QTest::addColumn<int>("view");
    QTest::newRow("page rows") << int(ResultView::kPages);
    QTest::newRow("hit rows") << int(ResultView::kHits);
  }
  void theListFollowsTheHitsAcrossListPages() {
    QFETCH(int, view);
    QVERIFY(StartOnSearchTab(rows250_.path()));
    // The view is chosen before searching, so the search lists its result in that view from the
    // start.
    Panel()->ChooseView(static_cast<ResultView>(view));
    Search(QStringLiteral("之"));
    CSortListCtrl* list = Panel()->ResultList();
    QCOMPARE(list->topLevelItemCount(), 100);
    QScrollBar* bar = list->verticalScrollBar();
    // Scrolling to the bottom first proves that turning the page resets the scroll bar to 0; it is
    // not just left at 0.
    list->scrollToBottom();
    QVERIFY(bar->value() > 0);
    QTest::mouseClick(Panel()->NextButton(), Qt::LeftButton);
    QCOMPARE(Model().Paging().CurResultPage(), 2);
    QCOMPARE(bar->value(), 0);
    QTest::mouseClick(Panel()->PreviousButton(), Qt::LeftButton);
    QCOMPARE(bar->value(), 0);

    // The last row of list page 1 (page 100), then on: page 101 is the first
    // row of list page 2, and back again.
    QTreeWidgetItem* last = list->topLevelItem(99);
    list->scrollToItem(last);
    // Clicking the last row of list page 1 opens page 100, the starting point for the hit steps.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(last).center());
    QCOMPARE(Model().CurPage(), 100);
    struct Step {
      int delta;
      int page;      // the page shown, as the volume counts it
      int listPage;  // the list page shown
      int row;       // the row marked on it
    };
    // Each page here holds one hit, so a step of +1 from page 100 reaches page 101, the first row
    // of list page 2; stepping back from 101 returns to row 99 of list page 1.
    for (const Step& step :
         {Step{+1, 101, 2, 0}, Step{+1, 102, 2, 1}, Step{-1, 101, 2, 0}, Step{-1, 100, 1, 99}}) {
      // StepHit is the panel entry the hit commands use, so the list must turn its page and mark
      // the row itself.
      Panel()->StepHit(step.delta);
      QCOMPARE(Model().CurPage(), step.page);
      QCOMPARE(Model().Paging().CurResultPage(), step.listPage);
      QCOMPARE(Panel()->PageEdit()->text(), QString::number(step.listPage));
      QCOMPARE(list->currentItem(), list->topLevelItem(step.row));
      // The marked row's centre must lie inside the viewport, so the list scrolls to the row it
      // marks.
      QVERIFY(list->viewport()->rect().contains(
          list->visualItemRect(list->topLevelItem(step.row)).center()));
    }
    QVERIFY(messages_.isEmpty());
  }

  // A new search takes the result page away, and with it the volume the
  // toolbar showed: the slider, the label and the page commands start afresh.
  void aNewSearchResetsTheToolbarWithThePageView() {
    // The order_ collection's first row for 不亦 opens a volume whose slider runs to 7.
    QVERIFY(StartOnSearchTab(order_.path()));
    Search(QStringLiteral("不亦"));
    CSortListCtrl* list = Panel()->ResultList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    CSCrollToolBar& toolbar = Frame()->m_wndToolBar;
    QCOMPARE(toolbar.m_wndSlider.maximum(), 7);
    QVERIFY(!toolbar.m_wndPageLabel.text().isEmpty());
    QVERIFY(Frame()->Commands()->IsAvailable(ID_NEXT_PAGE));
    // The search for 孟子 must blank the page view, empty the slider range to 0..0, clear the label
    // and make every page and volume command unavailable.
    Search(QStringLiteral("孟子"));
    QCOMPARE(Frame()->m_pBookView->CurrentLocation(), QStringLiteral("about:blank"));
    QCOMPARE(toolbar.m_wndSlider.minimum(), 0);
    QCOMPARE(toolbar.m_wndSlider.maximum(), 0);
    QCOMPARE(toolbar.m_wndPageLabel.text(), QString());
    for (int id : {ID_PREVIOUS_PAGE, ID_NEXT_PAGE, ID_PREVIOUS_VOLUME, ID_NEXT_VOLUME})
      QVERIFY2(!Frame()->Commands()->IsAvailable(id), qPrintable(QString::number(id)));
    // The slider moved now shows nothing.
    toolbar.m_wndSlider.triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(Frame()->m_pBookView->CurrentLocation(), QStringLiteral("about:blank"));
  }

  void enterInTheKeywordFieldSearchesEvenWithSeveralListPages() {
    QVERIFY(StartOnSearchTab(rows250_.path()));
    Search(QStringLiteral("之"));
    QVERIFY(Model().Pager().visible && !Model().Pager().editReadOnly);
    // Elsewhere in the panel Enter applies the page edit while there are pages
    // to choose from; from the result list, a child of the panel, it acts once.
    Panel()->PageEdit()->setText(QStringLiteral("3"));
    // Enter pressed in the list, a child of the panel, applies the page edit once and leaves the
    // keywords as they were.
    QTest::keyClick(Panel()->ResultList(), Qt::Key_Enter);
    QCOMPARE(Model().Paging().CurResultPage(), 3);
    QCOMPARE(Model().KeyWords(), u"之");
    // A query typed into the field and entered is searched.
    KeywordField()->setText(QStringLiteral("天"));
    Panel()->PageEdit()->setText(QStringLiteral("2"));
    // Return in the keyword field searches 天 and ignores the 2 in the page edit; a result starts
    // on list page 1, or on 0 when nothing is found.
    QTest::keyClick(KeywordField(), Qt::Key_Return);
    QCOMPARE(Model().KeyWords(), u"天");
    QCOMPARE(Model().Paging().CurResultPage(), Model().SearchNodes().Count() == 0 ? 0 : 1);
    KeywordField()->setText(QStringLiteral("之"));
    // Enter works in the keyword field just as Return does.
    QTest::keyClick(KeywordField(), Qt::Key_Enter);
    QCOMPARE(Model().KeyWords(), u"之");
    QCOMPARE(Model().Paging().CurResultPage(), 1);
  }

  // The list orders nothing itself: a header click asks for the order of the
  // whole result, and the indicator shows the order the answer came in.
  void headersAskForAnOrderAndTheIndicatorShowsIt() {
    // A bare list, with no reader behind it, shows that the list only reports orders and never
    // reorders rows itself.
    CSortListCtrl list;
    list.resize(400, 200);
    const std::vector<SearchNodeTag> rows{
        {u"a", u"b", u"c", 10, 12, 1}, {u"a", u"b", u"d", 20, 3, 5}, {u"a", u"b", u"e", 30, 7, 2}};
    // The page column reads 12, 3, 7 in this row order, and the check after every click expects it
    // unchanged.
    list.ShowRows(rows);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    auto column = [&list](int c) {
      QStringList texts;
      for (int i = 0; i < list.topLevelItemCount(); ++i) texts << list.topLevelItem(i)->text(c);
      return texts;
    };
    auto clickHeader = [&list](int section) {
      QHeaderView* header = list.header();
      const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    QList<int> pageOrders;
    // Each emitted page order is recorded, so the check below proves that one click emits exactly
    // one order.
    connect(&list, &CSortListCtrl::pageOrderChosen, this,
            [&](PageRowOrder order) { pageOrders << static_cast<int>(order); });
    struct PageCase {
      int column;
      PageRowOrder order;
      Qt::SortOrder direction;
    };
    for (const PageCase& c :
         {PageCase{kPageColumn, PageRowOrder::kVolumePage, Qt::AscendingOrder},
          PageCase{kPlacesColumn, PageRowOrder::kPlaces, Qt::DescendingOrder},
          PageCase{kBookColumn, PageRowOrder::kReading, Qt::AscendingOrder},
          PageCase{kVolumeColumn, PageRowOrder::kReading, Qt::AscendingOrder},
          PageCase{kCategoryColumn, PageRowOrder::kReading, Qt::AscendingOrder}}) {
      pageOrders.clear();
      clickHeader(c.column);
      QCOMPARE(pageOrders, QList<int>{static_cast<int>(c.order)});
      QCOMPARE(column(kPageColumn), (QStringList{"12", "3", "7"}));  // left as they were
      // The indicator follows only once ShowPageOrder answers; 書名, 巻 and 類別 all ask for reading
      // order, yet the indicator stays on the column that was clicked.
      list.ShowPageOrder(c.order);
      QCOMPARE(list.header()->sortIndicatorSection(), c.column);
      QCOMPARE(list.header()->sortIndicatorOrder(), c.direction);
    }
    QVERIFY(list.header()->isSortIndicatorShown());

    // Hit rows: their own headers and orders.
    const std::vector<HitRow> hits{
        {std::make_shared<const SearchNodeTag>(rows[0]), 0, u"左", u"之", u"右"}};
    // ShowHitRows switches the list to the hit headers, and their clicks go to hitOrderChosen
    // instead of pageOrderChosen.
    list.ShowHitRows(hits);
    pageOrders.clear();
    QList<int> hitOrders;
    connect(&list, &CSortListCtrl::hitOrderChosen, this,
            [&](HitRowOrder order) { hitOrders << static_cast<int>(order); });
    struct HitCase {
      int column;
      HitRowOrder order;
    };
    for (const HitCase& c : {HitCase{kLeftContextColumn, HitRowOrder::kLeftContext},
                             HitCase{kHitColumn, HitRowOrder::kHit},
                             HitCase{kRightContextColumn, HitRowOrder::kRightContext},
                             HitCase{kWhereColumn, HitRowOrder::kReading}}) {
      hitOrders.clear();
      clickHeader(c.column);
      QCOMPARE(hitOrders, QList<int>{static_cast<int>(c.order)});
      list.ShowHitOrder(c.order);
      QCOMPARE(list.header()->sortIndicatorSection(), c.column);
    }
    // No hit header may emit a page order, even though the page-order connection is still live.
    QVERIFY(pageOrders.isEmpty());  // hit headers ask for no page order
  }

  void selectingRowsShowsResultPagesInTurn() {
    QVERIFY(StartOnSearchTab(order_.path()));
    // Record 1 becomes the search range, and the rest of the test checks that it stays 1.
    QVERIFY(Select(1));
    Search(QStringLiteral("不亦"));
    QTreeWidget* list = Panel()->ResultList();
    struct Step {
      int row;
      std::filesystem::path file;
      int hits;
    };
    // Rows: 學而 5 (one hit), 學而 7 (two), 爲政 2 (one).
    const Step steps[] = {{1, Model().TempResult1(), 2},
                          {2, Model().TempResult2(), 1},
                          {0, Model().TempResult1(), 1}};
    // Each click writes the chosen result page, opens it at anchor 0000 with its hit count, and
    // the file must contain that anchor; the table expects the first temporary file, then the
    // second, then the first again.
    for (const Step& step : steps) {
      const QRect at = list->visualItemRect(list->topLevelItem(step.row));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
      QCOMPARE(Model().HitCount(), step.hits);
      QCOMPARE(Model().CurHit(), 0);
      QCOMPARE(Model().HitPage(), step.file);
      QUrl expected = QUrl::fromLocalFile(ToQString(step.file));
      expected.setFragment(QStringLiteral("0000"));
      QCOMPARE(Frame()->m_pBookView->CurrentLocation(), expected.toString());
      QVERIFY(ReadFileBytes(step.file).find("name=\"0000\"") != std::string::npos);
    }
    // The reading follows the page shown into its volume, 學而 (record 3): the
    // tree's current item follows without changing the search range.
    QCOMPARE(Model().CurNode(), 3);
    QCOMPARE(Model().CurPage(), 5);
    QCOMPARE(Model().RangeNode(), 1);
    QVERIFY(Panel()->Tree()->currentItem() != nullptr);
    QCOMPARE(Panel()->Tree()->currentItem()->data(0, kRecordRole).toInt(), 3);
    // The title gains the category, work, volume and page of the page shown.
    QCOMPARE(Frame()->windowTitle(),
             QStringLiteral("Quillwen--Lorevault(Tesselbook) - 經部・論語・學而・5頁"));

    // A new search takes the marked page away; a stored page would stay.
    Search(QStringLiteral("孟子"));
    // A new search blanks the view, strips the place from the title and leaves no row selected.
    QCOMPARE(Frame()->m_pBookView->CurrentLocation(), QStringLiteral("about:blank"));
    QCOMPARE(Frame()->windowTitle(), QStringLiteral("Quillwen--Lorevault(Tesselbook)"));
    QCOMPARE(list->selectedItems().size(), 0);
  }
};

QTEST_MAIN(ResultPagesTest)
#include "result_pages_test.moc"
