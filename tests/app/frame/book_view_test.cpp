// The page view: loading pages, copying, its right-button menu, citations
// and printing.

#include "app/frame/book_view.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include "app/frame/page_find_bar.h"
#include "app/platform/limited_copy.h"
#include "app/platform/message_box.h"
#include "app/platform/qt_text.h"
#include "app/platform/settings_store.h"
#include "app/platform/text_browser_control.h"
#include "core/store/page_renderer.h"
#include "tests/app/frame/book_view_harness.h"
#include "tests/support/temp_dir.h"

// The harness's pages and helpers, and the test support's files.
using namespace quillwen::testing;

// Qt Test runs initTestCase once, then init before and cleanup after every test function and every
// data row. Each test therefore starts from its own fresh view made by MakeView.
class BookViewTest : public QObject, public BookViewHarness {
  Q_OBJECT

 private slots:
  // The settings path is global to the process, so it is set once for the whole program.
  void initTestCase() { UseOwnSettings(); }
  void init() { MakeView(); }
  void cleanup() { DropView(); }

  // A view made directly and the harness's view both report about:blank before any page.
  void locationIsAboutBlankUntilAPageIsLoaded() {
    CBookView fresh;
    QCOMPARE(fresh.CurrentLocation(), QStringLiteral("about:blank"));
    QCOMPARE(view_->CurrentLocation(), QStringLiteral("about:blank"));
    QVERIFY(!view_->IsPageShown());

    const auto file = WritePage("page.html", "<p>學而時習之</p>");
    view_->Navigate(ToQString(file));
    // The location is the file's URL form, not the plain path that was passed to Navigate.
    QCOMPARE(view_->CurrentLocation(), FileLocation(file));
    QVERIFY(view_->IsPageShown());
    QVERIFY(Browser()->toPlainText().contains(QStringLiteral("學而時習之")));

    // Going back to about:blank clears the page as well as the location.
    view_->Navigate(QStringLiteral("about:blank"));
    QCOMPARE(view_->CurrentLocation(), QStringLiteral("about:blank"));
    QVERIFY(Browser()->toPlainText().isEmpty());
  }

  // The second write must be read again, not served from what the first load showed.
  void navigateRereadsAFileWrittenAgainUnderTheSameName() {
    const auto file = WritePage("windows.html", "<p>第一頁</p>");
    view_->Navigate(ToQString(file));
    WritePage("windows.html", "<p>第二頁</p>");
    view_->Navigate(ToQString(file));
    QVERIFY(Browser()->toPlainText().contains(QStringLiteral("第二頁")));
    QVERIFY(!Browser()->toPlainText().contains(QStringLiteral("第一頁")));
  }

  void navigateWithAnchorScrollsToIt() {
    std::string body;
    // Two hundred paragraphs put the anchor well below the first screen, so scrolling to it moves
    // the bar.
    for (int i = 0; i < 200; ++i) body += "<p>" + std::to_string(i) + "</p>";
    body += "<p><a name=\"0003\"></a>here</p>";
    for (int i = 0; i < 200; ++i) body += "<p>x</p>";
    const auto file = WritePage("windows1.html", body);
    const QString path = ToQString(file);
    // The page has no anchor named 0000, so the view stays at the top.
    view_->Navigate(path + QStringLiteral("#0000"));
    QCOMPARE(Browser()->verticalScrollBar()->value(), 0);
    view_->Navigate(path + QStringLiteral("#0003"));
    // The fragment is kept in the reported location.
    QCOMPARE(view_->CurrentLocation(), FileLocation(file) + QStringLiteral("#0003"));
    QVERIFY(Browser()->verticalScrollBar()->value() > 0);
  }

