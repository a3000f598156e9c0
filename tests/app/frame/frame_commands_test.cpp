// The main window's menus, accelerators and toolbar, which commands are
// available where, and the 一覧 commands stepping through pages, volumes and
// hits.

#include "app/frame/frame_commands.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <set>

#include "app/frame/book_app.h"
#include "app/frame/book_view.h"
#include "app/frame/command_table.h"
#include "app/panel/html_ctrl.h"
#include "app/panel/left_form.h"
#include "app/panel/sort_list_ctrl.h"
#include "app/platform/qt_text.h"
#include "app/platform/text_browser_control.h"
#include "core/panel_model/panel_layout.h"
#include "tests/app/frame/frame_commands_harness.h"
#include "tests/app/support/collection_fixture.h"
#include "tests/app/support/reader_harness.h"

using quillwen::testing::FrameCommandsHarness;

namespace {

// The text `menu` draws for `action`: its label, then its key after a tab.
class MenuItemReader : public QMenu {
 public:
  // Deriving from QMenu makes the protected initStyleOption nameable as a member pointer, which
  // can then be applied to any QMenu. The option's text is the label, a tab and the key, as the
  // style draws it.
  static QString Text(const QMenu& menu, QAction& action) {
    QStyleOptionMenuItem option;
    (menu.*&MenuItemReader::initStyleOption)(&option, &action);
    return option.text;
  }
};

// Gives the tests a plain function in place of the derived class.
QString MenuItemText(const QMenu& menu, QAction& action) {
  return MenuItemReader::Text(menu, action);
}

}  // namespace

// Each test starts the reader on a harness collection. It checks menus, keys, the toolbar,
// availability, and the stepping commands through pages, volumes and hits.
class FrameCommandsTest : public QObject, public FrameCommandsHarness {
  Q_OBJECT

 private slots:
  // Runs once, so every test reads the same two collections.
  void initTestCase() {
    std::string error;
    QVERIFY2(WriteCollections(&error), error.c_str());
  }
  // After each test the reader is closed and the remembered result view and text size are cleared.
  void cleanup() { StopAndForgetChoices(); }

  // Menu titles and item texts are checked in order, with separators written as "|". Some tooltips
  // are checked as well.
  void menusHoldTheCommandsInOrderWithSeparators() {
    QVERIFY(Start(collection_.path()));
    const QList<QAction*> menus = Frame()->menuBar()->actions();
    QStringList titles;
    for (QAction* menu : menus) titles << menu->text();
    // Five menus; 一覧 is the only one without a mnemonic.
    QCOMPARE(titles, (QStringList{"ファイル(&F)", "編集(&E)", "表示(&V)", "一覧", "ヘルプ(&H)"}));
    QStringList list;
    for (QAction* item : menus[3]->menu()->actions())
      list << (item->isSeparator() ? QStringLiteral("|") : item->text());
    QCOMPARE(list, (QStringList{"上の頁へ(&P)", "次の頁へ(&N)", "|", "上の巻へ", "次の巻へ", "|",
                                "上の検索結果", "次の検索結果", "|", "戻る", "進む"}));
    QStringList view;
    for (QAction* item : menus[2]->menu()->actions())
      view << (item->isSeparator() ? QStringLiteral("|") : item->text());
    // The zoom items carry their key after a tab inside the item text itself.
    QCOMPARE(view, (QStringList{"ツールバー(&T)", "状態バー(&S)", "全表示(&p)", "|", "拡大\t+",
                                "縮小\t-", "標準の大きさ\t0", "|", "縦書き"}));
    QStringList file;
    for (QAction* item : menus[0]->menu()->actions())
      file << (item->isSeparator() ? QStringLiteral("|") : item->text());
    QCOMPARE(file, (QStringList{"結果を保存…", "|", "印刷設定(&S)", "印刷(&P)", "PDFに書き出す…",
                                "|", "終了(&X)"}));
    QStringList edit;
    for (QAction* item : menus[1]->menu()->actions()) edit << item->text();
    QCOMPARE(edit, (QStringList{"コピー(&C)", "出典付きでコピー", "字典で調べる", "類似箇所を探す",
                                "すべて選択(&Q)", "頁内検索"}));
    // Tooltips drop the ellipsis and mnemonic of the menu text; the next-page tooltip also differs
    // in wording.
    QCOMPARE(Commands()->Action(ID_FILE_SAVE_RESULT)->toolTip(), QStringLiteral("結果を保存"));
    QCOMPARE(Commands()->Action(ID_EDIT_COPY_CITED)->toolTip(), QStringLiteral("出典付きでコピー"));
    QCOMPARE(Commands()->Action(ID_NEXT_PAGE)->toolTip(), QStringLiteral("次の頁"));
    QCOMPARE(Commands()->Action(ID_APP_ABOUT)->toolTip(), QStringLiteral("情報"));
    QCOMPARE(Commands()->Action(ID_APP_ABOUT)->text(), QStringLiteral("バージョン(&A)..."));
  }

