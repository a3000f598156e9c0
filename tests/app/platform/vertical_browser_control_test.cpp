#include "app/platform/vertical_browser_control.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "core/store/hit_marker.h"

using namespace quillwen::vertical;

namespace {

// A result page as the renderer frames it: the text in the first cell (an even
// page), the margin in the second.
QByteArray ResultPage(const QString& text,
                      const QString& margin = QStringLiteral("書<br>卷<br>2")) {
  return (QStringLiteral("<html><head><title>t</title></head><body><TABLE><tr><TD width=80>") +
          text + QStringLiteral("</TD><TD width=450>") + margin +
          QStringLiteral("</TD></tr></table></body></html>"))
      .toUtf8();
}

QString Hit(const QString& anchor, const QString& text) {
  return QStringLiteral("<a name=\"%1\"></a>").arg(anchor) +
         QString::fromUtf8(quillwen::HitOpen.data(), qsizetype(quillwen::HitOpen.size())) + text +
         QStringLiteral("</b>");
}

// Many columns: forty lines of twelve characters.
QString LongText() {
  QString text = QStringLiteral("<p>");
  for (int line = 0; line < 40; ++line) {
    text += QStringLiteral("天地玄黃宇宙洪荒日月盈昃") + QString::number(line % 10) +
            QStringLiteral("<br>");
  }
  return text + QStringLiteral("</p>");
}

}  // namespace

class VerticalBrowserControlTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QWidget* host_ = nullptr;
  VerticalBrowserControl* browser_ = nullptr;

  QString WritePage(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes);
    return path;
  }
  VerticalPageArea* Area() { return browser_->Area(); }
  // The viewport point at the middle of unit `unit`'s cell, upper or lower half.
  QPoint PointOf(size_t unit, bool lower = false) {
    const LayoutRect cell = Area()->Layout().UnitCell(unit);
    return Area()
        ->ToViewport(cell.x + cell.width / 2, cell.y + cell.height * (lower ? 0.8 : 0.2))
        .toPoint();
  }

 private slots:
  void init() {
    host_ = new QWidget;
    host_->resize(600, 400);
    browser_ = new VerticalBrowserControl(host_);
    browser_->Widget()->setGeometry(0, 0, 600, 400);
    host_->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_));
  }
  void cleanup() {
    delete browser_;
    delete host_;
  }

  void showsAResultPageWithItsHitsAndTheCurrentOne() {
    const QString page = WritePage(
        QStringLiteral("r.html"),
        ResultPage(QStringLiteral("<p>甲") + Hit(QStringLiteral("0000"), QStringLiteral("之")) +
                   QStringLiteral("乙") + Hit(QStringLiteral("0001"), QStringLiteral("之")) +
                   QStringLiteral("<font size=-1 color=\"#993366\">注文</font></p>")));
    int shown = 0;
    browser_->SetDocumentShownHandler([&shown] { ++shown; });
    browser_->Navigate(page + QStringLiteral("#0001"));
    QCOMPARE(shown, 1);
    QUrl expected = QUrl::fromLocalFile(page);
    expected.setFragment(QStringLiteral("0001"));
    QCOMPARE(browser_->CurrentLocation(), expected.toString());
    const VerticalDocument& document = Area()->Document();
    QCOMPARE(document.units.size(), size_t{6});
    QCOMPARE(document.units[1].mark, HitMark::kHit);
    QCOMPARE(document.units[3].mark, HitMark::kCurrentHit);
    QCOMPARE(document.units[4].role, TextRole::kAnnotation);
    // A jump within the page keeps it and moves the current hit: the units
    // keep their text and their places.
    std::vector<LayoutRect> cells;
    for (size_t unit = 0; unit < document.units.size(); ++unit)
      cells.push_back(Area()->Layout().UnitCell(unit));
    const std::vector<TextHit> hits = document.hits;
    browser_->Navigate(page + QStringLiteral("#0000"));
    QCOMPARE(shown, 1);
    QCOMPARE(Area()->Document().units[1].mark, HitMark::kCurrentHit);
    QCOMPARE(Area()->Document().units[3].mark, HitMark::kHit);
    QCOMPARE(Area()->Document().units[3].text, std::u32string(U"之"));
    QVERIFY(Area()->Document().hits == hits);
    for (size_t unit = 0; unit < cells.size(); ++unit)
      QVERIFY(Area()->Layout().UnitCell(unit) == cells[unit]);
    // A short page is all in view: at its end from the start.
    QVERIFY(browser_->IsAtEnd());
    // The page stands at the right of the view, where reading begins.
    const LayoutRect first = Area()->Layout().UnitCell(0);
    QVERIFY(Area()->ToViewport(first.x + first.width, 0).x() > 500);

    browser_->Navigate(QStringLiteral("about:blank"));
    QCOMPARE(browser_->CurrentLocation(), QStringLiteral("about:blank"));
    QVERIFY(Area()->Document().units.empty());
  }

  void theTextCellIsTheOneThePageNumberNames() {
    // The margin's lines are longer than the text: only the page number tells
    // which cell is which.
    const QString page = WritePage(
        QStringLiteral("odd.html"),
        ResultPage(QStringLiteral("論語<br>學而第一<br>三"), QStringLiteral("<p>學而</p>")));
    std::optional<int> number = 3;
    browser_->SetPageNumberSource([&number] { return number; });
    browser_->Navigate(page);
    QVERIFY(Area()->Document().Text(0, 10) == U"學而");
    QVERIFY(Area()->Document().marginLines ==
            (std::vector<std::u32string>{U"論語", U"學而第一", U"三"}));
    QVERIFY(Area()->Document().marginOnLeft);
    number = 2;
    browser_->Navigate(page);
    QVERIFY(Area()->Document().Text(0, 10) == U"論語\n學而第一\n三");
    QVERIFY(!Area()->Document().marginOnLeft);
    // A document that is no stored page is taken as it looks: the cell with
    // more text.
    number.reset();
    browser_->Navigate(page);
    QVERIFY(Area()->Document().Text(0, 10) == U"論語\n學而第一\n三");
    browser_->SetPageNumberSource(nullptr);
    browser_->Navigate(page);
    QVERIFY(Area()->Document().Text(0, 10) == U"論語\n學而第一\n三");
  }

  void aLongPageScrollsRightToLeftByKeysAndToItsHit() {
    const QString page = WritePage(QStringLiteral("long.html"), ResultPage(LongText()));
    browser_->Navigate(page);
    QScrollBar* bar = Area()->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    QVERIFY(!browser_->IsAtEnd());
    // The first column is in view at the right; the last is not.
    const VerticalLayout& layout = Area()->Layout();
    QVERIFY(Area()->ToViewport(layout.columns.front().x, 0).x() < 600);
    QVERIFY(Area()->ToViewport(layout.columns.back().x, 0).x() < 0);
    Area()->setFocus();
    QTest::keyClick(Area(), Qt::Key_Left);
    const int afterLeft = bar->value();
    QVERIFY(afterLeft > 0);
    QTest::keyClick(Area(), Qt::Key_PageDown);
    QVERIFY(bar->value() > afterLeft);
    QTest::keyClick(Area(), Qt::Key_Right);
    QTest::keyClick(Area(), Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    browser_->ScrollToEnd();
    QVERIFY(browser_->IsAtEnd());
    QVERIFY(Area()->ToViewport(layout.columns.back().x, 0).x() >= 0);

    // Find: every match counted, the one shown brought into view.
    QCOMPARE(browser_->FindAll(QStringLiteral("盈昃9")), 4);
    browser_->ScrollToStart();
    browser_->ShowFindMatch(3);
    const size_t unit = Area()->Document().Find(U"盈昃9")[3].first;
    const double x = Area()->ToViewport(Area()->Layout().UnitCell(unit).x, 0).x();
    QVERIFY2(x >= 0 && x < 600, qPrintable(QString::number(x)));
    browser_->ClearFind();

    // Bigger text, wider and more columns: the layout follows the size.
    const double width = Area()->Layout().width;
    const size_t columns = Area()->Layout().columns.size();
    browser_->SetTextSize(browser_->TextSize() * 2);
    QVERIFY(Area()->Layout().width > width * 1.5);
    QVERIFY(Area()->Layout().columns.size() > columns);
  }

  void draggingSelectsInReadingOrderAndCopies() {
    const QString page = WritePage(QStringLiteral("sel.html"),
                                   ResultPage(QStringLiteral("<p>天地玄黃<br>宇宙洪荒</p>")));
    browser_->Navigate(page);
    // From the second character of the first column to the third of the second.
    QTest::mousePress(Area()->viewport(), Qt::LeftButton, {}, PointOf(1));
    QTest::mouseMove(Area()->viewport(), PointOf(6, true));
    QTest::mouseRelease(Area()->viewport(), Qt::LeftButton, {}, PointOf(6, true));
    QCOMPARE(browser_->SelectedText(), QStringLiteral("地玄黃\n宇宙洪"));
    QVERIFY(browser_->QueryCommandEnabled(BrowserCommandQuery::kCopy));
    browser_->Execute(BrowserCommand::kCopy, BrowserCommandOption::kDontPromptUser);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("地玄黃\n宇宙洪"));
    browser_->Execute(BrowserCommand::kSelectAll, BrowserCommandOption::kDontPromptUser);
    QCOMPARE(browser_->SelectedText(), QStringLiteral("天地玄黃\n宇宙洪荒"));
    // The character under the pointer, for the dictionary; none between columns.
    QCOMPARE(browser_->CharacterAt(Area()->viewport()->mapToGlobal(PointOf(2))),
             QStringLiteral("玄"));
    QCOMPARE(browser_->CharacterAt(Area()->viewport()->mapToGlobal(PointOf(5, true))),
             QStringLiteral("宙"));
    QVERIFY(browser_->CharacterAt(Area()->viewport()->mapToGlobal(QPoint(2, 2))).isEmpty());
  }

  // A double click selects the character clicked, the one the dictionary is
  // asked about; where no character stands it selects nothing.
  void aDoubleClickSelectsTheCharacterClicked() {
    const QString page = WritePage(QStringLiteral("dbl.html"),
                                   ResultPage(QStringLiteral("<p>天地玄黃<br>宇宙洪荒</p>")));
    browser_->Navigate(page);
    const struct {
      size_t unit;
      const char16_t* character;
    } cases[] = {{0, u"天"}, {2, u"玄"}, {5, u"宙"}, {7, u"荒"}};
    for (const auto& c : cases) {
      QTest::mouseDClick(Area()->viewport(), Qt::LeftButton, {}, PointOf(c.unit, true));
      QCOMPARE(browser_->SelectedText(), QString::fromUtf16(c.character));
    }
    QTest::mouseClick(Area()->viewport(), Qt::LeftButton, {}, PointOf(0));
    QTest::mouseDClick(Area()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(browser_->SelectedText().isEmpty());
  }

  // Printed to a PDF, the characters of a column go down it and the next column
  // stands to its left; the text extracts as the page's characters.
  void aPrintedPageReadsDownColumnsFromTheRight() {
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/pdftotext")),
             "pdftotext (poppler-utils) is installed by `make setup`");
    const QString page =
        WritePage(QStringLiteral("print.html"),
                  ResultPage(QStringLiteral("<p>明月松間照，清泉石上流。<br>竹喧歸浣女</p>")));
    browser_->Navigate(page);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir_.filePath(QStringLiteral("print.pdf")));
    QString reason;
    QVERIFY2(browser_->PrintTo(printer, &reason), qPrintable(reason));
    QProcess extract;
    extract.start(QStringLiteral("/usr/bin/pdftotext"),
                  {QStringLiteral("-bbox"), printer.outputFileName(), QStringLiteral("-")});
    QVERIFY(extract.waitForFinished(30000));
    const QString xml = QString::fromUtf8(extract.readAllStandardOutput());
    // Each word's box and text, in the order the PDF gives them.
    struct Word {
      double xMin, yMin;
      QString text;
    };
    QList<Word> words;
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(xml); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      words.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    const auto find = [&words](const QString& text) -> const Word* {
      for (const Word& w : words) {
        if (w.text.contains(text)) return &w;
      }
      return nullptr;
    };
    const QString columnOne = QStringLiteral("明月松間照");
    const QString columnTwo = QStringLiteral("竹喧歸浣女");
    for (int i = 0; i + 1 < columnOne.size(); ++i) {
      const Word* upper = find(columnOne.mid(i, 1));
      const Word* lower = find(columnOne.mid(i + 1, 1));
      QVERIFY2(upper != nullptr && lower != nullptr, qPrintable(xml.left(2000)));
      QVERIFY(lower->yMin > upper->yMin);                  // down the column
      QVERIFY(std::abs(lower->xMin - upper->xMin) < 2.0);  // in the same column
    }
    QVERIFY(find(columnTwo.left(1))->xMin < find(columnOne.left(1))->xMin - 5);
    // The radicals' fix leaves 月 as 月, not ⽉.
    QVERIFY(!xml.contains(QChar(0x2F49)));
  }
};

QTEST_MAIN(VerticalBrowserControlTest)
#include "vertical_browser_control_test.moc"