  // The result frame gives its table a height; a longer text makes the table
  // taller, as in a browser, and its last hits can still be scrolled to. A
  // shorter text keeps the given height.
  void tablesGrowWithTheirTextAndKeepTheirHeightAsALeast() {
    // The table and its cell are given a height of 477. The 120 paragraphs below make the document
    // more than 2000 high, and a scrolled anchor must still land inside the viewport.
    const std::string table = "<TABLE border=1 height=477 width=635><tr><TD height=477 width=80>";
    const auto longPage =
        WritePage("windows1.html", table + Repeat("<p>學而時習之</p>", 120) +
                                       "<p><a name=\"0003\"></a>末</p></TD></tr></TABLE>");
    view_->Navigate(ToQString(longPage) + QStringLiteral("#0003"));
    QTextDocument* document = Browser()->document();
    QVERIFY(document->size().height() > 2000);
    QVERIFY(Browser()->verticalScrollBar()->value() > 0);
    const QRect anchorAt = Browser()->cursorRect(document->find(QStringLiteral("末")));
    QVERIFY(Browser()->viewport()->rect().contains(anchorAt.center()));

    const auto shortPage = WritePage("windows2.html", table + "<p>學而</p></TD></tr></TABLE>");
    view_->Navigate(ToQString(shortPage));
    // The lower bound shows the given height is kept; the upper one leaves room only for borders
    // and margins.
    QVERIFY(document->size().height() >= 477);
    QVERIFY(document->size().height() < 520);
  }

  void aMissingFileShowsNothingButIsTheLocation() {
    const auto file = folder_ / "missing.html";
    view_->Navigate(ToQString(file));
    QCOMPARE(view_->CurrentLocation(), FileLocation(file));
    QVERIFY(Browser()->toPlainText().isEmpty());
  }

  // At most 300 characters survive a limited copy. Only a longer selection loses the browser's
  // rich formats and makes the view post a status message.
  void copyLimitedCutsALongSelectionToPlainText_data() {
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("expectedCharacters");
    QTest::addColumn<bool>("browserFormatsKept");
    QTest::newRow("100 Han, untouched") << 100 << 100 << true;
    QTest::newRow("300 Han, exactly the limit, untouched") << 300 << 300 << true;
    QTest::newRow("301 Han: cut to 300") << 301 << 300 << false;
    QTest::newRow("400 Han: cut to 300") << 400 << 300 << false;
  }

  void copyLimitedCutsALongSelectionToPlainText() {
    QFETCH(int, characters);
    QFETCH(int, expectedCharacters);
    QFETCH(bool, browserFormatsKept);
    QSignalSpy said(view_.get(), &CBookView::statusMessage);
    const auto file = WritePage("copy.html", "<p>" + Repeat("之", characters) + "</p>");
    view_->Navigate(ToQString(file));
    view_->SelectAllText();
    view_->CopyLimited();
    // The clipboard is cleared in MakeView, so what is read here comes from this copy.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    QCOMPARE(data->text().trimmed(), QStringLiteral("之").repeated(expectedCharacters));
    if (browserFormatsKept) {
      QVERIFY(data->hasHtml());
      QCOMPARE(said.size(), 0);
    } else {
      // A cut copy leaves plain text as the only format.
      QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
      // The reader is told that the copy holds less than the selection.
      QCOMPARE(said.size(), 1);
      QCOMPARE(said[0][0].toString(), QString::fromUtf16(kCopyCutMessage));
    }
  }

  // With nothing selected, the limited copy cuts what is already on the clipboard: 1000 characters
  // become 300, and the HTML form is dropped. The clipboard owns the mime data once it is set.
  void copyLimitedWithNothingSelectedShortensWhatTheClipboardHeld() {
    auto* foreign = new QMimeData;
    foreign->setText(QString(1000, u'x'));
    foreign->setHtml(QStringLiteral("<b>x</b>"));
    QGuiApplication::clipboard()->setMimeData(foreign);
    const auto file = WritePage("page.html", "<p>學而</p>");
    view_->Navigate(ToQString(file));
    view_->CopyLimited();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(data->text(), QString(300, u'x'));
    QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
  }

