// The search tab in the whole reader: its controls and their starting values,
// the rows of a search, the tab order, the range, method and target, refused
// searches, the near distance, the history and the layout of both tabs.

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
#include <QSignalBlocker>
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

class SearchTabTest : public QObject, public SearchTabHarness {
  Q_OBJECT

 private slots:
  void initTestCase() {
    std::string error;
    QVERIFY2(WriteCollections(&error), error.c_str());
  }
  void cleanup() { Stop(); }

  void searchTabShowsItsControlsWithTheirStartingValues() {
    QVERIFY(StartOnSearchTab(order_.path()));
    struct Text {
      int id;
      const char* text;
    };
    for (const Text& c :
         {Text{kPromptLabel, "キーワードを入力して下さい。"}, Text{kSummaryLabel, "検索集計："}}) {
      QCOMPARE(ControlAs<QLabel>(c.id)->text(), QString::fromUtf8(c.text));
    }
    QCOMPARE(ControlAs<QPushButton>(kSearchButton)->text(), QStringLiteral("検索"));
    QCOMPARE(ControlAs<QPushButton>(kWholeCollectionButton)->text(), QStringLiteral("全体"));
    QCOMPARE(Panel()->RangeLabel()->text(), QStringLiteral("全体"));
    for (const Text& c : {Text{kMethodGroup, "検索方法："}, Text{kTargetGroup, "検索対象："},
                          Text{kRangeGroup, "検索範囲："}}) {
      QCOMPARE(ControlAs<QGroupBox>(c.id)->title(), QString::fromUtf8(c.text));
    }
    for (const Text& c :
         {Text{kMethodAnd, "and"}, Text{kMethodOr, "or"}, Text{kTargetFullText, "全文"},
          Text{kTargetMainText, "正文"}, Text{kTargetAnnotations, "注釈"}, Text{kViewPages, "頁"},
          Text{kViewHits, "文脈"}}) {
      QCOMPARE(ControlAs<QRadioButton>(c.id)->text(), QString::fromUtf8(c.text));
    }
    QVERIFY(ControlAs<QRadioButton>(kViewPages)->isChecked());
    QCOMPARE(ControlAs<QCheckBox>(kVariantCheckBox)->text(),
             QStringLiteral("簡繁・中日等の異体字の関連"));
    QVERIFY(ControlAs<QCheckBox>(kVariantCheckBox)->isChecked());
    QVERIFY(ControlAs<QRadioButton>(kMethodAnd)->isChecked());
    QVERIFY(ControlAs<QRadioButton>(kTargetFullText)->isChecked());
    QCOMPARE(Panel()->RangeLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(Panel()->Control(kSeparatorLine)->isVisible());
    QVERIFY(!Panel()->Control(kUnusedEdit)->isVisible());
    QVERIFY(!PagingRowVisible());

    // The query page: the body's colour and one field "textfield" at the top left.
    CHtmlCtrl* page = Panel()->QueryPage();
    QCOMPARE(page->palette().color(QPalette::Window), QColor(0xEC, 0xE9, 0xD8));
    QCOMPARE(page->palette().color(QPalette::WindowText), QColor(0x66, 0x66, 0x66));
    QVERIFY(KeywordField() != nullptr);
    QCOMPARE(KeywordField()->pos(), QPoint(0, 0));
    QCOMPARE(KeywordField()->height(), 27);
    QCOMPARE(KeywordField()->font().pixelSize(), 14);
    QCOMPARE(KeywordField()->font().families().front(),
             QStringLiteral("Simsun (Founder Extended)"));

    QTreeWidget* list = Panel()->ResultList();
    QCOMPARE(list->columnCount(), 5);
    const QStringList headers{"類別", "書名", "巻", "頁", "箇所"};
    int widths = 0;
    for (int column = 0; column < 5; ++column) {
      QCOMPARE(list->headerItem()->text(column), headers[column]);
      QVERIFY(list->columnWidth(column) > 0);
      widths += list->columnWidth(column);
    }
    // At the panel's width at start every column fits beside the others.
    QCOMPARE(Panel()->width(), FirstPanelWidth());
    QVERIFY2(widths <= list->viewport()->width(), qPrintable(QString::number(widths)));
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(Panel()->PreviousButton()->toolTip(), QStringLiteral("Previous Page"));
    QCOMPARE(Panel()->NextButton()->toolTip(), QStringLiteral("Next Page"));
    QCOMPARE(Panel()->PreviousButton()->size(), QSize(32, 32));
    QCOMPARE(Panel()->NextButton()->size(), QSize(32, 32));
  }

  void searchListsOneRowPerPageInReadingOrder_data() {
    QTest::addColumn<bool>("withEnter");
    QTest::newRow("search button") << false;
    QTest::newRow("Enter in the query page") << true;
  }
  void searchListsOneRowPerPageInReadingOrder() {
    QFETCH(bool, withEnter);
    QVERIFY(StartOnSearchTab(order_.path()));
    QVERIFY(Select(1));
    Search(QStringLiteral("不亦"), withEnter);
    QVERIFY(messages_.isEmpty());
    QCOMPARE(Panel()->SummaryLabel()->text(),
             QStringLiteral("「經部」の中で 全部で 3 頁で、4 箇所でした。"));
    // The volumes as the collection has them (學而 before 爲政), each row with
    // its places.
    const QList<RowText> expected{{"經部", "論語", "學而", "5", "1"},
                                  {"經部", "論語", "學而", "7", "2"},
                                  {"經部", "論語", "爲政", "2", "1"}};
    QCOMPARE(Rows(), expected);
    // Item data: the index page of each row (學而 5 and 7 are 0 and 2, 爲政 2 is entry 4).
    QTreeWidget* list = Panel()->ResultList();
    QCOMPARE(list->topLevelItem(0)->data(0, kResultPageRole).toInt(), 0);
    QCOMPARE(list->topLevelItem(2)->data(0, kResultPageRole).toInt(), 4);
    QVERIFY(PagingRowVisible());
    QCOMPARE(Panel()->PageEdit()->text(), QStringLiteral("1"));
    QCOMPARE(Panel()->PageCountLabel()->text(), QStringLiteral("/1"));
  }

  // Keyboard only: from the tabs, Tab reaches the keywords, then the search
  // button; Enter there searches, and Tab goes on to the result list.
  void tabWalksFromTheTabsToTheKeywordsThenTheSearchButton() {
    QVERIFY(StartOnSearchTab(order_.path()));
    QVERIFY(Select(1));
    Frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Frame()));
    QTabBar* tabs = Panel()->Tabs()->tabBar();
    tabs->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tabs));

    QTest::keyClick(tabs, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(KeywordField()));
    QTest::keyClick(KeywordField(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Panel()->Control(kSearchButton));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(KeywordField()));

    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("之"));
    QApplication::sendEvent(KeywordField(), &typed);
    QTest::keyClick(KeywordField(), Qt::Key_Return);
    QCOMPARE(Rows().size(), 2);

    // On the contents tab the hidden field is passed over: Tab goes to the tree.
    Panel()->Tabs()->setCurrentIndex(0);
    tabs->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tabs, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Panel()->Tree()));
  }

  // Enter on a contents item opens it, and searches nothing even with keywords
  // typed: the search takes Enter only in the keyword field.
  void enterOnTheContentsOpensTheItem() {
    QVERIFY(Start(order_.path()));
    QTreeWidget* tree = Panel()->Tree();
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("之"));
    QApplication::sendEvent(KeywordField(), &typed);
    tree->setFocus(Qt::OtherFocusReason);
    QVERIFY(Select(2));  // 論語, a branch
    QTreeWidgetItem* branch = Panel()->ItemOfRecord(2);
    const bool expanded = branch->isExpanded();
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(branch->isExpanded(), !expanded);
    QTest::keyClick(tree, Qt::Key_Enter);
    QCOMPARE(branch->isExpanded(), expanded);

    // A volume the arrow keys chose is shown; Enter keeps the page read there.
    QVERIFY(Select(4));  // 爲政, pages 1 and 2
    QCOMPARE(Model().CurNode(), 4);
    Panel()->StepPage(1);
    QCOMPARE(Model().CurPage(), 2);
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(Model().CurNode(), 4);
    QCOMPARE(Model().CurPage(), 2);

    // A volume made current without being shown is shown by Enter.
    {
      const QSignalBlocker quiet(tree);
      tree->setCurrentItem(Panel()->ItemOfRecord(6));  // 梁惠王
    }
    QCOMPARE(Model().CurNode(), 4);
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(Model().CurNode(), 6);
    QVERIFY(Frame()->m_pBookView->IsPageShown());

    QVERIFY(Model().KeyWords().empty());
    QCOMPARE(Panel()->ResultList()->topLevelItemCount(), 0);
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(u'|')));
  }

  // The search takes Enter in the keyword field alone: in the tab's other
  // controls Enter is theirs, and never asks for keywords nobody meant to give.
  void enterOutsideTheKeywordFieldIsTheControlsOwn_data() {
    QTest::addColumn<int>("control");
    QTest::newRow("and") << int(kMethodAnd);
    QTest::newRow("near") << int(kMethodNear);
    QTest::newRow("near distance") << int(kNearDistance);
    QTest::newRow("variants") << int(kVariantCheckBox);
    QTest::newRow("main text") << int(kTargetMainText);
    QTest::newRow("pages view") << int(kViewPages);
    QTest::newRow("result list") << int(kResultList);
    QTest::newRow("page edit of one list page") << int(kListPageEdit);
  }
  void enterOutsideTheKeywordFieldIsTheControlsOwn() {
    QFETCH(int, control);
    QVERIFY(StartOnSearchTab(order_.path()));
    QVERIFY(Select(1));
    Search(QStringLiteral("不亦"));
    const QList<RowText> rows = Rows();
    QCOMPARE(rows.size(), 3);
    const QString summary = Panel()->SummaryLabel()->text();
    KeywordField()->clear();  // a search now would ask for keywords
    QWidget* widget = Panel()->Control(control);
    QVERIFY(widget != nullptr && widget->isVisible());
    widget->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget, Qt::Key_Return);
    QTest::keyClick(widget, Qt::Key_Enter);
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(u'|')));
    QCOMPARE(Rows(), rows);
    QCOMPARE(Panel()->SummaryLabel()->text(), summary);
    QCOMPARE(Model().KeyWords(), u"不亦");
  }

  // A push button with the focus is pressed by Enter, as by a click.
  void enterPressesTheButtonWithTheFocus() {
    QVERIFY(StartOnSearchTab(order_.path()));
    QVERIFY(Select(5));  // 孟子
    QCOMPARE(Panel()->RangeLabel()->text(), QStringLiteral("經部\\孟子"));
    QWidget* whole = Panel()->Control(kWholeCollectionButton);
    whole->setFocus(Qt::TabFocusReason);
    QTest::keyClick(whole, Qt::Key_Return);
    QCOMPARE(Panel()->RangeLabel()->text(), QStringLiteral("全体"));

    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("之"));
    QApplication::sendEvent(KeywordField(), &typed);
    QWidget* search = Panel()->Control(kSearchButton);
    search->setFocus(Qt::TabFocusReason);
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(Rows().size(), 2);  // 學而 5 and 梁惠王 3
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(u'|')));
  }

  void rangeAndMethodChooseTheRows() {
    QVERIFY(StartOnSearchTab(order_.path()));
    QVERIFY(Select(5));  // 孟子 only
    Search(QStringLiteral("之"));
    QCOMPARE(Rows(), (QList<RowText>{{"經部", "孟子", "梁惠王", "3", "1"}}));
    QCOMPARE(Panel()->SummaryLabel()->text(),
             QStringLiteral(
                 "「孟子」の中で 全部で 1 頁で、1 箇所でした。全体では 2 頁で、2 箇所あります。"));

    QVERIFY(Select(1));
    // Two keywords split by an ideographic space: "and" needs both on a page,
    // "or" either.
    QTest::mouseClick(ControlAs<QRadioButton>(kMethodAnd), Qt::LeftButton);
    Search(QStringLiteral("之\u3000不亦"));
    QCOMPARE(Rows(), (QList<RowText>{{"經部", "論語", "學而", "5", "2"}}));
    QTest::mouseClick(ControlAs<QRadioButton>(kMethodOr), Qt::LeftButton);
    Search(QStringLiteral("之\u3000不亦"));
    QCOMPARE(Model().Method(), SearchMethod::kOr);
    QCOMPARE(Rows().size(), 4);
    QVERIFY(ControlAs<QRadioButton>(kMethodOr)->isChecked());
  }

  void targetRadiosReopenTheIndexAndChooseWhereHitsAreMarked() {
    QVERIFY(StartOnSearchTab(order_.path()));
    QVERIFY(Select(1));
    struct Case {
      int id;
      int target;
      int highlight;
      int rows;  // the fixture's annotation set is empty
    };
    for (const Case& c : {Case{kTargetAnnotations, 2, 2, 0}, Case{kTargetMainText, 1, 1, 3},
                          Case{kTargetFullText, 0, 0, 3}}) {
      QTest::mouseClick(ControlAs<QRadioButton>(c.id), Qt::LeftButton);
      QCOMPARE(static_cast<int>(Model().Target()), c.target);
      QCOMPARE(static_cast<int>(Model().HighlightScope()), c.highlight);
      Search(QStringLiteral("不亦"));
      QCOMPARE(Panel()->ResultList()->topLevelItemCount(), c.rows);
      QCOMPARE(PagingRowVisible(), c.rows > 0);
    }
    QCOMPARE(Panel()->SummaryLabel()->text(),
             QStringLiteral("「經部」の中で 全部で 3 頁で、4 箇所でした。"));
    QVERIFY(messages_.isEmpty());
  }

  void refusedSearchesShowTheirMessageAndKeepTheResult() {
    QVERIFY(StartOnSearchTab(order_.path()));
    QVERIFY(Select(1));
    Search(QStringLiteral("不亦"));
    const QList<RowText> before = Rows();
    const QString summary = Panel()->SummaryLabel()->text();

    Search(QString());
    QCOMPARE(messages_, QStringList{"何かキーワードを入力して検索をして下さい。"});
    QCOMPARE(Model().KeyWords(), u"不亦");  // the previous keywords are back
    // Enter travels up from the field through the panel: it searches once.
    messages_.clear();
    QTest::keyClick(KeywordField(), Qt::Key_Return);
    QCOMPARE(messages_, QStringList{"何かキーワードを入力して検索をして下さい。"});
    QCOMPARE(Rows(), before);
    QCOMPARE(Panel()->SummaryLabel()->text(), summary);
  }

  // A letter or a control character typed among the keywords is left out and
  // named in the summary, as punctuation is: the rows are those of the rest.
  void charactersTheIndexCannotHoldAreLeftOutAndNamed() {
    QVERIFY(StartOnSearchTab(order_.path()));
    QVERIFY(Select(1));
    Search(QStringLiteral("不亦"));
    const QList<RowText> expected = Rows();
    QCOMPARE(expected.size(), 3);
    Search(QStringLiteral("a不\u0001亦"));
    QVERIFY(messages_.isEmpty());
    QCOMPARE(Rows(), expected);
    QCOMPARE(Panel()->SummaryLabel()->text(),
             QStringLiteral("「經部」の中で 全部で 3 頁で、4 箇所でした。"
                            "「a」「U+0001」は索引にない文字なので除いて検索しました。"));
  }

  // 學而 5 holds "之，不亦說乎": 之 and 乎 stand four or five positions apart,
  // as punctuation is counted or not, so a distance of 1 misses them and 10
  // finds them.
  void nearSearchTakesItsDistanceFromTheSpinBoxAndKeepsIt() {
    QVERIFY(StartOnSearchTab(order_.path()));
    auto* distance = ControlAs<QSpinBox>(kNearDistance);
    QCOMPARE(distance->value(), 10);
    QVERIFY(!distance->isEnabled());
    QTest::mouseClick(ControlAs<QRadioButton>(kMethodNear), Qt::LeftButton);
    QVERIFY(distance->isEnabled());
    QCOMPARE(distance->minimum(), 1);
    QCOMPARE(distance->maximum(), 300);

    distance->setValue(1);
    Search(QStringLiteral("之\u3000乎"));
    QVERIFY(Rows().isEmpty());
    distance->setValue(10);
    Search(QStringLiteral("之\u3000乎"));
    QCOMPARE(Rows(), (QList<RowText>{{"經部", "論語", "學而", "5", "1"}}));
    QCOMPARE(Model().Method(), SearchMethod::kNear);
    QVERIFY(messages_.isEmpty());

    distance->setValue(7);
    Stop();
    QVERIFY(StartOnSearchTab(order_.path()));
    QCOMPARE(ControlAs<QSpinBox>(kNearDistance)->value(), 7);
  }

  // Keyboard only: Ctrl+Down in the keyword field opens the earlier searches,
  // newest first and kept across starts; Enter on one sets the search tab as it
  // was when that search ran.
  void historyEntrySetsTheSearchTabAsItWas() {
    QVERIFY(StartOnSearchTab(order_.path()));
    QTest::mouseClick(ControlAs<QRadioButton>(kTargetMainText), Qt::LeftButton);
    QTest::mouseClick(ControlAs<QRadioButton>(kMethodNear), Qt::LeftButton);
    ControlAs<QSpinBox>(kNearDistance)->setValue(12);
    ControlAs<QCheckBox>(kVariantCheckBox)->setChecked(false);
    Search(QStringLiteral("之\u3000乎"));
    QTest::mouseClick(ControlAs<QRadioButton>(kMethodOr), Qt::LeftButton);
    QTest::mouseClick(ControlAs<QRadioButton>(kTargetFullText), Qt::LeftButton);
    ControlAs<QCheckBox>(kVariantCheckBox)->setChecked(true);
    Search(QStringLiteral("不亦"));
    QVERIFY(messages_.isEmpty());
    Stop();

    QVERIFY(StartOnSearchTab(order_.path()));
    KeywordField()->setFocus();
    QTest::keyClick(KeywordField(), Qt::Key_Down, Qt::ControlModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    auto* popup = qobject_cast<QAbstractItemView*>(QApplication::activePopupWidget());
    QVERIFY(popup != nullptr);
    QCOMPARE(popup->model()->rowCount(), 2);
    QCOMPARE(popup->model()->index(0, 0).data().toString(),
             QStringLiteral("不亦　〔or・全文・異体字〕"));
    QCOMPARE(popup->model()->index(1, 0).data().toString(),
             QStringLiteral("之\u3000乎　〔近接12字・正文〕"));

    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(KeywordField()->text(), QStringLiteral("之\u3000乎"));
    QVERIFY(ControlAs<QRadioButton>(kMethodNear)->isChecked());
    QCOMPARE(ControlAs<QSpinBox>(kNearDistance)->value(), 12);
    QVERIFY(ControlAs<QSpinBox>(kNearDistance)->isEnabled());
    QVERIFY(ControlAs<QRadioButton>(kTargetMainText)->isChecked());
    QVERIFY(!ControlAs<QCheckBox>(kVariantCheckBox)->isChecked());
    QTest::mouseClick(Panel()->Control(kSearchButton), Qt::LeftButton);
    QCOMPARE(Model().Target(), SearchTarget::kMainText);
    QCOMPARE(Rows(), (QList<RowText>{{"經部", "論語", "學而", "5", "1"}}));
  }

  void layoutPlacesBothTabs_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pageEditX");
    QTest::newRow("W = 239") << 239 << 87;
    QTest::newRow("W = 100") << 100 << 18;
  }
  void layoutPlacesBothTabs() {
    QFETCH(int, width);
    QFETCH(int, pageEditX);
    QVERIFY(StartOnSearchTab(order_.path()));
    Frame()->m_wndSplitter.setSizes({width, 800});
    QTRY_COMPARE(Panel()->width(), width);
    const int W = width;
    const int H = Panel()->height();

    Panel()->Tabs()->setCurrentIndex(0);
    QCOMPARE(Panel()->Tree()->geometry(), QRect(5, 26, W - 10, H - 30));
    QVERIFY(Panel()->Tree()->isVisible());
    QVERIFY(!Panel()->ResultList()->isVisible());
    QVERIFY(!KeywordField()->isVisible());

    Panel()->Tabs()->setCurrentIndex(1);
    QVERIFY(!Panel()->Tree()->isVisible());
    const QList<std::pair<int, QRect>> fixed{
        {kPromptLabel, {5, 28, W - 10, 15}},
        {kQueryInputPage, {5, 45, W - 60, 25}},
        {kSearchButton, {W - 50, 45, 45, 25}},
        {kSeparatorLine, {4, 75, W - 8, 1}},
        {kVariantCheckBox, {5, 80, W - 15, 15}},
        {kMethodGroup, {5, 100, W - 10, 40}},
        {kMethodAnd, {10, 115, 50, 20}},
        {kMethodOr, {W - 70, 115, 50, 20}},
        {kTargetGroup, {5, 145, W - 10, 40}},
        {kTargetFullText, {10, 160, 60, 20}},
        {kTargetMainText, {97, 160, 60, 20}},
        {kTargetAnnotations, {189, 160, 60, 20}},
        // The range label ends sooner than before: the "全体" button stands beside it.
        {kRangeGroup, {5, 190, W - 10, 40}},
        {kRangeLabel, {10, 205, W - 70, 20}},
        {kWholeCollectionButton, {W - 55, 203, 45, 24}},
        {kSummaryLabel, {5, 235, W - 15, 15}},
        {kViewPages, {10, 252, 50, 20}},
        {kViewHits, {65, 252, 60, 20}},
    };
    for (const auto& [id, rect] : fixed) {
      QCOMPARE(Panel()->Control(id)->geometry(), rect);
      QVERIFY(Panel()->Control(id)->isVisible());
    }
    // The list starts below the view radios.
    QCOMPARE(Panel()->ResultList()->geometry(), QRect(5, 275, W - 10, H - 279));
    QVERIFY(!PagingRowVisible());

    QVERIFY(Select(1));
    Search(QStringLiteral("不亦"));
    const int y = H - 32 - 5;
    QCOMPARE(Panel()->PreviousButton()->geometry(), QRect(5, y, 32, 32));
    QCOMPARE(Panel()->NextButton()->geometry(), QRect(W - 37, y, 32, 32));
    QCOMPARE(Panel()->PageEdit()->geometry(), QRect(pageEditX, y + 6, 35, 20));
    QCOMPARE(Panel()->PageCountLabel()->geometry(), QRect(pageEditX + 37, y + 8, 30, 24));
    // The summary names the range and wraps in a narrow panel; the list starts
    // below its last line.
    const int wrapped = Panel()->SummaryLabel()->height() - 15;
    QVERIFY(wrapped >= 0);
    QCOMPARE(Panel()->ResultList()->geometry(),
             QRect(5, 275 + wrapped, W - 10, H - 279 - 34 - wrapped));

    // Away and back: the paging row returns with the results.
    Panel()->Tabs()->setCurrentIndex(0);
    QVERIFY(!PagingRowVisible());
    QVERIFY(!Panel()->ResultList()->isVisible());
    Panel()->Tabs()->setCurrentIndex(1);
    QVERIFY(PagingRowVisible());
    Frame()->setWindowTitle(QStringLiteral("other"));
    Panel()->repaint();
    QCOMPARE(Frame()->windowTitle(), QStringLiteral("Quillwen--Lorevault(Tesselbook)"));
  }

  void aRangedSearchThatFoundLittleOffersTheWholeCollection() {
    QVERIFY(StartOnSearchTab(order_.path()));
    QPushButton* searchWhole = ControlAs<QPushButton>(kSearchWholeButton);
    QVERIFY(searchWhole != nullptr);
    QCOMPARE(searchWhole->text(), QStringLiteral("全体で探す"));
    QVERIFY(!searchWhole->isVisible());
    // 孟子 holds no 不亦; 學而 and 爲政 hold it on three pages.
    QVERIFY(Select(5));
    Search(QStringLiteral("不亦"));
    QVERIFY(Rows().isEmpty());
    QCOMPARE(Panel()->SummaryLabel()->text(),
             QStringLiteral(
                 "「孟子」の中で 全部で 0 頁で、0 箇所でした。全体では 3 頁で、4 箇所あります。"));
    QVERIFY(searchWhole->isVisible());
    // The button stands under the summary, and the rows below make room for it.
    const QRect summary = Panel()->SummaryLabel()->geometry();
    QCOMPARE(searchWhole->geometry().top(), summary.bottom() + 3);
    QVERIFY(ControlAs<QRadioButton>(kViewPages)->geometry().top() >
            searchWhole->geometry().bottom());
    QVERIFY(Panel()->ResultList()->geometry().top() >
            ControlAs<QRadioButton>(kViewPages)->geometry().bottom());

    // The options changed since do not change the search: the tab shows it again.
    QTest::mouseClick(ControlAs<QRadioButton>(kTargetAnnotations), Qt::LeftButton);
    KeywordField()->setText(QStringLiteral("之"));
    QTest::mouseClick(searchWhole, Qt::LeftButton);
    QVERIFY(ControlAs<QRadioButton>(kTargetFullText)->isChecked());
    QCOMPARE(Model().Target(), SearchTarget::kFullText);
    QCOMPARE(KeywordField()->text(), QStringLiteral("不亦"));
    QCOMPARE(Rows(), (QList<RowText>{{"經部", "論語", "學而", "5", "1"},
                                     {"經部", "論語", "學而", "7", "2"},
                                     {"經部", "論語", "爲政", "2", "1"}}));
    QCOMPARE(Panel()->SummaryLabel()->text(), QStringLiteral("全部で 3 頁で、4 箇所でした。"));
    QCOMPARE(Panel()->RangeLabel()->text(), QStringLiteral("全体"));
    QCOMPARE(Model().RangeNode(), kWholeCollection);
    QVERIFY(!searchWhole->isVisible());
    QCOMPARE(Panel()->ResultList()->geometry().top(), 275);
    QCOMPARE(Model().KeyWords(), QStringLiteral("不亦").toStdU16String());

    // Nothing anywhere: nothing to offer.
    QVERIFY(Select(5));
    Search(QStringLiteral("曰"));
    QCOMPARE(Panel()->SummaryLabel()->text(),
             QStringLiteral("「孟子」の中で 全部で 0 頁で、0 箇所でした。"));
    QVERIFY(!searchWhole->isVisible());
  }

  void aLongSummaryWrapsAndPushesTheRowsBelowDown() {
    QVERIFY(StartOnSearchTab(order_.path()));
    Frame()->m_wndSplitter.setSizes({200, 800});
    QTRY_COMPARE(Panel()->width(), 200);
    QVERIFY(Panel()->SummaryLabel()->wordWrap());
    // Characters the index does not hold are named after the counts.
    Search(QStringLiteral("不亦。"));
    const QString text = Panel()->SummaryLabel()->text();
    QVERIFY2(text.contains(QStringLiteral("は索引にない文字なので除いて検索しました。")),
             qPrintable(text));
    QLabel* label = Panel()->SummaryLabel();
    QVERIFY(label->fontMetrics().horizontalAdvance(text) > label->width());
    // Every line is inside the label, and the view radios and the list below it.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    QVERIFY(ControlAs<QRadioButton>(kViewPages)->geometry().top() > label->geometry().bottom());
    QCOMPARE(Panel()->ResultList()->geometry().top(), 275 + label->height() - kSummaryLineHeight);
  }
};

QTEST_MAIN(SearchTabTest)
#include "search_tab_test.moc"
