// The main window's ファイル, 編集, 表示 and ヘルプ commands on the reader:
// saving the result, copying, the panes and their keys, the toolbar, the text
// size, printing, the help and the about box.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include "app/frame/about_dlg.h"
#include "app/frame/book_app.h"
#include "app/frame/book_view.h"
#include "app/frame/command_table.h"
#include "app/frame/frame_commands.h"
#include "app/frame/help_window.h"
#include "app/frame/page_find_bar.h"
#include "app/panel/html_ctrl.h"
#include "app/panel/left_form.h"
#include "app/panel/sort_list_ctrl.h"
#include "app/platform/limited_copy.h"
#include "app/platform/qt_text.h"
#include "app/platform/settings_store.h"
#include "core/panel_model/panel_layout.h"
#include "tests/app/frame/frame_commands_harness.h"
#include "tests/app/support/collection_fixture.h"
#include "tests/app/support/reader_harness.h"
#include "tests/support/temp_dir.h"

using quillwen::testing::FixturePage;
using quillwen::testing::FrameCommandsHarness;
using quillwen::testing::ReadFileBytes;
using quillwen::testing::TempDir;
using quillwen::testing::WriteCollection;
using quillwen::testing::WriteFileBytes;

namespace {

// Receives what the reader asks the desktop to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  // Every URL handed to open, in call order; the help test reads only its count and its first
  // entry.
  QList<QUrl> urls;
 public slots:
  // QDesktopServices finds this slot by the name passed to setUrlHandler and calls it with the
  // QUrl. Appending here, rather than launching anything, lets the test see what the reader asked
  // to open without opening it.
  void open(const QUrl& url) { urls << url; }
};

}  // namespace

// QTEST_MAIN runs each private slot as a test. Each test starts the reader with Start on one of
// the harness's collections. It reads the window through Frame, Panel and Commands. An empty
// messages_ is taken to mean that no failure was reported.
class FileEditViewCommandsTest : public QObject, public FrameCommandsHarness {
  Q_OBJECT

 private slots:
  // Runs once before every test, so all tests read the same two collections; QVERIFY2 shows the
  // writer's error text if one cannot be written.
  void initTestCase() {
    std::string error;
    QVERIFY2(WriteCollections(&error), error.c_str());
  }
  // Runs after each test: the reader is closed and the remembered result view and text size are
  // cleared, so a test that changes them cannot change how the next one starts.
  void cleanup() { StopAndForgetChoices(); }