  void selectAllTextSelectsTheWholePage() {
    const auto file = WritePage("page.html", "<p>學而時習之</p><p>不亦說乎</p>");
    view_->Navigate(ToQString(file));
    QVERIFY(!Browser()->textCursor().hasSelection());
    view_->SelectAllText();
    QCOMPARE(Browser()->textCursor().selection().toPlainText(), Browser()->toPlainText());
    // After selecting all, copy is enabled and paste is not.
    QVERIFY(view_->Browser().QueryCommandEnabled(BrowserCommandQuery::kCopy));
    QVERIFY(!view_->Browser().QueryCommandEnabled(BrowserCommandQuery::kPaste));
  }

  // Typed in the page: the view's own commands before any shortcut of the
  // window, and never the browser's own copy; no Ctrl key is answered with a
  // message box any more.
  void ctrlKeysCopyLimitedAndSelectThePage() {
    // Four hundred characters make the result tell the view's limited copy (300) from the
    // browser's own copy (400).
    const auto file = WritePage("page.html", "<p>" + Repeat("之", 400) + "</p>");
    view_->Navigate(ToQString(file));
    QTest::keyPress(Browser(), Qt::Key_Control);
    for (Qt::Key key : {Qt::Key_A, Qt::Key_C, Qt::Key_Home, Qt::Key_End, Qt::Key_Insert}) {
      // An accepted ShortcutOverride keeps the key with the page.
      QKeyEvent shortcut(QEvent::ShortcutOverride, key, Qt::ControlModifier);
      QApplication::sendEvent(Browser(), &shortcut);
      QVERIFY(shortcut.isAccepted());  // no shortcut of the main window fires
    }
    // The window's page and volume steps and print stay the window's.
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_P}) {
      QKeyEvent shortcut(QEvent::ShortcutOverride, key, Qt::ControlModifier);
      QApplication::sendEvent(Browser(), &shortcut);
      QVERIFY(!shortcut.isAccepted());
    }
    QTest::keyClick(Browser(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(Browser()->textCursor().hasSelection());
    QTest::keyClick(Browser(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("之").repeated(300));
    // The clipboard is reset so the next comparison shows that Ctrl+Insert itself wrote the 300
    // characters.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(Browser(), Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("之").repeated(300));
    QTest::keyRelease(Browser(), Qt::Key_Control);
    QVERIFY(messages_.isEmpty());
  }

  // Before any page Ctrl+C leaves the clipboard alone, and no warning box appears.
  void ctrlKeysDoNothingBeforeAnyPage() {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyPress(Browser(), Qt::Key_Control);
    QTest::keyClick(Browser(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(Browser(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY(messages_.isEmpty());
  }

  // The find field is a line edit of its own: its Ctrl keys are its own.
  void findFieldKeepsItsOwnCtrlKeys() {
    const auto file = WritePage("page.html", "<p>學而時習之</p>");
    view_->Navigate(ToQString(file));
    view_->OpenFindBar();
    QLineEdit* field = view_->FindBar()->Field();
    field->setText(QStringLiteral("時習"));
    QTest::keyPress(field, Qt::Key_Control);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QTest::keyRelease(field, Qt::Key_Control);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("時習"));
    // The field's Ctrl+A selected the field's text, not the page's.
    QVERIFY(!Browser()->textCursor().hasSelection());
    QVERIFY(messages_.isEmpty());
  }

  // Ctrl+Home and Ctrl+End go to the page's ends; PageDown and Space scroll a
  // screen, and at the bottom ask for the next page.
  void pageKeysScrollAndReadOnAtTheBottom_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("PageDown") << int(Qt::Key_PageDown);
    QTest::newRow("Space") << int(Qt::Key_Space);
  }
  void pageKeysScrollAndReadOnAtTheBottom() {
    QFETCH(int, key);
    QSignalSpy readOn(view_.get(), &CBookView::readOnRequested);
    // Before any page there is nothing to read on from.
    QTest::keyClick(Browser(), Qt::Key(key));
    QCOMPARE(readOn.size(), 0);
    QScrollBar* bar = ShowLongPage();
    // The page is at least two screens long, so the loop below must take at least two steps.
    QVERIFY(bar->maximum() > bar->pageStep());
    QTest::keyClick(Browser(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(Browser(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->minimum());
    int steps = 0;
    // The loop is capped at 100 steps so a key that stops scrolling fails the test instead of
    // hanging.
    while (bar->value() < bar->maximum() && steps < 100) {
      const int before = bar->value();
      QTest::keyClick(Browser(), Qt::Key(key));
      QVERIFY(bar->value() > before);
      QCOMPARE(readOn.size(), 0);
      ++steps;
    }
    QVERIFY(steps >= 2);
    // A key pressed at the very bottom asks for the next page exactly once.
    QTest::keyClick(Browser(), Qt::Key(key));
    QCOMPARE(readOn.size(), 1);
    // With Shift, Space goes back up: it never reads on.
    QTest::keyClick(Browser(), Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(readOn.size(), 1);
    QVERIFY(bar->value() < bar->maximum());
  }

  // PageUp and Shift+Space scroll a screen up, and at the top ask for the page
  // before.
  void pageKeysScrollAndReadBackAtTheTop_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::newRow("PageUp") << int(Qt::NoModifier) << int(Qt::Key_PageUp);
    QTest::newRow("Shift+Space") << int(Qt::ShiftModifier) << int(Qt::Key_Space);
  }
  // Mirror of the test above, run from the bottom of the page.
  void pageKeysScrollAndReadBackAtTheTop() {
    QFETCH(int, modifiers);
    QFETCH(int, key);
    const auto press = [&] {
      QTest::keyClick(Browser(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };
    QSignalSpy readBack(view_.get(), &CBookView::readBackRequested);
    QSignalSpy readOn(view_.get(), &CBookView::readOnRequested);
    // Before any page there is nothing to read back to.
    press();
    QCOMPARE(readBack.size(), 0);
    QScrollBar* bar = ShowLongPage();
    QVERIFY(bar->maximum() > bar->pageStep());
    QTest::keyClick(Browser(), Qt::Key_End, Qt::ControlModifier);
    int steps = 0;
    while (bar->value() > bar->minimum() && steps < 100) {
      const int before = bar->value();
      press();
      QVERIFY(bar->value() < before);
      QCOMPARE(readBack.size(), 0);
      ++steps;
    }
    QVERIFY(steps >= 2);
    press();
    QCOMPARE(readBack.size(), 1);
    // Going up must never ask for the next page.
    QCOMPARE(readOn.size(), 0);
  }

  void rightButtonShowsNoMenuBeforeAPageIsShown() {
    QTest::mousePress(Browser()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseRelease(Browser()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QVERIFY(menusShown_.isEmpty());
  }

  // The menu's order is fixed: limited copy, select all, cited copy, look-up, similar places.
  // Later tests pick entries by that index through chooseAction_.
  void rightButtonPressOrDoubleClickShowsTheMenu() {
    const auto file = WritePage("page.html", "<p>學而時習之</p>");
    view_->Navigate(ToQString(file));
    // Copying with the citation needs a selection.
    const QStringList expected{QString::fromUtf16(kCopyLimitedMenuText),
                               QString::fromUtf16(kSelectAllMenuText),
                               QString::fromUtf16(kCopyCitedMenuText) + " (disabled)",
                               QString::fromUtf16(kLookUpMenuText) + " (disabled)",
                               QString::fromUtf16(kFindSimilarMenuText) + " (disabled)"};
    QTest::mousePress(Browser()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QCOMPARE(menusShown_, QList<QStringList>{expected});
    QTest::mouseRelease(Browser()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QCOMPARE(menusShown_.size(), 1);  // the release is not the view's
    // A double click may bring the menu up more than once, so only the count's lower bound and the
    // last menu are checked.
    QTest::mouseDClick(Browser()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QVERIFY(menusShown_.size() >= 2);
    QCOMPARE(menusShown_.last(), expected);
    view_->SelectAllText();
    QTest::mousePress(Browser()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    // With a selection, copying with the citation, the look-up and the search
    // for similar places are enabled.
    QCOMPARE(menusShown_.last().mid(2), (QStringList{QString::fromUtf16(kCopyCitedMenuText),
                                                     QString::fromUtf16(kLookUpMenuText),
                                                     QString::fromUtf16(kFindSimilarMenuText)}));
  }

  // The selection, cut as the limited copy cuts it, then a line with the place.
  void copyCitedPutsTheSelectionAndItsPlaceOnTheClipboard_data() {
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("keptCharacters");
    QTest::addColumn<bool>("withCitation");
    QTest::newRow("short selection") << 5 << 5 << true;
    QTest::newRow("400 Han: 300 kept, then the citation") << 400 << 300 << true;
    QTest::newRow("a page no record covers: the selection alone") << 5 << 5 << false;
  }
  void copyCitedPutsTheSelectionAndItsPlaceOnTheClipboard() {
    QFETCH(int, characters);
    QFETCH(int, keptCharacters);
    QFETCH(bool, withCitation);
    const QString citation = QStringLiteral("出典：經部・論語・學而・5頁");
    int asked = 0;
    // Counting the calls shows that the menu's cited copy asks the citation source exactly once.
    view_->SetCitationSource([&](int) -> std::optional<QString> {
      ++asked;
      if (!withCitation) return std::nullopt;
      return citation;
    });
    const auto file = WritePage("cited.html", "<p>" + Repeat("之", characters) + "</p>");
    view_->Navigate(ToQString(file));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Without a selection no cited copy is possible, and the clipboard keeps its earlier text.
    QVERIFY(!view_->CanCopyCited());
    QVERIFY(!view_->CopyCited());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    view_->SelectAllText();
    QVERIFY(view_->CanCopyCited());
    chooseAction_ = 2;  // the menu's cited copy
    QTest::mousePress(Browser()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QCOMPARE(asked, 1);
    const QString kept = QStringLiteral("之").repeated(keptCharacters);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The selection is cut to 300 characters first, then a newline and the citation are added.
    // With no citation the cut selection stands alone.
    QCOMPARE(data->text(), withCitation ? kept + u'\n' + citation : kept);
    QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
  }

  // Ctrl+A and Ctrl+C, or the copy with its citation, give the text the reader
  // selected: not the margin's book, volume and page lines beside it, and each
  // note inside 〔 〕 as the sources write it, in either page view. What the
  // dictionary is given is the text alone.
  void copyGivesThePagesTextWithItsNotesBracketed_data() {
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("pageNumber");
    QTest::addColumn<bool>("resultPage");
    QTest::addColumn<bool>("numberTold");
    QTest::newRow("horizontal, even page") << false << 2 << false << true;
    QTest::newRow("horizontal, odd page") << false << 3 << false << true;
    QTest::newRow("horizontal, result page, a hit in the note") << false << 3 << true << true;
    QTest::newRow("horizontal, no page number told") << false << 2 << false << false;
    QTest::newRow("vertical, even page") << true << 2 << false << true;
    QTest::newRow("vertical, result page, a hit in the note") << true << 3 << true << true;
  }
  void copyGivesThePagesTextWithItsNotesBracketed() {
    QFETCH(bool, vertical);
    QFETCH(int, pageNumber);
    QFETCH(bool, resultPage);
    QFETCH(bool, numberTold);
    // The font run is the note: the copied text wraps it in 〔 〕, while the selected text read
    // below has it unbracketed.
    const std::string text =
        "<p>子曰：學而時習之<font size=-1 color=\"#993366\">馬曰：子者，男子之通稱。</font>，"
        "不亦說乎</p>";
    const QString copied = QStringLiteral("子曰：學而時習之〔馬曰：子者，男子之通稱。〕，不亦說乎");
    const QString read = QStringLiteral("子曰：學而時習之馬曰：子者，男子之通稱。，不亦說乎");
    view_->SetPageNumberSource([&]() -> std::optional<int> {
      if (!numberTold) return std::nullopt;
      return pageNumber;
    });
    view_->SetCitationSource(
        [](int) -> std::optional<QString> { return QStringLiteral("出典：x"); });
    view_->SetVertical(vertical);
    // A result page marks every 子, including the one inside the note, so a hit's mark must not
    // break the brackets.
    const std::string page =
        resultPage ? ResultPage(pageNumber, text, "子") : StoredPage(pageNumber, text);
    const auto file = folder_ / "margin.html";
    WriteFileBytes(file, page);
    view_->Navigate(ToQString(file));
    QWidget* pageWidget = view_->Browser().Widget();
    // Keys go to whichever widget shows the page, horizontal or vertical.
    QTest::keyClick(pageWidget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pageWidget, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    QVERIFY(view_->CopyCited());
    QCOMPARE(QGuiApplication::clipboard()->text(), copied + QStringLiteral("\n出典：x"));
    QCOMPARE(view_->Browser().SelectedText(), read);
    QVERIFY(messages_.isEmpty());
  }

  // Where the page number and the cells' lengths disagree on which cell is
  // the margin, nothing of the page is left out of a copy: a text lost would
  // be worse than a margin kept.
  void aPageWhoseMarginCannotBeToldIsCopiedWhole() {
    // In the first case the two-character text is shorter than its margin. In the second, the told
    // number 3 says odd while StoredPage(2) puts the text first. Either way the copy is the text,
    // then the margin's three lines.
    const struct {
      const char* name;
      std::string page;
      int told;
      const char16_t* copied;
    } cases[] = {
        {"a text shorter than its margin", StoredPage(2, "<p>學而</p>"), 2, u"學而\n論語\n學而\n2"},
        {"cells the other way round than the number says",
         StoredPage(2, "<p>學而時習之不亦說乎</p>"), 3, u"學而時習之不亦說乎\n論語\n學而\n2"},
    };
    for (const auto& c : cases) {
      view_->SetPageNumberSource([&c]() -> std::optional<int> { return c.told; });
      const auto file = folder_ / "whole.html";
      WriteFileBytes(file, c.page);
      view_->Navigate(ToQString(file));
      view_->SelectAllText();
      view_->CopyLimited();
      // Once a case fails, its name is shown with the failure.
      QVERIFY2(QGuiApplication::clipboard()->text() == QString::fromUtf16(c.copied), c.name);
    }
  }

  // The citation names the heading the cited text stands under: the page view
  // counts the headings above the selection's start.
  void headingsAboveTheSelectionAreCounted() {
    // The page has two h4 headings; the paragraph before them is under none.
    const auto file =
        WritePage("headed.html", "<p>序</p><h4>一</h4><p>甲甲</p><h4>二</h4><p>乙乙</p>");
    view_->Navigate(ToQString(file));
    int counted = -1;
    view_->SetCitationSource([&](int headingsAbove) -> std::optional<QString> {
      counted = headingsAbove;
      return QStringLiteral("出典：x");
    });
    const auto select = [&](const QString& text) {
      const QTextCursor found = Browser()->document()->find(text);
      QVERIFY(!found.isNull());
      Browser()->setTextCursor(found);
    };
    const struct {
      const char* text;
      int headings;
    } cases[] = {{"序", 0}, {"一", 1}, {"甲甲", 1}, {"二", 2}, {"乙乙", 2}};
    for (const auto& c : cases) {
      select(QString::fromUtf8(c.text));
      QCOMPARE(view_->Browser().HeadingsAboveSelection(), c.headings);
      // The count the view finds is the count the citation source receives.
      QVERIFY(view_->CopyCited());
      QCOMPARE(counted, c.headings);
    }
  }

  void menuCommandsRunOnTheView() {
    const auto file = WritePage("page.html", "<p>" + Repeat("之", 400) + "</p>");
    view_->Navigate(ToQString(file));
    // Index 1 in the menu is select all and index 0 is the limited copy, so 400 characters come
    // out as 300.
    chooseAction_ = 1;  // select all
    QTest::mousePress(Browser()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QVERIFY(Browser()->textCursor().hasSelection());
    chooseAction_ = 0;  // copy, limited
    QTest::mousePress(Browser()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("之").repeated(300));
  }

  void printWritesThePage() {
    const auto file = WritePage("page.html", "<p>學而時習之</p>");
    view_->Navigate(ToQString(file));
    // The reference cast throws if the browser is not a TextBrowserControl, which ends the test.
    auto& browser = dynamic_cast<TextBrowserControl&>(view_->Browser());
    const std::filesystem::path pdf = folder_ / "page.pdf";
    browser.Printer().setOutputFormat(QPrinter::PdfFormat);
    browser.Printer().setOutputFileName(ToQString(pdf));
    // A runner that accepts lets Print write through the printer set up just above.
    view_->SetPrintDialogRunner([](QPrinter&, QWidget*) { return true; });
    view_->Print();
    QVERIFY(std::filesystem::exists(pdf));
    QVERIFY(std::filesystem::file_size(pdf) > 0);
  }

  // The dialog is asked first; what it chooses is where the page goes.
  void printAsksWithTheDialogAndPrintsWhereItSays_data() {
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("withDialog");
    QTest::newRow("印刷, printed to a PDF file") << true << false;
    QTest::newRow("印刷, cancelled") << false << false;
    QTest::newRow("print with dialog, printed") << true << true;
    QTest::newRow("print with dialog, cancelled") << false << true;
  }
  void printAsksWithTheDialogAndPrintsWhereItSays() {
    QFETCH(bool, accepted);
    QFETCH(bool, withDialog);
    const auto file = WritePage("page.html", "<p>學而時習之</p>");
    view_->Navigate(ToQString(file));
    const std::filesystem::path pdf = folder_ / "chosen.pdf";
    std::filesystem::remove(pdf);
    int asked = 0;
    view_->SetPrintDialogRunner([&](QPrinter& printer, QWidget* parent) {
      ++asked;
      // A dialog given another parent than the view declines, which makes the result differ from
      // accepted.
      if (parent != view_.get()) return false;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(ToQString(pdf));
      return accepted;
    });
    QCOMPARE(withDialog ? view_->PrintWithDialog() : view_->Print(), accepted);
    QCOMPARE(asked, 1);
    // The file exists only when the dialog accepted.
    QCOMPARE(std::filesystem::exists(pdf), accepted);
    if (accepted) {
      QVERIFY(std::filesystem::file_size(pdf) > 0);
      // The PDF header shows that a real PDF file was written.
      QVERIFY(ReadFileBytes(pdf).starts_with("%PDF"));
    }
    QVERIFY(messages_.isEmpty());
  }

  void printThatCannotBeWrittenIsReported() {
    const auto file = WritePage("page.html", "<p>學而時習之</p>");
    view_->Navigate(ToQString(file));
    // The folder does not exist, so the printer cannot open the file.
    const std::filesystem::path pdf = folder_ / "no such folder" / "page.pdf";
    view_->SetPrintDialogRunner([&](QPrinter& printer, QWidget*) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(ToQString(pdf));
      return true;
    });
    QVERIFY(!view_->Print());
    QVERIFY(!std::filesystem::exists(pdf));
    QCOMPARE(messages_.size(), 1);
    // The one warning starts with the failure message and a newline, and names the file.
    QVERIFY2(messages_[0].startsWith(QString::fromUtf16(kPrintFailedMessage) + u'\n'),
             qPrintable(messages_[0]));
    QVERIFY2(messages_[0].contains(QStringLiteral("page.pdf")), qPrintable(messages_[0]));
  }
};

// Makes the application object and runs BookViewTest's slots; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(BookViewTest)
#include "book_view_test.moc"
