// Pages written to a PDF keep a printer's margins: read back with pdftotext,
// no character stands nearer to an edge of its sheet than 15 mm, whether the
// page is set horizontally or vertically, exported or printed.

#include "app/platform/page_pdf.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "app/platform/vertical_browser_control.h"
#include "core/panel_model/page_view_steps.h"

namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;
constexpr double kLeastMarginMillimetres = 15;

// A stored page of `lines` paragraphs of a line each, long enough to fill more
// than one sheet either way, with its margin cell. (A paragraph that runs on
// from one sheet to the next leaves a clipped copy of its last line above the
// next sheet's text, unseen but in the PDF's text: the text layout draws one
// line more than the sheet shows.)
QByteArray LongPage(int lines) {
  QString text;
  for (int line = 0; line < lines; ++line)
    text += QStringLiteral("<p>天地玄黃宇宙洪荒日月盈昃辰宿列張") +
            QStringLiteral("<font size=-1 color=\"#993366\">注文也</font>") +
            QString::number(line) + QStringLiteral("</p>");
  return (QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                         "charset=UTF-8\"><title>千字文 一 2</title></head><body>"
                         "<table width=\"100%\"><tr><TD>") +
          text + QStringLiteral("</TD><TD class=\"m\">千字文<br>一<br>2</TD></tr></table>") +
          QStringLiteral("</body></html>"))
      .toUtf8();
}

struct Box {
  double xMin, yMin, xMax, yMax;
  QString text;
};

struct Sheet {
  double width = 0;
  double height = 0;
  QList<Box> words;
};

// Every sheet of the PDF with the boxes of its words, in points.
QList<Sheet> SheetsOf(const QString& pdf) {
  QProcess extract;
  extract.start(QStringLiteral("/usr/bin/pdftotext"),
                {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  extract.waitForFinished(60000);
  const QString xml = QString::fromUtf8(extract.readAllStandardOutput());
  QList<Sheet> sheets;
  const QRegularExpression token(QStringLiteral(
      "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\"|<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
      "xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
  for (auto it = token.globalMatch(xml); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!m.captured(1).isEmpty()) {
      sheets.append({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
    } else if (!sheets.isEmpty()) {
      sheets.last().words.append({m.captured(3).toDouble(), m.captured(4).toDouble(),
                                  m.captured(5).toDouble(), m.captured(6).toDouble(),
                                  m.captured(7)});
    }
  }
  return sheets;
}

// What stands nearer to an edge than the least margin, in words; empty when
// nothing does. Also refuses a PDF that holds no text, or only one sheet.
QString TextNearTheEdges(const QString& pdf) {
  const QList<Sheet> sheets = SheetsOf(pdf);
  if (sheets.size() < 2) return QStringLiteral("%1 sheets").arg(sheets.size());
  const double least = kLeastMarginMillimetres * kPointsPerMillimetre;
  QString near;
  int words = 0;
  for (int s = 0; s < sheets.size(); ++s) {
    const Sheet& sheet = sheets[s];
    for (const Box& box : sheet.words) {
      ++words;
      const double distance =
          std::min({box.xMin, box.yMin, sheet.width - box.xMax, sheet.height - box.yMax});
      if (distance < least)
        near += QStringLiteral("sheet %1: \"%2\" %3 mm from an edge\n")
                    .arg(s + 1)
                    .arg(box.text)
                    .arg(distance / kPointsPerMillimetre, 0, 'f', 1);
    }
  }
  if (words == 0) return QStringLiteral("no text");
  return near;
}

}  // namespace

class PagePdfTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/pdftotext")),
             "pdftotext (poppler-utils) is installed by `make setup`");
  }

  void anExportKeepsTheMarginsOfAPrinter_data() {
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("pointSize");
    QTest::newRow("horizontal") << false << quillwen::kStandardTextSize;
    QTest::newRow("vertical") << true << quillwen::kStandardTextSize;
    QTest::newRow("vertical, large text") << true << 2 * quillwen::kStandardTextSize;
  }
  void anExportKeepsTheMarginsOfAPrinter() {
    QFETCH(bool, vertical);
    QFETCH(int, pointSize);
    const QString pdf = dir_.filePath(QStringLiteral("export.pdf"));
    QString reason;
    QVERIFY2(WritePagesPdf(pdf, {LongPage(60)}, vertical, pointSize, &reason), qPrintable(reason));
    const QString near = TextNearTheEdges(pdf);
    QVERIFY2(near.isEmpty(), qPrintable(near));
  }

  // Printed from the vertical page on its own printer, as the print command
  // does it, before any page setup.
  void aPrintedVerticalPageKeepsTheMarginsOfAPrinter() {
    QWidget host;
    host.resize(600, 400);
    VerticalBrowserControl browser(&host);
    browser.Widget()->setGeometry(0, 0, 600, 400);
    const QString page = dir_.filePath(QStringLiteral("page.html"));
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(LongPage(60));
    file.close();
    browser.Navigate(page);
    QPrinter& printer = browser.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir_.filePath(QStringLiteral("printed.pdf")));
    QString reason;
    QVERIFY2(browser.PrintTo(printer, &reason), qPrintable(reason));
    const QString near = TextNearTheEdges(printer.outputFileName());
    QVERIFY2(near.isEmpty(), qPrintable(near));
  }
};

QTEST_MAIN(PagePdfTest)
#include "page_pdf_test.moc"