  // The save-result command is greyed until a search has filled the list. The chooser is replaced,
  // so no dialog opens and each answer is the path the test sets.
  void saveResultWritesTheListAsCsvAndReportsAFailure() {
    QVERIFY(Start(collection_.path()));
    // Tab 1 is the search tab; the search below fills its result list.
    Panel()->Tabs()->setCurrentIndex(1);
    // An empty list means the command is unavailable and its action is greyed, since AvailableOf
    // adds a negative id whenever the two disagree.
    QCOMPARE(AvailableOf({ID_FILE_SAVE_RESULT}), QList<int>{});
    Search(QStringLiteral("之"));
    QCOMPARE(AvailableOf({ID_FILE_SAVE_RESULT}), QList<int>{ID_FILE_SAVE_RESULT});

    // The folder every answer points into; it must still be empty after a cancel.
    TempDir out;
    std::filesystem::path answer;
    QStringList asked;
    // Records the caption, the proposed file name and the filter. It also records a note when the
    // parent is not the main window. An empty answer returns an empty QString, which stands for
    // the user cancelling.
    Commands()->SetSaveFileChooser([&](QWidget* parent, const QString& caption,
                                       const QString& proposed, const QString& filter) {
      asked << caption << QFileInfo(proposed).fileName() << filter;
      if (parent != Frame()) asked << QStringLiteral("not over the main window");
      return answer.empty() ? QString() : ToQString(answer);
    });

    // The user cancels: nothing written, nothing said.
    QVERIFY(Commands()->Run(ID_FILE_SAVE_RESULT));
    // Run still returns true on a cancel: the command ran, it just wrote nothing.
    QCOMPARE(asked, (QStringList{"結果を保存", "検索結果.csv", "CSV (*.csv)"}));
    QVERIFY(std::filesystem::is_empty(out.path()));
    QCOMPARE(Frame()->statusBar()->currentMessage(), QString());

    // From here on the chooser answers with a real file in the empty folder.
    answer = out / "結果.csv";
    QVERIFY(Commands()->Run(ID_FILE_SAVE_RESULT));
    QVERIFY(messages_.isEmpty());
    // The status bar says where the file went.
    QCOMPARE(
        Frame()->statusBar()->currentMessage(),
        QStringLiteral("検索結果を保存しました：") + QDir::toNativeSeparators(ToQString(answer)));
    // The file starts with the UTF-8 byte order mark, then a header and one CRLF-ended row per
    // result page. 之 is found once on 學而 5 and once on 學而 6, and not on 學而 7, so there are two
    // page rows, each with 1 in the last column.
    QCOMPARE(ReadFileBytes(answer), std::string("\xEF\xBB\xBF"
                                                "類別,書名,巻,頁,箇所\r\n"
                                                "經部,論語,學而,5,1\r\n"
                                                "經部,論語,學而,6,1\r\n"));
    // The hit rows, when the list shows them.
    QTest::mouseClick(Panel()->Control(quillwen::kViewHits), Qt::LeftButton);
    // The same answer again, so this save replaces the first file; the count below expects exactly
    // one file.
    QVERIFY(Commands()->Run(ID_FILE_SAVE_RESULT));
    const std::string hits = ReadFileBytes(answer);
    // Hit rows carry the context left of the word, the word, and the context right of it.
    QVERIFY2(hits.starts_with("\xEF\xBB\xBF類別,書名,巻,頁,左文脈,語,右文脈\r\n"), hits.c_str());
    // 學而 6 holds a single 之; this row splits its text around it.
    QVERIFY2(hits.ends_with("經部,論語,學而,6,子曰學而時習,之,子曰不亦說乎子曰有朋子曰\r\n"),
             hits.c_str());

    // A folder that does not exist: the message, and no file under any name.
    Frame()->statusBar()->clearMessage();
    // The parent folder 無い does not exist, so writing must fail.
    answer = out / "無い" / "結果.csv";
    QVERIFY(Commands()->Run(ID_FILE_SAVE_RESULT));
    // Exactly one message is shown, and it begins with the save-failure text.
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(Frame()->statusBar()->currentMessage(), QString());  // nothing claimed saved
    QVERIFY2(messages_[0].startsWith(ToQString(kSaveResultFailedMessage)),
             qPrintable(messages_[0]));
    // The failed save creates neither the missing folder nor a stray file, so 結果.csv from the
    // earlier save stays the folder's only entry.
    QVERIFY(!std::filesystem::exists(out / "無い"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
      QCOMPARE(entry.path().filename(), std::filesystem::path("結果.csv"));
      ++files;
    }
    QCOMPARE(files, 1);
  }

  // No chooser is set here, so the command opens the real QFileDialog. The test checks the
  // dialog's settings and then cancels it.
  void saveResultAsksWithTheFileDialog() {
    QVERIFY(Start(collection_.path()));
    Panel()->Tabs()->setCurrentIndex(1);
    Search(QStringLiteral("之"));
    bool seen = false;
    // A zero-delay timer fires from the event loop that the modal dialog's exec runs, so at that
    // point activeModalWidget is the dialog. If no file dialog is found, seen stays false and the
    // test fails below.
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      seen = true;
      QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
      QCOMPARE(dialog->windowTitle(), QStringLiteral("結果を保存"));
      QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("CSV (*.csv)")});
      QCOMPARE(dialog->defaultSuffix(), QStringLiteral("csv"));
      QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
               QStringLiteral("検索結果.csv"));
      // Rejecting the dialog is a cancel, so the command writes nothing and shows no message.
      dialog->reject();
    });
    QVERIFY(Commands()->Run(ID_FILE_SAVE_RESULT));
    QVERIFY(seen);
    QVERIFY(messages_.isEmpty());
  }

  // Copying with the source needs a shown page and a selection on it. The source line names the
  // page shown.
  void citedCopyAddsWhereTheShownPageStands() {
    QVERIFY(Start(collection_.path()));
    // No page is shown yet.
    QCOMPARE(AvailableOf({ID_EDIT_COPY_CITED}), QList<int>{});
    // Record 3 is the volume 學而; selecting it shows its first page, 5.
    QVERIFY(Select(3));                                         // 學而 5
    QCOMPARE(AvailableOf({ID_EDIT_COPY_CITED}), QList<int>{});  // nothing selected
    // Selecting the whole page is what makes the cited copy available.
    QVERIFY(Commands()->Run(ID_EDIT_SELECT_ALL_PAGE));
    QCOMPARE(AvailableOf({ID_EDIT_COPY_CITED}), QList<int>{ID_EDIT_COPY_CITED});
    // The page's two cells (this page has its text in the cell its odd number
    // gives the margin, so neither is left out), then the place on a line of
    // its own.
    QCOMPARE(Frame()->m_pBookView->Browser().SelectedText(),
             QStringLiteral("學而時習之，不亦說乎。\n學而 5"));
    // The copy appends a line that starts with 出典： and names the category, book, volume and page,
    // joined by ・.
    QVERIFY(Commands()->Run(ID_EDIT_COPY_CITED));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("學而時習之，不亦說乎。\n學而 5\n出典：經部・論語・學而・5頁"));

    // A result page: its text without the margin, and the place of the page
    // it shows.
    Panel()->Tabs()->setCurrentIndex(1);
    // 子曰 occurs only on 學而 6, so the list holds a single row.
    Search(QStringLiteral("子曰"));
    QTreeWidget* list = Panel()->ResultList();
    QCOMPARE(list->topLevelItemCount(), 1);
    // Clicking the centre of the row shows its result page.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    // Showing a new page drops the old selection, so the command is greyed again.
    QCOMPARE(AvailableOf({ID_EDIT_COPY_CITED}), QList<int>{});  // a new page, nothing selected
    QVERIFY(Commands()->Run(ID_EDIT_SELECT_ALL_PAGE));
    QVERIFY(Commands()->Run(ID_EDIT_COPY_CITED));
    // The result page gives its text without the margin line, and the source names page 6, the
    // page it shows.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("子曰學而時習之子曰不亦說乎子曰有朋子曰\n出典：經部・論語・學而・6頁"));
  }

  // Running full display twice must bring the panel back at the width it had.
  void fullDisplayTwiceRestoresThePanel() {
    QVERIFY(Start(collection_.path()));
    // 300 pixels, set on purpose, so the restored width is checked against a chosen value.
    Frame()->m_wndSplitter.setSizes({300, Frame()->m_wndSplitter.width() - 300});
    QCOMPARE(Panel()->width(), 300);
    QVERIFY(Commands()->Run(ID_VIEW_FULL_DISPLAY));
    QVERIFY(!Panel()->isVisible());
    // With the panel hidden there is no other pane to switch to.
    QCOMPARE(AvailableOf({ID_NEXT_PANE, ID_PREV_PANE}), QList<int>{});
    // The second run shows the panel again at 300.
    QVERIFY(Commands()->Run(ID_VIEW_FULL_DISPLAY));
    QVERIFY(Panel()->isVisible());
    QCOMPARE(Panel()->width(), 300);
    // The command toggles by running again; its action has no checked state.
    QVERIFY(!Commands()->Action(ID_VIEW_FULL_DISPLAY)->isCheckable());
  }

  // The copy is the limited one from either pane: the browser's own would
  // put the whole page on the clipboard. A cut copy is told in the status bar.
  void copyIsLimitedFromEitherPane_data() {
    // Pane 0 is the panel and pane 1 the page view. Each pane is tried with the command and with
    // Ctrl+C.
    QTest::addColumn<int>("pane");
    QTest::addColumn<bool>("withKeys");
    QTest::newRow("panel, command") << 0 << false;
    QTest::newRow("page view, command") << 1 << false;
    QTest::newRow("panel, Ctrl+C") << 0 << true;
    QTest::newRow("page view, Ctrl+C") << 1 << true;
  }
  // A page of 320 characters is selected whole and copied from the chosen pane. Only 300 of them
  // may reach the clipboard, and the status bar must tell of the cut.
  void copyIsLimitedFromEitherPane() {
    QFETCH(int, pane);
    QFETCH(bool, withKeys);
    TempDir data;
    std::string error;
    std::string longText;
    // 320 characters, more than the 300 the copy lets through.
    for (int i = 0; i < 320; ++i) longText += "學";
    // One category, book and volume, the volume starting at page 1, so the volume is record 3 here
    // as well.
    QVERIFY2(WriteCollection(
                 data.path(),
                 {{u"經部", {{u"論語", {{u"學而", 1, {FixturePage("長", longText)}}}}}}}, &error),
             error.c_str());
    QVERIFY(Start(data.path()));
    // The window must be active, or key clicks sent to the focus widget reach nothing.
    Frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Frame()));
    QCOMPARE(AvailableOf({ID_EDIT_COPY}), QList<int>{});
    QVERIFY(Select(3));
    QCOMPARE(AvailableOf({ID_EDIT_COPY}), QList<int>{ID_EDIT_COPY});
    QVERIFY(Commands()->Run(ID_EDIT_SELECT_ALL_PAGE));
    // The active pane decides which pane copies, and where Ctrl+C lands.
    Frame()->m_wndSplitter.SetActivePane(pane);
    QCOMPARE(Frame()->m_wndSplitter.ActivePane(), pane);
    if (withKeys)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    else
      QVERIFY(Commands()->Run(ID_EDIT_COPY));
    const QString copied = QGuiApplication::clipboard()->text();
    // 300 characters, although all 320 were selected.
    QCOMPARE(copied.size(), 300);
    // Trimmed so that whitespace around the copy does not break the check; what remains must be
    // the start of the page text.
    QVERIFY2(QString::fromUtf8(longText.c_str()).startsWith(copied.trimmed()), qPrintable(copied));
    QCOMPARE(Frame()->statusBar()->currentMessage(), QString::fromUtf16(kCopyCutMessage));
    QVERIFY(messages_.isEmpty());
  }

  // F6-style pane switching moves the active pane to the page view and back. Printing is available
  // only while the page view is active.
  void paneSwitchMakesThePageViewActive() {
    QVERIFY(Start(collection_.path()));
    QVERIFY(Select(3));
    // After a volume is chosen in the tree, the panel is still the active pane.
    QCOMPARE(Frame()->m_wndSplitter.ActivePane(), 0);
    QVERIFY(!Commands()->IsAvailable(ID_FILE_PRINT));
    QVERIFY(Commands()->Run(ID_NEXT_PANE));
    QCOMPARE(Frame()->m_wndSplitter.ActivePane(), 1);
    QVERIFY(Commands()->IsAvailable(ID_FILE_PRINT));
    QVERIFY(Commands()->Run(ID_PREV_PANE));
    QCOMPARE(Frame()->m_wndSplitter.ActivePane(), 0);
  }

  // Pages and volumes turn from the keyboard wherever the focus is; PageDown
  // at the bottom of a page reads on into the next.
  void keysTurnPagesAndVolumes_data() {
    // One run with the focus in the contents tree, one with it in the page text.
    QTest::addColumn<bool>("inPage");
    QTest::newRow("focus in the contents tree") << false;
    QTest::newRow("focus in the page") << true;
  }
  // The steps must work whichever widget has the focus, as the keys go to the focus widget.
  void keysTurnPagesAndVolumes() {
    QFETCH(bool, inPage);
    QVERIFY(Start(collection_.path()));
    Frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Frame()));
    // Starts on 學而 page 5.
    QVERIFY(Select(3));  // 學而 5
    QWidget* focus =
        inPage ? Frame()->m_pBookView->Browser().Widget() : static_cast<QWidget*>(Panel()->Tree());
    focus->setFocus();
    // The first shortcut of the next-page command is Ctrl+PageDown.
    QCOMPARE(Commands()->Action(ID_NEXT_PAGE)->shortcuts().value(0),
             QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    // One key press, with the record and page expected after it.
    struct Step {
      Qt::KeyboardModifiers modifiers;
      Qt::Key key;
      int record;
      int page;
    };
    // 學而 5 →6 →7, back to 6. Then Ctrl+Shift steps volumes: 爲政 (record 4) page 1, then 梁惠王 (record
    // 6) page 3, then back to 爲政 page 1.
    const Step steps[] = {{Qt::ControlModifier, Qt::Key_PageDown, 3, 6},
                          {Qt::ControlModifier, Qt::Key_PageDown, 3, 7},
                          {Qt::ControlModifier, Qt::Key_PageUp, 3, 6},
                          {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_PageDown, 4, 1},
                          {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_PageDown, 6, 3},
                          {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_PageUp, 4, 1}};
    for (const Step& step : steps) {
      QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
      QCOMPARE(Model().CurNode(), step.record);
      QCOMPARE(Model().CurPage(), step.page);
      // The toolbar slider follows the page each time.
      QCOMPARE(Slider().value(), step.page);
    }
    QVERIFY(messages_.isEmpty());
    // The plain PageDown and Space checks need the focus in the page text.
    if (!inPage) return;
    // 爲政 1 is short: its bottom is in view, so PageDown reads on to page 2,
    // the volume's last, where it stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QCOMPARE(Model().CurPage(), 2);
    VerifyShows("爲政 2");
    // Space at the bottom of the volume's last page does not cross into the next volume: still
    // record 4, page 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(Model().CurNode(), 4);
    QCOMPARE(Model().CurPage(), 2);
    QVERIFY(messages_.isEmpty());
  }

  // PageUp and Shift+Space scroll a screen up and, at the top of a page, go
  // back to the end of the page before, as PageDown at the bottom goes on.
  void pageUpAtTheTopReadsBackFromTheEndOfThePageBefore_data() {
    // Stored as ints and cast back to Qt::Key and Qt::KeyboardModifiers when the key is sent.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::newRow("PageUp") << int(Qt::NoModifier) << int(Qt::Key_PageUp);
    QTest::newRow("Shift+Space") << int(Qt::ShiftModifier) << int(Qt::Key_Space);
  }
  // Two pages, each far taller than the view, so both have room to scroll.
  void pageUpAtTheTopReadsBackFromTheEndOfThePageBefore() {
    QFETCH(int, modifiers);
    QFETCH(int, key);
    TempDir data;
    std::string error;
    std::string first = "甲";
    std::string second = "乙";
    // 4000 characters make each page several screens tall. 甲 and 乙 mark which page is shown.
    for (int i = 0; i < 4000; ++i) {
      first += "學";
      second += "習";
    }
    QVERIFY2(
        WriteCollection(
            data.path(),
            {{u"經部",
              {{u"論語", {{u"學而", 1, {FixturePage("一", first), FixturePage("二", second)}}}}}}},
            &error),
        error.c_str());
    QVERIFY(Start(data.path()));
    Frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Frame()));
    QVERIFY(Select(3));
    QTextBrowser* browser = PageBrowser();
    browser->setFocus();
    // Ctrl+PageDown opens page 2 at its top.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(Model().CurPage(), 2);
    QScrollBar* bar = browser->verticalScrollBar();
    // The scroll range appears only once the page is laid out, so QTRY waits for it.
    QTRY_VERIFY(bar->maximum() > bar->pageStep());
    QCOMPARE(bar->value(), bar->minimum());

    const auto press = [&] {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };
    // At the top of page 2, the key goes back to page 1 and shows its end.
    press();
    QCOMPARE(Model().CurPage(), 1);
    QVERIFY(browser->toPlainText().contains(QStringLiteral("甲學")));
    QTRY_VERIFY(bar->maximum() > bar->pageStep());
    // It lands at the bottom of page 1, so reading continues upward.
    QCOMPARE(bar->value(), bar->maximum());
    // Below the top the key scrolls within the page.
    press();
    QCOMPARE(Model().CurPage(), 1);
    QVERIFY(bar->value() < bar->maximum());
    QVERIFY(bar->value() > bar->minimum());
    // The volume's first page has no page before it: the key stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    press();
    QCOMPARE(Model().CurPage(), 1);
    QCOMPARE(bar->value(), bar->minimum());
    QVERIFY(messages_.isEmpty());
  }

  // The keyboard needs no mouse to begin: at start the contents tree has the
  // focus; F6 moves it to the page and back to the control that had it.
  void keyboardFocusStartsInTheTreeAndFollowsThePaneSwitch() {
    // At start the contents tree takes the focus with nothing selected. F6 moves the focus into
    // the page view and back to the panel control that had it.
    QVERIFY(Start(collection_.path()));
    Frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Frame()));
    // The focus arrives after the window activates, so QTRY waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Panel()->Tree()));
    // Taking the focus selects nothing; the first Down selects the first item.
    QCOMPARE(SelectedRecord(), 0);
    QTest::keyClick(Panel()->Tree(), Qt::Key_Down);
    // The first Down selects record 1, 經部.
    QCOMPARE(SelectedRecord(), 1);
    QTest::keyClick(Panel()->Tree(), Qt::Key_Down);
    // The next Down jumps to record 7, 史部, because 經部 is not expanded.
    QCOMPARE(SelectedRecord(), 7);

    // The focus lands on the page view or a widget inside it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QCOMPARE(Frame()->m_wndSplitter.ActivePane(), 1);
    QVERIFY(Frame()->m_pBookView->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == Frame()->m_pBookView);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QCOMPARE(Frame()->m_wndSplitter.ActivePane(), 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Panel()->Tree()));

    // On the search tab the panel's focus goes to the keywords.
    Panel()->Tabs()->setCurrentIndex(1);
    // Two F6 presses go to the page and back; on the search tab, coming back gives the focus to
    // the keywords field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(),
             static_cast<QWidget*>(Panel()->QueryPage()->Field(QStringLiteral("textfield"))));
  }

  // Each run flips the bar's visibility and the action's checked state together.
  void toolbarCommandHidesAndShowsTheToolbar() {
    QVERIFY(Start(collection_.path()));
    QVERIFY(Commands()->Run(ID_VIEW_TOOLBAR));
    QVERIFY(!Frame()->m_wndToolBar.isVisible());
    QVERIFY(!Commands()->Action(ID_VIEW_TOOLBAR)->isChecked());
    QVERIFY(Commands()->Run(ID_VIEW_TOOLBAR));
    QVERIFY(Frame()->m_wndToolBar.isVisible());
    QVERIFY(Commands()->Action(ID_VIEW_TOOLBAR)->isChecked());
    // The status bar, likewise.
    QVERIFY(Frame()->statusBar()->isVisible());
    QVERIFY(Commands()->Run(ID_VIEW_STATUS_BAR));
    QVERIFY(!Frame()->statusBar()->isVisible());
    QVERIFY(!Commands()->Action(ID_VIEW_STATUS_BAR)->isChecked());
    QVERIFY(Commands()->Run(ID_VIEW_STATUS_BAR));
    QVERIFY(Frame()->statusBar()->isVisible());
    QVERIFY(Commands()->Action(ID_VIEW_STATUS_BAR)->isChecked());
  }

  // Ctrl++ and Ctrl+= enlarge the page text from either pane, as Ctrl and the
  // wheel do.
  void ctrlPlusAndCtrlEqualsZoomIn_data() {
    // The page-text key rows, plus Ctrl+= sent with the contents tree focused.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("inPage");
    QTest::newRow("Ctrl++, page") << int(Qt::Key_Plus) << true;
    QTest::newRow("Ctrl+=, page") << int(Qt::Key_Equal) << true;
    QTest::newRow("Ctrl+=, contents tree") << int(Qt::Key_Equal) << false;
  }
  // Only a growth of the text size is checked, not the size of the step.
  void ctrlPlusAndCtrlEqualsZoomIn() {
    QFETCH(int, key);
    QFETCH(bool, inPage);
    QVERIFY(Start(collection_.path()));
    Frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Frame()));
    QVERIFY(Select(3));
    QWidget* focus =
        inPage ? Frame()->m_pBookView->Browser().Widget() : static_cast<QWidget*>(Panel()->Tree());
    focus->setFocus();
    // Read after Select, so the size compared is the one in effect with a page shown.
    const int before = Frame()->m_pBookView->TextSize();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
    QVERIFY2(Frame()->m_pBookView->TextSize() > before,
             qPrintable(QString::number(Frame()->m_pBookView->TextSize())));
  }

  // The sizes are the page view's, remembered across runs; they need no page.
  void textSizeCommandsSizeThePageText() {
    // The zoom commands work without a page and persist the chosen size through the settings.
    // Reset writes the standard size back.
    QVERIFY(Start(collection_.path()));
    CBookView* view = Frame()->m_pBookView;
    // All three are available before any page is shown.
    QCOMPARE(AvailableOf({ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_RESET}),
             (QList<int>{ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_RESET}));
    QVERIFY(Commands()->Run(ID_VIEW_ZOOM_IN));
    QVERIFY(Commands()->Run(ID_VIEW_ZOOM_IN));
    // Two zoom-ins give 16; one zoom-out from there gives 14.
    QCOMPARE(view->TextSize(), 16);
    QVERIFY(Select(3));
    QVERIFY(Commands()->Run(ID_VIEW_ZOOM_OUT));
    QCOMPARE(view->TextSize(), 14);
    // A restart reads the size back from the settings, so 14 survives it.
    Stop();
    QVERIFY(Start(collection_.path()));
    QCOMPARE(Frame()->m_pBookView->TextSize(), 14);
    // Reset returns to kStandardTextSize and stores that value in the settings.
    QVERIFY(Commands()->Run(ID_VIEW_ZOOM_RESET));
    QCOMPARE(Frame()->m_pBookView->TextSize(), quillwen::kStandardTextSize);
    QCOMPARE(ReadSettingString(QString::fromLatin1(kPageViewSection),
                               QString::fromLatin1(kTextSizeName)),
             QString::number(quillwen::kStandardTextSize));
  }

  // The menu command and F4 both show the page's find bar and focus its field. F4 does this even
  // when the panel has the focus.
  void findInPageOpensTheBarFromTheMenuAndF4() {
    QVERIFY(Start(collection_.path()));
    Frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Frame()));
    CPageFindBar* bar = Frame()->m_pBookView->FindBar();
    // No page is shown yet, so find in page is greyed.
    QCOMPARE(AvailableOf({ID_EDIT_FIND_IN_PAGE}), QList<int>{});
    QVERIFY(Select(3));
    QCOMPARE(AvailableOf({ID_EDIT_FIND_IN_PAGE}), QList<int>{ID_EDIT_FIND_IN_PAGE});
    // The command shows the bar and puts the focus in its field.
    QVERIFY(Commands()->Run(ID_EDIT_FIND_IN_PAGE));
    QVERIFY(bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bar->Field()));
    bar->Field()->setText(QStringLiteral("時習"));
    // 時習 occurs once on 學而 5, so the label reads "1 / 1".
    QCOMPARE(bar->Label(), QStringLiteral("1 / 1"));
    // Escape in the field hides the bar.
    QTest::keyClick(bar->Field(), Qt::Key_Escape);
    QVERIFY(bar->isHidden());

    // F4 from the panel, too: the page view's find is the window's only one.
    Panel()->Tree()->setFocus();
    // F4 goes to the frame while the tree has the focus. It still opens the bar and makes the page
    // view the active pane.
    QTest::keyClick(Frame(), Qt::Key_F4);
    QVERIFY(bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bar->Field()));
    QCOMPARE(Frame()->m_wndSplitter.ActivePane(), 1);
  }

  // 印刷 asks with the print dialog; a page that cannot be printed is told.
  void printCommandAsksWithTheDialogAndTellsAFailure() {
    // Three runs: cancelled, accepted, and accepted with an output path that cannot be written.
    TempDir output;
    QVERIFY(Start(collection_.path()));
    QVERIFY(Select(3));
    CBookView* view = Frame()->m_pBookView;
    std::filesystem::path target;
    bool accept = false;
    int asked = 0;
    // Stands in for the print dialog. It counts its calls and points the printer at a PDF file.
    // The accept flag decides whether the dialog counts as confirmed.
    view->SetPrintDialogRunner([&](QPrinter& printer, QWidget*) {
      ++asked;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(ToQString(target));
      return accept;
    });
    // A cancel leaves no file.
    target = output / "cancelled.pdf";
    QVERIFY(Commands()->Run(ID_FILE_PRINT_PAGE));
    QCOMPARE(asked, 1);
    QVERIFY(!std::filesystem::exists(target));

    accept = true;
    // When accepted, a non-empty PDF is written at the target.
    target = output / "page.pdf";
    QVERIFY(Commands()->Run(ID_FILE_PRINT_PAGE));
    QCOMPARE(asked, 2);
    QVERIFY(std::filesystem::exists(target) && std::filesystem::file_size(target) > 0);
    QVERIFY(messages_.isEmpty());

    // The missing folder makes printing fail, and exactly one message with the print-failure text
    // is shown.
    target = output / "missing" / "page.pdf";
    QVERIFY(Commands()->Run(ID_FILE_PRINT_PAGE));
    QCOMPARE(asked, 3);
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].startsWith(QString::fromUtf16(kPrintFailedMessage)),
             qPrintable(messages_[0]));
  }

  // The help command hands the help file's URL to the desktop. With no help file it does nothing
  // and says nothing.
  void helpAsksTheDesktopToOpenTheShippedFile() {
    UrlRecorder recorder;
    // Routes file URLs opened through QDesktopServices to recorder.open instead of the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    QVERIFY(Start(collection_.path()));
    QVERIFY(Commands()->Run(ID_HELP_FILE));
    QVERIFY(recorder.urls.isEmpty());  // no help file: nothing, and nothing said
    QVERIFY(messages_.isEmpty());
    // Written into the collection folder, which is where the opened URL must point.
    WriteFileBytes(collection_ / kHelpFileName, "<html></html>");
    QVERIFY(Commands()->Run(ID_HELP_FILE));
    QCOMPARE(recorder.urls.size(), 1);
    QCOMPARE(recorder.urls[0].toLocalFile(), ToQString(collection_ / kHelpFileName));
    // Both the file and the handler are removed, so later tests see no help file and the default
    // handler.
    std::filesystem::remove(collection_ / kHelpFileName);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  }

  // No web browser takes the file (the offscreen platform opens nothing): the
  // reader shows it in a window of its own, once however often asked.
  void helpOpensInsideTheReaderWithoutABrowser() {
    // No URL handler is set here and the offscreen platform opens nothing, so the reader shows the
    // file in its own help window.
    WriteFileBytes(
        collection_ / kHelpFileName,
        "<html><head><meta charset=\"utf-8\"></head><body><h1>使い方</h1></body></html>");
    QVERIFY(Start(collection_.path()));
    QVERIFY(Commands()->Run(ID_HELP_FILE));
    // The window is a child of the frame, so findChild can find it.
    auto* help = Frame()->findChild<CHelpWindow*>();
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QVERIFY(!help->isModal());
    QCOMPARE(help->windowTitle(), QStringLiteral("ヘルプ"));
    QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("使い方")));
    // A second run reuses the open window rather than making another.
    QVERIFY(Commands()->Run(ID_HELP_FILE));
    QCOMPARE(Frame()->findChildren<CHelpWindow*>().size(), 1);
    QVERIFY(messages_.isEmpty());
    // Closed and the file deleted, so later tests start with neither.
    help->close();
    std::filesystem::remove(collection_ / kHelpFileName);
  }

  // FindHelpFile looks in the data folder first, then in the installed folder. It returns an empty
  // string when neither holds the file.
  void helpFileComesFromTheDataFolderElseFromTheInstalledFiles() {
    TempDir data;
    TempDir share;
    QCOMPARE(FindHelpFile(ToQString(data.path()), ToQString(share.path())), QString());
    WriteFileBytes(share / kHelpFileName, "<html></html>");
    QCOMPARE(FindHelpFile(ToQString(data.path()), ToQString(share.path())),
             ToQString(share / kHelpFileName));
    WriteFileBytes(data / kHelpFileName, "<html></html>");
    QCOMPARE(FindHelpFile(ToQString(data.path()), ToQString(share.path())),
             ToQString(data / kHelpFileName));
    // A folder named like the help file is not taken for it, and an empty second folder adds
    // nothing.
    std::filesystem::create_directories(data / "other" / kHelpFileName);  // a folder is no file
    QCOMPARE(FindHelpFile(ToQString(data / "other"), QString()), QString());
  }

  // The about box is frameless, has a fixed size and shows the version over its picture. A
  // left-button release closes it.
  void aboutBoxClosesOnALeftButtonRelease() {
    QVERIFY(Start(collection_.path()));
    bool seen = false;
    // The timer fires inside the modal exec, where activeModalWidget is the about box.
    QTimer::singleShot(0, this, [&] {
      auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
      if (about == nullptr) return;
      seen = true;
      QVERIFY(about->windowFlags() & Qt::FramelessWindowHint);
      QCOMPARE(about->size(), CAboutDlg::kSize);
      // The version stands over the picture.
      auto* version = about->findChild<QLabel*>(QStringLiteral("version"));
      QVERIFY(version != nullptr && version->isVisible());
      // The label is バージョン followed by QUILLWEN_VERSION, joined at compile time as adjacent string
      // literals.
      QCOMPARE(version->text(), QStringLiteral("バージョン " QUILLWEN_VERSION));
      // The release closes the box and ends its exec, so Run returns and seen can be checked.
      QTest::mouseRelease(about, Qt::LeftButton, {}, QPoint(100, 100));
    });
    QVERIFY(Commands()->Run(ID_APP_ABOUT));
    QVERIFY(seen);
  }

  void aboutBoxClosesOnEnterAndEscOnly_data() {
    // The key sent, and whether the box should close.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << true;
    QTest::newRow("Space") << int(Qt::Key_A) << false;
  }
  // The box is built and shown directly, without a modal exec.
  void aboutBoxClosesOnEnterAndEscOnly() {
    QFETCH(int, key);
    QFETCH(bool, closes);
    CAboutDlg about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QTest::keyClick(&about, Qt::Key(key));
    QCOMPARE(about.isVisible(), !closes);
    // When a key leaves the box open, a right-button release must leave it open too.
    if (about.isVisible()) {
      QTest::mouseRelease(&about, Qt::RightButton, {}, QPoint(5, 5));
      QVERIFY(about.isVisible());
    }
  }
};

// QTEST_MAIN builds the QApplication and runs every private slot. The moc include is needed
// because the Q_OBJECT classes are declared in this .cpp.
QTEST_MAIN(FileEditViewCommandsTest)
#include "file_edit_view_commands_test.moc"