  // One row per entry of kAccelerators, named by its key text.
  void acceleratorsReachTheirCommands_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("id");
    for (const Accelerator& accelerator : kAccelerators) {
      // Converted using the stored length, so the key text need not end in a zero byte.
      const QString keys =
          QString::fromLatin1(accelerator.keys.data(), qsizetype(accelerator.keys.size()));
      QTest::newRow(qPrintable(keys)) << keys << accelerator.id;
    }
  }
  void acceleratorsReachTheirCommands() {
    QFETCH(QString, keys);
    QFETCH(int, id);
    QVERIFY(Start(collection_.path()));
    QVERIFY(Commands()->Action(id) != nullptr);
    // The action's shortcut list must contain the sequence parsed from the key text.
    QVERIFY(Commands()->Action(id)->shortcuts().contains(QKeySequence(keys)));
  }

  // Every command with a key says so in its menu, as the menu draws it: the
  // key after the command, or the page's own key its text names.
  void everyMenuCommandWithAKeyShowsIt_data() {
    QTest::addColumn<int>("id");
    // An id with several accelerators yields one row. Ids not placed in any menu yield none.
    std::set<int> ids;
    for (const Accelerator& accelerator : kAccelerators) {
      if (FindMenuCommand(accelerator.id) != nullptr && ids.insert(accelerator.id).second)
        QTest::newRow(qPrintable(QString::number(accelerator.id))) << accelerator.id;
    }
  }
  void everyMenuCommandWithAKeyShowsIt() {
    QFETCH(int, id);
    QVERIFY(Start(collection_.path()));
    const MenuCommand* command = FindMenuCommand(id);
    QAction* action = Commands()->Action(id);
    QVERIFY(action != nullptr && !action->shortcuts().isEmpty());
    // command->menu is the menu's index in the menu bar.
    QMenu* menu = Frame()->menuBar()->actions().at(command->menu)->menu();
    QVERIFY(menu->actions().contains(action));
    const QString drawn = MenuItemText(*menu, *action);
    const qsizetype tab = drawn.indexOf(u'\t');
    // The drawn text must have a tab with something after it.
    QVERIFY2(tab > 0 && tab + 1 < drawn.size(), qPrintable(drawn));
    // When the menu text has its own tab, the key shown is that text's own. Only otherwise is it
    // compared with the first shortcut in native form.
    if (!ToQString(command->menuText).contains(u'\t'))
      QCOMPARE(drawn.mid(tab + 1), action->shortcuts().front().toString(QKeySequence::NativeText));
  }

  // The toolbar holds buttons and separators, then the slider and the page label. The slider is
  // capped at 300 pixels, and the toolbar is empty of range before a volume is shown.
  void toolbarHoldsElevenButtonsThenSliderAndLabel() {
    QVERIFY(Start(collection_.path()));
    CSCrollToolBar& toolbar = Frame()->m_wndToolBar;
    QVERIFY(toolbar.isVisible());
    QStringList layout;
    for (QAction* action : toolbar.actions()) {
      if (action->isSeparator())
        layout << QStringLiteral("|");
      else if (QWidget* widget = toolbar.widgetForAction(action); widget == &toolbar.m_wndSlider)
        layout << "slider";
      else if (widget == &toolbar.m_wndPageLabel)
        layout << "label";
      else
        layout << action->objectName().mid(7);
    }
    // The expected row, with each entry taken from the action's object name.
    QCOMPARE(layout, (QStringList{"32778", "57634", "|", "32777", "|", "32791", "32780", "32781",
                                  "32790", "|", "32805", "32806", "|", "32814", "|", "57664", "|",
                                  "slider", "label"}));
    QCOMPARE(toolbar.iconSize(), QSize(40, 40));
    // As wide as the room allows, up to 300 pixels (the next test widens the window).
    QVERIFY(toolbar.m_wndSlider.width() >= kSliderMinimumWidth);
    QVERIFY(toolbar.m_wndSlider.width() <= 300);
    QCOMPARE(toolbar.m_wndSlider.maximumWidth(), 300);
    QCOMPARE(toolbar.m_wndSlider.tickPosition(), QSlider::TicksBelow);
    QVERIFY(toolbar.m_wndPageLabel.isReadOnly());
    // With no volume shown, the range is 0 to 0 and the label is empty.
    QCOMPARE(toolbar.m_wndSlider.minimum(), 0);
    QCOMPARE(toolbar.m_wndSlider.maximum(), 0);
    QVERIFY(Label().isEmpty());
    // An unavailable command's button is greyed.
    auto* next = toolbar.findChild<QToolButton*>(QStringLiteral("button32781"));
    QVERIFY(next != nullptr);
    QVERIFY(!next->isEnabled());
  }

  // A small window keeps the slider and its page label in the toolbar's row,
  // shorter; the overflow menu would cover the panel's tabs.
  void theSliderAndItsLabelStayInTheRowOfASmallWindow() {
    QVERIFY(Start(collection_.path()));
    CSCrollToolBar& toolbar = Frame()->m_wndToolBar;
    QVERIFY(Select(3));
    QTRY_VERIFY(!Label().isEmpty());
    Frame()->showNormal();
    // A small size first, then one with room, so the last checks see the full widths.
    for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
      Frame()->resize(size);
      QTRY_COMPARE(Frame()->width(), size.width());
      // The toolbar lays out again after the resize, so QTRY waits for the slider.
      QTRY_VERIFY2(toolbar.m_wndSlider.isVisible(), qPrintable(QString::number(size.width())));
      QVERIFY(toolbar.m_wndPageLabel.isVisible());
      // Both inside the toolbar's own row, not in its popup.
      QCOMPARE(toolbar.m_wndSlider.parentWidget(), &toolbar);
      QVERIFY(toolbar.rect().contains(toolbar.m_wndSlider.geometry()));
      QVERIFY(toolbar.rect().contains(toolbar.m_wndPageLabel.geometry()));
      QVERIFY(toolbar.m_wndSlider.width() >= kSliderMinimumWidth);
      // The label shows its text whole.
      QVERIFY(toolbar.m_wndPageLabel.width() >=
              toolbar.m_wndPageLabel.fontMetrics().horizontalAdvance(Label()));
    }
    // With the room, as wide as ever.
    QCOMPARE(toolbar.m_wndSlider.width(), kSliderWidth);
    QCOMPARE(toolbar.m_wndPageLabel.width(), kPageLabelWidth);
  }

  // With no page and no search, only commands that need neither are available.
  void availabilityRightAfterStart() {
    QVERIFY(Start(collection_.path()));
    const QList<int> all{ID_FILE_PRINT_SETUP_PAGE,
                         ID_FILE_PRINT_PAGE,
                         ID_APP_EXIT,
                         ID_EDIT_COPY,
                         ID_EDIT_SELECT_ALL_PAGE,
                         ID_VIEW_TOOLBAR,
                         ID_VIEW_STATUS_BAR,
                         ID_VIEW_FULL_DISPLAY,
                         ID_PREVIOUS_PAGE,
                         ID_NEXT_PAGE,
                         ID_PREVIOUS_VOLUME,
                         ID_NEXT_VOLUME,
                         ID_PREVIOUS_HIT,
                         ID_NEXT_HIT,
                         ID_APP_ABOUT,
                         ID_HELP_FILE,
                         ID_EDIT_CUT,
                         ID_EDIT_PASTE,
                         ID_EDIT_UNDO,
                         ID_FILE_NEW,
                         ID_FILE_OPEN,
                         ID_FILE_SAVE,
                         ID_FILE_PRINT,
                         ID_NEXT_PANE,
                         ID_PREV_PANE,
                         ID_FILE_SAVE_RESULT,
                         ID_EDIT_COPY_CITED};
    // The rest need a page, a selection, a search or a history; the cut, paste, undo, new and open
    // commands stay greyed throughout.
    QCOMPARE(AvailableOf(all),
             (QList<int>{ID_APP_EXIT, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_FULL_DISPLAY,
                         ID_APP_ABOUT, ID_HELP_FILE, ID_FILE_SAVE, ID_NEXT_PANE, ID_PREV_PANE}));
    // The toolbar and status bar start shown, so both actions start checked.
    QVERIFY(Commands()->Action(ID_VIEW_TOOLBAR)->isChecked());
    QVERIFY(Commands()->Action(ID_VIEW_STATUS_BAR)->isChecked());
  }

  // Steps from page 5 with the page expected and the page, volume and hit commands that should be
  // available.
  void availabilityAtTheVolumesPages_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("available");
    // 學而 is the first volume, so there is no previous volume; page 5 is its first page, so there
    // is no previous page.
    QTest::newRow("first page 5") << 0 << 5 << QList<int>{ID_NEXT_PAGE, ID_NEXT_VOLUME};
    QTest::newRow("middle page 6")
        << 1 << 6 << QList<int>{ID_PREVIOUS_PAGE, ID_NEXT_PAGE, ID_NEXT_VOLUME};
    QTest::newRow("last page 7") << 2 << 7 << QList<int>{ID_PREVIOUS_PAGE, ID_NEXT_VOLUME};
  }
  void availabilityAtTheVolumesPages() {
    QFETCH(int, steps);
    QFETCH(int, page);
    QFETCH(QList<int>, available);
    QVERIFY(Start(collection_.path()));
    QVERIFY(Select(3));
    // Each step runs next page once.
    for (int i = 0; i < steps; ++i) QVERIFY(Commands()->Run(ID_NEXT_PAGE));
    QCOMPARE(Model().CurPage(), page);
    QCOMPARE(AvailableOf({ID_PREVIOUS_PAGE, ID_NEXT_PAGE, ID_PREVIOUS_VOLUME, ID_NEXT_VOLUME,
                          ID_PREVIOUS_HIT, ID_NEXT_HIT}),
             available);
    // A page is shown: the page view's commands are available.
    QCOMPARE(AvailableOf({ID_FILE_PRINT_SETUP_PAGE, ID_FILE_PRINT_PAGE, ID_EDIT_COPY,
                          ID_EDIT_SELECT_ALL_PAGE}),
             (QList<int>{ID_FILE_PRINT_SETUP_PAGE, ID_FILE_PRINT_PAGE, ID_EDIT_COPY,
                         ID_EDIT_SELECT_ALL_PAGE}));
  }

  // 學而 has no volume before it, and 本紀 has none after it.
  void availabilityAtTheFirstAndLastVolume() {
    QVERIFY(Start(collection_.path()));
    QVERIFY(Select(3));
    QCOMPARE(AvailableOf({ID_PREVIOUS_VOLUME, ID_NEXT_VOLUME}), QList<int>{ID_NEXT_VOLUME});
    // Record 9 is 本紀, the last volume; it shows page 1 of 2, so next page stays available.
    QVERIFY(Select(9));
    QCOMPARE(AvailableOf({ID_PREVIOUS_VOLUME, ID_NEXT_VOLUME, ID_NEXT_PAGE}),
             (QList<int>{ID_PREVIOUS_VOLUME, ID_NEXT_PAGE}));
    // Unavailable commands are not run.
    QVERIFY(!Commands()->Run(ID_NEXT_VOLUME));
    QVERIFY(messages_.isEmpty());
    QCOMPARE(Model().CurNode(), 9);
  }

  // The slider's range is the volume's page numbers, and the label gives the page over the last
  // page.
  void pagesStepWithSliderAndLabelFollowing() {
    QVERIFY(Start(collection_.path()));
    QVERIFY(Select(3));
    // 學而 runs from page 5 to page 7.
    QCOMPARE(Slider().minimum(), 5);
    QCOMPARE(Slider().maximum(), 7);
    QCOMPARE(Slider().value(), 5);
    QCOMPARE(Label(), ExpectedLabel(5));
    QVERIFY(Commands()->Run(ID_NEXT_PAGE));
    QVERIFY(Commands()->Run(ID_NEXT_PAGE));
    QCOMPARE(Model().CurPage(), 7);
    QCOMPARE(Slider().value(), 7);
    QCOMPARE(Label(), ExpectedLabel(7));
    VerifyShows("學而 7");
    // At page 7 the next-page command fails and the page stays.
    QVERIFY(!Commands()->Run(ID_NEXT_PAGE));
    QCOMPARE(Model().CurPage(), 7);
    QVERIFY(Commands()->Run(ID_PREVIOUS_PAGE));
    QCOMPARE(Slider().value(), 6);
    QCOMPARE(Slider().minimum(), 5);
    QCOMPARE(Label(), ExpectedLabel(6));
    VerifyShows("學而 6");
  }

  // Volume steps cross books in both directions. Each one selects the volume in the tree and opens
  // it at its first page.
  void volumesStepAcrossBooksWithTheTreeFollowing() {
    QVERIFY(Start(collection_.path()));
    QVERIFY(Select(3));
    // Moved to page 6 first, so each volume step is seen to reset to the first page.
    QVERIFY(Commands()->Run(ID_NEXT_PAGE));
    struct Step {
      int id;
      int record;
      int first;
      int last;
      const char* title;
    };
    // 學而 → 爲政 (sibling) → 梁惠王 (first volume of the next book) → back to
    // 爲政 (last volume of the previous book) → 學而.
    const Step steps[] = {{ID_NEXT_VOLUME, 4, 1, 2, "爲政 1"},
                          {ID_NEXT_VOLUME, 6, 3, 3, "梁惠王 3"},
                          {ID_PREVIOUS_VOLUME, 4, 1, 2, "爲政 1"},
                          {ID_PREVIOUS_VOLUME, 3, 5, 7, "學而 5"}};
    // Each step checks the model, the tree selection, the slider's range and value, the label and
    // the file shown.
    for (const Step& step : steps) {
      QVERIFY(Commands()->Run(step.id));
      QCOMPARE(Model().CurNode(), step.record);
      QCOMPARE(SelectedRecord(), step.record);
      QCOMPARE(Model().CurPage(), step.first);
      QCOMPARE(Slider().minimum(), step.first);
      QCOMPARE(Slider().maximum(), step.last);
      QCOMPARE(Slider().value(), step.first);
      QCOMPARE(Label(), ExpectedLabel(step.first));
      VerifyShows(step.title);
    }
    QVERIFY(messages_.isEmpty());
  }

  // From 梁惠王 the next volume is 本紀 in the next category, and back again.
  void volumeStepAcrossACategorySelectsTheShownVolume() {
    QVERIFY(Start(collection_.path()));
    QVERIFY(Select(6));
    // The book 孟子 has no next sibling in its category: the tree's own order
    // has no answer, so the shown volume's item is selected.
    QVERIFY(Commands()->Run(ID_NEXT_VOLUME));
    QCOMPARE(Model().CurNode(), 9);
    QCOMPARE(SelectedRecord(), 9);
    // The book above 本紀 is expanded, so the selected item can be seen.
    QVERIFY(Panel()->ItemOfRecord(9)->parent()->isExpanded());
    QVERIFY(Commands()->Run(ID_PREVIOUS_VOLUME));
    QCOMPARE(Model().CurNode(), 6);
    QCOMPARE(SelectedRecord(), 6);
  }

  // With a book selected in the tree, the volume step shows the next volume by record. The tree,
  // meanwhile, moves on from the book.
  void volumeStepFromASelectedBookFollowsTheTreeFromThatBook() {
    QVERIFY(Start(collection_.path()));
    QVERIFY(Select(3));
    // Selecting a book changes the tree, not the page: record 3 stays shown.
    QVERIFY(Select(2));  // the book item: the volume stays the one shown
    QCOMPARE(Model().CurNode(), 3);
    QVERIFY(Commands()->Run(ID_NEXT_VOLUME));
    // The record scan shows 爲政; the tree moves from 論語 to its next sibling
    // 孟子, a book, which shows nothing.
    QCOMPARE(Model().CurNode(), 4);
    // The page is 爲政 (record 4), while the tree has moved to 孟子 (record 5).
    QCOMPARE(SelectedRecord(), 5);
    VerifyShows("爲政 1");
  }

  // Dragging moves only the thumb; the page changes when the drag ends or a key is pressed. Values
  // outside the range are clamped.
  void sliderShowsThePageWhenTheScrollEnds() {
    QVERIFY(Start(collection_.path()));
    // Before any volume the slider changes no page.
    Slider().setValue(0);
    QCOMPARE(Location(), QStringLiteral("about:blank"));
    QVERIFY(Select(3));
    // setSliderDown(true) stands for a drag in progress.
    Slider().setSliderDown(true);
    Slider().setValue(7);
    QCOMPARE(Model().CurPage(), 5);  // dragging moves only the thumb
    VerifyShows("學而 5");
    // Releasing shows the page the thumb is on.
    Slider().setSliderDown(false);
    QCOMPARE(Model().CurPage(), 7);
    QCOMPARE(Label(), ExpectedLabel(7));
    VerifyShows("學而 7");
    // A key moves one page and shows it at once; the range holds the thumb.
    Slider().setFocus();
    // One key press moves one page back, 7 to 6, and shows it at once.
    QTest::keyClick(&Slider(), Qt::Key_Left);
    QCOMPARE(Model().CurPage(), 6);
    // 99 is clamped to 7 and 1 to 5; the page follows the clamped value.
    Slider().setValue(99);
    QCOMPARE(Slider().value(), 7);
    Slider().setValue(1);
    QCOMPARE(Slider().value(), 5);
    QCOMPARE(Model().CurPage(), 5);
  }

  // The four 子曰 hits on 學而 6 are stepped with F3, Alt+F3 and Shift+F3. Neither end is passed, and
  // the highlight moves with the anchor.
  void hitsStepThroughTheResultPageAndStopAtItsEnds() {
    QVERIFY(Start(collection_.path()));
    Panel()->Tabs()->setCurrentIndex(1);
    Search(QStringLiteral("子曰"));
    // The page table entry of 學而 6, the volume's second page.
    const int entry = Model().Catalogue().Record(3).docID;
    QTreeWidget* list = Panel()->ResultList();
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < list->topLevelItemCount() && row == nullptr; ++i) {
      // The result row is found by the page entry stored in it, not by its position in the list.
      if (list->topLevelItem(i)->data(0, kResultPageRole).toInt() == entry)
        row = list->topLevelItem(i);
    }
    QVERIFY(row != nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    // The result page opens at hit 0 of four.
    QCOMPARE(Model().HitCount(), 4);
    QCOMPARE(Model().CurHit(), 0);
    QVERIFY(Location().endsWith(QStringLiteral("#0000")));
    QCOMPARE(AvailableOf({ID_PREVIOUS_HIT, ID_NEXT_HIT}), QList<int>{ID_NEXT_HIT});

    // F3 and Alt+F3, from the keyboard.
    Frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Frame()));
    Panel()->Tree()->setFocus();
    // The hit stepped to is the one set apart in the page, and it moves on.
    auto& browser = dynamic_cast<TextBrowserControl&>(Frame()->m_pBookView->Browser());
    // Returns where the extra selection with the current-hit background starts, or -1 when there
    // is none.
    const auto currentHitAt = [&browser] {
      for (const QTextEdit::ExtraSelection& mark : browser.Browser()->extraSelections()) {
        if (mark.format.background().color() == QColor(QLatin1String(kCurrentHitBackground)))
          return mark.cursor.selectionStart();
      }
      return -1;
    };
    QCOMPARE(browser.CurrentHitText(), QStringLiteral("子曰"));
    int hitAt = currentHitAt();
    QVERIFY(hitAt >= 0);
    // Each F3 moves the anchor on by one, and the highlight moves later in the text.
    for (const char* anchor : {"#0001", "#0002", "#0003"}) {
      QTest::keyClick(Frame(), Qt::Key_F3);
      QVERIFY2(Location().endsWith(QLatin1String(anchor)), qPrintable(Location()));
      QCOMPARE(browser.CurrentHitText(), QStringLiteral("子曰"));
      QVERIFY(currentHitAt() > hitAt);
      hitAt = currentHitAt();
    }
    QCOMPARE(AvailableOf({ID_PREVIOUS_HIT, ID_NEXT_HIT}), QList<int>{ID_PREVIOUS_HIT});
    // At the last hit, F3 leaves the hit at 3.
    QTest::keyClick(Frame(), Qt::Key_F3);
    QCOMPARE(Model().CurHit(), 3);
    for (const char* anchor : {"#0002", "#0001", "#0000"}) {
      QTest::keyClick(Frame(), Qt::Key_F3, Qt::AltModifier);
      QVERIFY2(Location().endsWith(QLatin1String(anchor)), qPrintable(Location()));
    }
    // At the first hit, the previous-hit command is greyed and fails.
    QVERIFY(!Commands()->Run(ID_PREVIOUS_HIT));
    QCOMPARE(Model().CurHit(), 0);
    // Shift+F3 steps back as Alt+F3 does.
    QTest::keyClick(Frame(), Qt::Key_F3);
    QTest::keyClick(Frame(), Qt::Key_F3);
    QCOMPARE(Model().CurHit(), 2);
    // Shift+F3 goes back one hit, as Alt+F3 does.
    QTest::keyClick(Frame(), Qt::Key_F3, Qt::ShiftModifier);
    QVERIFY2(Location().endsWith(QStringLiteral("#0001")), qPrintable(Location()));
    QTest::keyClick(Frame(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(Model().CurHit(), 0);
    // The slider and the label follow the result page into its volume.
    QCOMPARE(Slider().minimum(), 5);
    QCOMPARE(Slider().maximum(), 7);
    // The result page sits in 學而's range, at page 6.
    QCOMPARE(Slider().value(), 6);
    QCOMPARE(Label(), QStringLiteral("6/7"));
  }

  // Hits continue across result pages. From a result page, next page reads on into plain pages,
  // and back and forward return the result pages at their hits.
  void hitsGoOnAcrossResultPagesAndTheReaderReadsOnFromOne() {
    QVERIFY(Start(reading_.path()));
    Panel()->Tabs()->setCurrentIndex(1);
    Search(QStringLiteral("不亦"));
    // 不亦 is found on three pages.
    QCOMPARE(Model().SearchNodes().Count(), size_t{3});
    Frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Frame()));
    Panel()->Tree()->setFocus();
    QCOMPARE(AvailableOf({ID_PREVIOUS_HIT, ID_NEXT_HIT}), QList<int>{ID_NEXT_HIT});
    struct Step {
      bool forward;
      const char* title;
      const char* anchor;
      int row;
    };
    // Before any row is shown F3 opens the first; past a page's hits it goes
    // on to the next row's first hit, back to the previous row's last hit.
    const Step steps[] = {{true, "學而 5", "#0000", 0},  {true, "學而 7", "#0000", 1},
                          {true, "學而 7", "#0001", 1},  {true, "爲政 2", "#0000", 2},
                          {false, "學而 7", "#0001", 1}, {false, "學而 7", "#0000", 1},
                          {false, "學而 5", "#0000", 0}};
    // The steps expect the file shown, the anchor and the list row after each F3 or Alt+F3.
    QTreeWidget* list = Panel()->ResultList();
    for (const Step& step : steps) {
      QTest::keyClick(Frame(), Qt::Key_F3, step.forward ? Qt::NoModifier : Qt::AltModifier);
      VerifyShows(step.title);
      QVERIFY2(Location().endsWith(QLatin1String(step.anchor)),
               qPrintable(Location() + u' ' + QString::fromUtf8(step.title)));
      // The list marks the row whose page is shown.
      QCOMPARE(list->currentItem(), list->topLevelItem(step.row));
    }
    // Back at the first hit of the first row, only next hit is available.
    QCOMPARE(AvailableOf({ID_PREVIOUS_HIT, ID_NEXT_HIT}), QList<int>{ID_NEXT_HIT});

    // From the result page of 學而 5 the reader reads on in plain pages.
    QCOMPARE(Label(), QStringLiteral("5/7"));
    // Next page from the result page of 學而 5 opens the plain page 6 through the model's temporary
    // page file. The range goes to the whole collection.
    QVERIFY(Commands()->Run(ID_NEXT_PAGE));
    VerifyShows("學而 6");
    QCOMPARE(Location(), QUrl::fromLocalFile(ToQString(Model().TempPage())).toString());
    QCOMPARE(Label(), QStringLiteral("6/7"));
    QCOMPARE(SelectedRecord(), 3);
    QCOMPARE(Model().RangeNode(), quillwen::kWholeCollection);

    // Back and forward, from the keyboard: the result pages come back at the
    // hit they showed.
    QTest::keyClick(Frame(), Qt::Key_Left, Qt::AltModifier);
    VerifyShows("學而 5");
    QVERIFY(Location().endsWith(QStringLiteral("#0000")));
    QTest::keyClick(Frame(), Qt::Key_Left, Qt::AltModifier);
    VerifyShows("學而 7");
    QVERIFY(Location().endsWith(QStringLiteral("#0000")));
    QCOMPARE(Label(), QStringLiteral("7/7"));
    // Two Alt+Right presses return to the plain page 6. Forward is then exhausted and only back
    // remains.
    QTest::keyClick(Frame(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(Frame(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(Location(), QUrl::fromLocalFile(ToQString(Model().TempPage())).toString());
    QCOMPARE(AvailableOf({ID_GO_BACK, ID_GO_FORWARD}), QList<int>{ID_GO_BACK});
  }
};

// Builds the QApplication and runs every private slot; the moc include serves the Q_OBJECT class
// in this .cpp.
QTEST_MAIN(FrameCommandsTest)
#include "frame_commands_test.moc"
