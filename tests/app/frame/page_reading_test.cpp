// Reading in the page view: scrolling by keys and the wheel, how a result page
// is laid out and zoomed, the hit gone to, the text size, and the find bar.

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

#include "app/frame/book_view.h"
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

class PageReadingTest : public QObject, public BookViewHarness {
  Q_OBJECT

 private slots:
  void initTestCase() { UseOwnSettings(); }
  void init() { MakeView(); }
  void cleanup() { DropView(); }

  // As in a browser, while the page has the keyboard; the keys may come to
  // the page view itself as well as to the browser inside it.
  void keysAndTheWheelScrollALongPage_data() {
    QTest::addColumn<bool>("toTheView");
    QTest::newRow("sent to the widget with the focus") << false;
    QTest::newRow("sent to the page view") << true;
  }
  void keysAndTheWheelScrollALongPage() {
    QFETCH(bool, toTheView);
    const auto file = WritePage("long.html", Repeat("<p>學而時習之，不亦說乎。</p>", 300));
    view_->Navigate(ToQString(file));
    view_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    view_->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Browser()));
    QWidget* target = toTheView ? static_cast<QWidget*>(view_.get()) : QApplication::focusWidget();
    QScrollBar* bar = Browser()->verticalScrollBar();
    QVERIFY(bar->maximum() > 2 * bar->pageStep());
    struct Step {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
    };
    // Each pair goes down, then back to the top.
    for (const auto& [down, up] :
         {std::pair{Step{Qt::Key_PageDown, {}}, Step{Qt::Key_PageUp, {}}},
          std::pair{Step{Qt::Key_Space, {}}, Step{Qt::Key_Space, Qt::ShiftModifier}},
          std::pair{Step{Qt::Key_Down, {}}, Step{Qt::Key_Up, {}}}}) {
      QTest::keyClick(target, down.key, down.modifiers);
      QVERIFY2(bar->value() > 0, qPrintable(QKeySequence(down.key).toString()));
      QTest::keyClick(target, up.key, up.modifiers);
      QCOMPARE(bar->value(), 0);
    }
    QTest::keyClick(target, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(target, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);

    QWidget* wheelTarget = toTheView ? static_cast<QWidget*>(view_.get()) : Browser()->viewport();
    const QPoint at = wheelTarget->rect().center();
    for (const int delta : {-120, 120}) {
      QWheelEvent wheel(at, wheelTarget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(wheelTarget, &wheel);
      if (delta < 0)
        QVERIFY(bar->value() > 0);
      else
        QCOMPARE(bar->value(), 0);
    }
    QVERIFY(messages_.isEmpty());
  }

  // On an even page the result frame's narrow first cell holds the text; the
  // text gets the wide column there, as it has it on odd pages. The margin
  // cell takes the narrow one.
  void theTextOfAResultPageReadsInTheWideColumn_data() {
    QTest::addColumn<int>("pageNumber");
    QTest::addColumn<int>("textColumn");
    QTest::newRow("even page: text in the first cell") << 6 << 0;
    QTest::newRow("odd page: text in the second cell") << 7 << 1;
  }
  void theTextOfAResultPageReadsInTheWideColumn() {
    QFETCH(int, pageNumber);
    QFETCH(int, textColumn);
    view_->resize(900, 600);
    const std::string text = "<p>" + Repeat("學而時習之不亦說乎", 20) + "</p>";
    const std::string rendered = ResultPage(pageNumber, text, "之");
    const auto file = folder_ / "windows1.html";
    WriteFileBytes(file, rendered);
    view_->Navigate(ToQString(file) + QStringLiteral("#0000"));
    // The page is shown from its bytes as they were written.
    QCOMPARE(ReadFileBytes(file), rendered);
    const int textLine = FirstLineLength(Browser(), textColumn);
    QVERIFY2(textLine >= 20, qPrintable(QString::number(textLine)));
    const int marginLine = FirstLineLength(Browser(), 1 - textColumn);
    QVERIFY2(marginLine > 0 && marginLine <= 5, qPrintable(QString::number(marginLine)));
  }

  // A stored page declares its margin 5em wide, which zoomed in took nearly
  // half the view: the margin stays as wide as its lines, at any size, and
  // the file is shown as it was written.
  void theMarginStaysNarrowWhenZoomedIn_data() {
    QTest::addColumn<int>("pageNumber");
    QTest::newRow("odd page: margin first") << 3;
    QTest::newRow("even page: margin second") << 4;
  }
  void theMarginStaysNarrowWhenZoomedIn() {
    QFETCH(int, pageNumber);
    view_->resize(600, 500);
    const std::string cell = "<TD>" + Repeat("關關雎鳩，在河之洲。", 4) + "</TD>";
    const std::string margin =
        "<TD class=\"m\">國風<br>周南<br>" + std::to_string(pageNumber) + "</TD>";
    const std::string page =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
        "<style>td{vertical-align:top;padding:0 1em}.m{width:5em;color:#8a7f6e;font-size:small}"
        "</style><title>國風 周南 3</title></head><body><table width=\"100%\"><tr>" +
        (pageNumber % 2 == 0 ? cell + margin : margin + cell) + "</tr></table></body></html>";
    const auto file = folder_ / "windows.html";
    WriteFileBytes(file, page);
    view_->Navigate(ToQString(file));
    const int marginColumn = pageNumber % 2 == 0 ? 1 : 0;
    const auto marginWidth = [this, marginColumn] {
      for (QTextFrame* frame : Browser()->document()->rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
          // The width its first line is laid out in.
          QTextDocument* document = Browser()->document();
          const QTextBlock first =
              document->findBlock(table->cellAt(0, marginColumn).firstPosition());
          return document->documentLayout()->blockBoundingRect(first).width();
        }
      }
      return -1.0;
    };
    for (int step = 0; step < 12; ++step) {
      const qreal width = marginWidth();
      // Never more than a fifth of the view, and every margin line whole.
      QVERIFY2(width > 0 && width < Browser()->viewport()->width() / 5.0,
               qPrintable(QString::number(width)));
      // "國風" and its line break on one line.
      QCOMPARE(FirstLineLength(Browser(), marginColumn), 3);
      view_->ZoomIn();
    }
    QVERIFY(view_->TextSize() >= 28);
    QCOMPARE(ReadFileBytes(file), page);
  }

  void aResultPageWithoutTextIsLeftAsItIs() {
    view_->resize(900, 600);
    const auto file = folder_ / "windows2.html";
    WriteFileBytes(file, ResultPage(6, "", "之"));
    view_->Navigate(ToQString(file));
    QTextTable* table = nullptr;
    for (QTextFrame* frame : Browser()->document()->rootFrame()->childFrames())
      if (!table) table = qobject_cast<QTextTable*>(frame);
    QVERIFY(table != nullptr);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths[0].rawValue(), 80.0);
    QCOMPARE(widths[1].rawValue(), 450.0);
  }

  // The hit the view was sent to stands out from the other hits' grey, and
  // moves with the next jump within the page; "之之" are two hits.
  void theHitNavigatedToIsMarked() {
    const std::string text = "<p>" + Repeat("學而時習之，不亦說乎。", 40) + "子曰之之</p>";
    const auto file = folder_ / "windows1.html";
    WriteFileBytes(file, ResultPage(6, text, "之"));
    auto& browser = dynamic_cast<TextBrowserControl&>(view_->Browser());
    QTextDocument* document = Browser()->document();
    const QString hit = QStringLiteral("之");
    for (const int anchor : {0, 3, 39, 40, 41, 2}) {
      view_->Navigate(ToQString(file) + QStringLiteral("#%1").arg(anchor, 4, 10, QLatin1Char('0')));
      const QList<QTextEdit::ExtraSelection> marks = MarksOf(Browser(), kCurrentHitBackground);
      QCOMPARE(marks.size(), 1);
      QCOMPARE(marks[0].cursor.selectedText(), hit);
      QCOMPARE(marks[0].cursor.selectionStart(), PositionOf(document, hit, anchor));
      QCOMPARE(browser.CurrentHitText(), hit);
      QVERIFY(QColor(QLatin1String(kCurrentHitBackground)) != QColor(0xD9, 0xD9, 0xD9));
    }
    // A page opened without an anchor shows no hit as the current one.
    view_->Navigate(ToQString(file));
    QVERIFY(MarksOf(Browser(), kCurrentHitBackground).isEmpty());
    QVERIFY(browser.CurrentHitText().isEmpty());
  }

  // A '?' term places three anchors per hit: each is a hit of its own.
  void aHitOfSeveralMarkersShowsOnlyTheOneNamed() {
    const auto file = folder_ / "windows1.html";
    WriteFileBytes(file, ResultPage(6, "<p>學而時習之</p>", "學?時"));
    for (const auto& [anchor, text] :
         {std::pair{"0000", "學"}, std::pair{"0001", "而"}, std::pair{"0002", "時"}}) {
      view_->Navigate(ToQString(file) + u'#' + QLatin1String(anchor));
      const QList<QTextEdit::ExtraSelection> marks = MarksOf(Browser(), kCurrentHitBackground);
      QCOMPARE(marks.size(), 1);
      QCOMPARE(marks[0].cursor.selectedText(), QString::fromUtf8(text));
    }
  }

  void pageKeysSizeTheTextAndTheSizeIsRemembered() {
    const auto file = WritePage("page.html", "<p>學而時習之</p>");
    view_->Navigate(ToQString(file));
    QCOMPARE(view_->TextSize(), quillwen::kStandardTextSize);
    struct Step {
      char key;
      int expected;
    };
    for (const Step step : {Step{'+', 14}, Step{'=', 16}, Step{'-', 14}, Step{'-', 13},
                            Step{'-', 12}, Step{'0', 13}, Step{'=', 14}}) {
      QTest::keyClick(Browser(), step.key);
      QCOMPARE(view_->TextSize(), step.expected);
      QCOMPARE(Browser()->font().pointSize(), step.expected);
      QCOMPARE(ReadSettingString(QLatin1String(kPageViewSection), QLatin1String(kTextSizeName)),
               QString::number(step.expected));
    }
    // The Ctrl key keeps its message; Ctrl and the wheel are the view's steps.
    const QPoint at = Browser()->viewport()->rect().center();
    QWheelEvent wheel(at, Browser()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Browser()->viewport(), &wheel);
    QCOMPARE(view_->TextSize(), 16);
    QVERIFY(messages_.isEmpty());

    CBookView next;
    QCOMPARE(next.TextSize(), 16);
    next.ZoomReset();
    QCOMPARE(CBookView().TextSize(), quillwen::kStandardTextSize);
  }

  // A table given a height grows when bigger text no longer fits in it.
  void tablesGrowAgainWhenTheTextGetsBigger() {
    const auto file = folder_ / "windows1.html";
    WriteFileBytes(file, ResultPage(7, "<p>" + Repeat("學而時習之", 12) + "</p>", "之"));
    view_->Navigate(ToQString(file));
    QTextDocument* document = Browser()->document();
    QVERIFY(document->size().height() < 520);
    for (int i = 0; i < 20; ++i) view_->ZoomIn();
    QCOMPARE(view_->TextSize(), quillwen::kTextSizes.back());
    QVERIFY2(document->size().height() > 520,
             qPrintable(QString::number(document->size().height())));
    const QTextBlock last = document->lastBlock();
    QVERIFY(document->documentLayout()->blockBoundingRect(last).bottom() <=
            document->size().height());
    view_->ZoomReset();
    QVERIFY(document->size().height() < 520);
  }

  void findBarMarksEveryMatchAndStepsRoundThem() {
    const auto file =
        WritePage("page.html", Repeat("<p>學而時習之，不亦說乎。</p>", 60) + "<p>有朋</p>");
    view_->Navigate(ToQString(file));
    CPageFindBar* bar = view_->FindBar();
    QVERIFY(bar->isHidden());
    QTest::keyClick(Browser(), '/');
    QVERIFY(bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bar->Field()));

    // Chinese comes from an input method: one committed string.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("說乎"));
    QApplication::sendEvent(bar->Field(), &typed);
    QCOMPARE(bar->Label(), QStringLiteral("1 / 60"));
    QCOMPARE(MarksOf(Browser(), kFindMatchBackground).size(), 59);
    QList<QTextEdit::ExtraSelection> current = MarksOf(Browser(), kCurrentFindBackground);
    QCOMPARE(current.size(), 1);
    QCOMPARE(current[0].cursor.selectedText(), QStringLiteral("說乎"));
    QCOMPARE(current[0].cursor.selectionStart(), PositionOf(Browser()->document(), "說乎", 0));

    QTest::keyClick(bar->Field(), Qt::Key_Return);
    QCOMPARE(bar->Label(), QStringLiteral("2 / 60"));
    QTest::keyClick(bar->Field(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(bar->Field(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(bar->Label(), QStringLiteral("60 / 60"));
    current = MarksOf(Browser(), kCurrentFindBackground);
    QCOMPARE(current[0].cursor.selectionStart(), PositionOf(Browser()->document(), "說乎", 59));
    // The last match was brought into view.
    QVERIFY(Browser()->viewport()->rect().contains(Browser()->cursorRect(current[0].cursor)));
    QTest::mouseClick(bar->findChild<QToolButton*>(QStringLiteral("findNext")), Qt::LeftButton);
    QCOMPARE(bar->Label(), QStringLiteral("1 / 60"));
    QTest::mouseClick(bar->findChild<QToolButton*>(QStringLiteral("findPrevious")), Qt::LeftButton);
    QCOMPARE(bar->Label(), QStringLiteral("60 / 60"));

    bar->Field()->setText(QStringLiteral("有朋"));
    QCOMPARE(bar->Label(), QStringLiteral("1 / 1"));
    bar->Field()->setText(QStringLiteral("孟子"));
    QCOMPARE(bar->Label(), QString::fromUtf16(quillwen::kFindNothingFoundText));
    QVERIFY(MarksOf(Browser(), kFindMatchBackground).isEmpty());
    QVERIFY(MarksOf(Browser(), kCurrentFindBackground).isEmpty());
    bar->Field()->clear();
    QVERIFY(bar->Label().isEmpty());

    bar->Field()->setText(QStringLiteral("學而"));
    QVERIFY(!Browser()->extraSelections().isEmpty());
    QTest::keyClick(bar->Field(), Qt::Key_Escape);
    QVERIFY(bar->isHidden());
    QVERIFY(Browser()->extraSelections().isEmpty());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Browser()));
    // The reader's own selection was never touched.
    QVERIFY(!Browser()->textCursor().hasSelection());
  }

  // With the bar open, another page is searched for the same text; the place
  // it was opened at stays until the reader steps.
  void findBarSearchesTheNextPageShownAgain() {
    const auto first = WritePage("windows1.html", "<p>學而時習之</p>");
    const auto second = WritePage("windows2.html", Repeat("<p>學而</p>", 5) + "<p>之</p>");
    view_->Navigate(ToQString(first));
    view_->OpenFindBar();
    view_->FindBar()->Field()->setText(QStringLiteral("學而"));
    QCOMPARE(view_->FindBar()->Label(), QStringLiteral("1 / 1"));
    view_->Navigate(ToQString(second));
    QCOMPARE(view_->FindBar()->Label(), QStringLiteral("0 / 5"));
    QCOMPARE(MarksOf(Browser(), kFindMatchBackground).size(), 5);
    QVERIFY(MarksOf(Browser(), kCurrentFindBackground).isEmpty());
    view_->FindNext();
    QCOMPARE(view_->FindBar()->Label(), QStringLiteral("1 / 5"));
    view_->CloseFindBar();
    view_->Navigate(ToQString(first));
    QVERIFY(Browser()->extraSelections().isEmpty());
  }
};

QTEST_MAIN(PageReadingTest)
#include "page_reading_test.moc"
