/*
 * Tests the radical-to-ideograph rewrite of PDF ToUnicode maps and its use when the page view
 * prints. PdfWithMap builds a minimal PDF around a given bfrange or bfchar section, and
 * CrossReferencesHold checks that its xref offsets and startxref still point at their objects.
 * Each rewrite case checks that the result is byte for byte the PDF the expected section would
 * build, with /Length, offsets and startxref recomputed. Inputs with nothing to rewrite, or with
 * an unexpected layout, must give no result. The print tests run pdftotext over a real printed
 * page.
 */
#include "app/platform/pdf_text_fix.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <string>

#include "app/platform/text_browser_control.h"

namespace {

// A PDF as Qt writes one: objects, a ToUnicode map with `mappings` in its
// bfrange section, a cross-reference table and startxref.
std::string PdfWithMap(const std::string& mappings) {
  // The codespace takes two-byte codes, so every source code in the sections is four hex digits.
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
      mappings + "endcmap\nend\nend\n";
  std::string pdf = "%PDF-1.4\n";
  // Offsets are recorded just before each object is appended, so entry i of the table gives where
  // "i 0 obj" begins.
  std::vector<size_t> offsets;
  offsets.push_back(pdf.size());
  pdf += "1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  offsets.push_back(pdf.size());
  pdf += "2 0 obj\n<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap +
         "\nendstream\nendobj\n";
  offsets.push_back(pdf.size());
  pdf += "3 0 obj\n<< /ToUnicode 2 0 R >>\nendobj\n";
  const size_t table = pdf.size();
  // Four entries: the free entry 0 and objects 1 to 3.
  pdf += "xref\n0 4\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    const std::string digits = std::to_string(offset);
    // Each entry is 20 bytes (ten zero-padded digits, " 00000 n ", newline), which is the stride
    // CrossReferencesHold steps by.
    pdf += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
  return pdf;
}

// Whether every object the cross-reference table names starts where it says,
// and startxref names the table.
bool CrossReferencesHold(const std::string& pdf) {
  const size_t keyword = pdf.rfind("startxref\n");
  // The 10 skips "startxref\n", and stoul reads the table offset up to the newline.
  const size_t table = std::stoul(pdf.substr(keyword + 10));
  if (pdf.compare(table, 4, "xref") != 0) return false;
  // Skips the "0 4\n" subsection header, then the 20-byte free entry, landing on object 1's entry.
  size_t entry = pdf.find("0 4\n", table) + 4 + 20;  // past the free entry
  for (int object = 1; object <= 3; ++object, entry += 20) {
    const size_t offset = std::stoul(pdf.substr(entry, 10));
    // A stale offset lands mid-stream or mid-object and fails this match, for example when a
    // rewritten map grows and object 3 moves.
    if (pdf.compare(offset, 8, std::to_string(object) + " 0 obj\n") != 0) return false;
  }
  return true;
}

}  // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class PdfTextFixTest : public QObject {
  Q_OBJECT

 private slots:
  void radicalsAndStrokesHaveTheirIdeographs() {
    // Radicals map to their ideographs; an ideograph or ASCII letter maps to itself.
    QCOMPARE(quillwen::IdeographOfRadical(0x2F49), char32_t{0x6708});   // ⽉ 月
    QCOMPARE(quillwen::IdeographOfRadical(0x2F00), char32_t{0x4E00});   // ⼀ 一
    QCOMPARE(quillwen::IdeographOfRadical(0x2EDD), char32_t{0x98DF});   // ⻝ 食
    // 0x20628 needs a surrogate pair, as the fourth rewrite row shows.
    QCOMPARE(quillwen::IdeographOfRadical(0x2E87), char32_t{0x20628});  // beyond the BMP
    QCOMPARE(quillwen::IdeographOfRadical(0x6708), char32_t{0x6708});
    QCOMPARE(quillwen::IdeographOfRadical(U'a'), char32_t{U'a'});
  }

  void mapsAreRewrittenAndOffsetsFollow_data() {
    QTest::addColumn<QString>("mappings");
    QTest::addColumn<QString>("expected");  // the sections as rewritten
    // Only the radical inside the array changes: 2F49 becomes 6708, and its neighbours stay as
    // they were.
    QTest::newRow("array of a bfrange")
        << "1 beginbfrange\n<0001> <0003> [<660E> <2F49> <4E4B> ]\nendbfrange\n"
        << "1 beginbfrange\n<0001> <0003> [<660E> <6708> <4E4B> ]\nendbfrange\n";
    QTest::newRow("bfchar") << "2 beginbfchar\n<0004> <2F00>\n<0005> <0041>\nendbfchar\n"
                            << "2 beginbfchar\n<0004> <4E00>\n<0005> <0041>\nendbfchar\n";
    // A bfrange with one destination counts up from it: codes 0010 to 0012 meant 2F00, 2F01 and
    // 2F02. Once each is replaced, the values no longer count up, so they must be listed.
    QTest::newRow("a counting range over radicals becomes an array")
        << "1 beginbfrange\n<0010> <0012> <2F00>\nendbfrange\n"
        << "1 beginbfrange\n<0010> <0012> [<4E00> <4E28> <4E36> ]\nendbfrange\n";
    // 0x20628 − 0x10000 = 0x10628; its high ten bits 0x41 give D841 and its low ten bits 0x228
    // give DE28.
    QTest::newRow("an ideograph beyond the BMP as a surrogate pair")
        << "1 beginbfrange\n<0001> <0001> [<2E87> ]\nendbfrange\n"
        << "1 beginbfrange\n<0001> <0001> [<D841DE28> ]\nendbfrange\n";
    // The valid pair D841DE28 and the lone DC00 and D800 are left untouched; only the BMP unit
    // 2F49 is rewritten.
    QTest::newRow("pairs and unpaired surrogates around a radical stay as they were")
        << "1 beginbfchar\n<0006> <D841DE28DC002F49D800>\nendbfchar\n"
        << "1 beginbfchar\n<0006> <D841DE28DC006708D800>\nendbfchar\n";
  }
  void mapsAreRewrittenAndOffsetsFollow() {
    QFETCH(QString, mappings);
    QFETCH(QString, expected);
    const std::string pdf = PdfWithMap(mappings.toStdString());
    QVERIFY(CrossReferencesHold(pdf));
    const std::optional<std::string> fixed = quillwen::NameIdeographsForRadicals(pdf);
    QVERIFY(fixed.has_value());
    QCOMPARE(QString::fromStdString(*fixed),
             QString::fromStdString(PdfWithMap(expected.toStdString())));
    QVERIFY(CrossReferencesHold(*fixed));
  }

  void aPdfWithoutRadicalsOrNotLaidOutAsExpectedIsLeftAlone() {
    // A map with no radical in it gives no result, so the caller keeps the original bytes.
    QVERIFY(!quillwen::NameIdeographsForRadicals(
        PdfWithMap("1 beginbfrange\n<0001> <0002> [<660E> <6708> ]\nendbfrange\n")));
    std::string unreadable =
        PdfWithMap("1 beginbfrange\n<0001> <0002> [<2F49> oops ]\nendbfrange\n");
    QVERIFY(!quillwen::NameIdeographsForRadicals(unreadable));
    std::string noTable = PdfWithMap("1 beginbfrange\n<0001> <0001> [<2F49> ]\nendbfrange\n");
    // Cutting at startxref removes the table offset, so the rewrite cannot relocate objects and
    // declines.
    noTable.resize(noTable.rfind("startxref"));
    QVERIFY(!quillwen::NameIdeographsForRadicals(noTable));
    QVERIFY(!quillwen::NameIdeographsForRadicals(""));
  }

  // The page view prints to a PDF whose text extracts as the characters shown,
  // through PrintTo or through the print command without its dialog (which
  // prints on the view's own printer).
  void aPrintedPageExtractsAsShown_data() {
    QTest::addColumn<bool>("byCommand");
    QTest::newRow("PrintTo") << false;
    QTest::newRow("print command") << true;
  }
  void aPrintedPageExtractsAsShown() {
    QFETCH(bool, byCommand);
    // pdftotext is expected at this fixed path.
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/pdftotext")),
             "pdftotext (poppler-utils) is installed by `make setup`");
    QTemporaryDir dir;
    QWidget parent;
    TextBrowserControl browser(&parent);
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile html(page);
    QVERIFY(html.open(QIODevice::WriteOnly));
    html.write(QStringLiteral("<html><body><p>明月木日一人 之學</p></body></html>").toUtf8());
    html.close();
    browser.Navigate(page);
    QPrinter ownPrinter(QPrinter::HighResolution);
    // By command, the view prints on its own printer, so that printer is the one pointed at the
    // PDF file before Execute.
    QPrinter& printer = byCommand ? browser.Printer() : ownPrinter;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    if (byCommand) {
      browser.Execute(BrowserCommand::kPrint, BrowserCommandOption::kDontPromptUser);
    } else {
      QString reason;
      QVERIFY2(browser.PrintTo(printer, &reason), qPrintable(reason));
    }
    QVERIFY(QFile::exists(printer.outputFileName()));
    QProcess extract;
    extract.start(QStringLiteral("/usr/bin/pdftotext"),
                  {printer.outputFileName(), QStringLiteral("-")});
    // Waits up to 30 seconds for the extraction.
    QVERIFY(extract.waitForFinished(30000));
    const QString text = QString::fromUtf8(extract.readAllStandardOutput());
    // The page holds 月 and 一, the ideographs the radical rows above map to, so the text only
    // matches if the printed map names ideographs.
    QVERIFY2(text.contains(QStringLiteral("明月木日一人 之學")), qPrintable(text));
  }
};

QTEST_MAIN(PdfTextFixTest)
#include "pdf_text_fix_test.moc"
