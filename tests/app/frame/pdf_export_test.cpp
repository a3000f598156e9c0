// Pages written to a PDF: from the command line without a window, and from the
// file menu for the page shown or its volume. Read back with pdftotext.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <cmath>

#include "app/frame/command_table.h"
#include "app/frame/frame_commands.h"
#include "app/frame/main_frame.h"
#include "app/platform/qt_text.h"
#include "tests/app/support/collection_fixture.h"
#include "tests/app/support/reader_harness.h"
#include "tests/support/temp_dir.h"

using quillwen::testing::FixtureCategory;
using quillwen::testing::FixtureTextPage;
using quillwen::testing::ReaderHarness;
using quillwen::testing::TempDir;
using quillwen::testing::WriteCollection;

namespace {

// QUILLWEN_PROGRAM must be defined at compile time as the path of the reader binary. Export runs
// that binary as a child process.
QString Program() { return QString::fromUtf8(QUILLWEN_PROGRAM); }

// 唐詩 (1) → 王維 (2) → 山居 (3): pages 2 and 3, two lines each.
std::vector<FixtureCategory> PoemCollection() {
  // The nesting is category, book, volume. The <br> splits each page into two lines, and in
  // vertical layout the second line becomes the next column.
  return {
      {u"唐詩",
       {{u"王維",
         {{u"山居",
           2,
           {FixtureTextPage("山居 2", "明月松間照，清泉石上流。<br>竹喧歸浣女，蓮動下漁舟。", 2),
            FixtureTextPage("山居 3", "空山新雨後，天氣晚來秋。<br>隨意春芳歇，王孫自可留。",
                            3)}}}}}}};
}

// One word from pdftotext -bbox. xMin and yMin are its top-left corner in points, measured from
// the top of the page, and page counts from 1.
struct Word {
  double xMin = 0;
  double yMin = 0;
  int page = 0;
  QString text;
};

// Every word pdftotext -bbox finds, with its box and page.
QList<Word> WordsOf(const QString& pdf) {
  // The "-" argument sends the XML to standard output. If pdftotext fails or takes longer than 30
  // s the output is empty, so the list is empty and every Find returns nullptr.
  QProcess extract;
  extract.start(QStringLiteral("/usr/bin/pdftotext"),
                {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  extract.waitForFinished(30000);
  const QString xml = QString::fromUtf8(extract.readAllStandardOutput());
  QList<Word> words;
  int page = 0;
  // The pattern matches either a page start or a whole word element. Groups 1 to 3 are filled only
  // on the word branch.
  const QRegularExpression token(
      QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
  for (auto it = token.globalMatch(xml); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // Each page start bumps the counter before that page's words, so the first page's words get
    // page 1.
    if (m.captured(0).startsWith(QLatin1String("<page"))) {
      ++page;
      continue;
    }
    words.append({m.captured(1).toDouble(), m.captured(2).toDouble(), page, m.captured(3)});
  }
  return words;
}

// Returns the first word whose text matches exactly, and a page of 0 accepts any page. The pointer
// stays valid only while words is alive and unchanged.
const Word* Find(const QList<Word>& words, const QString& text, int page = 0) {
  for (const Word& word : words) {
    if (word.text == text && (page == 0 || word.page == page)) return &word;
  }
  return nullptr;
}

}  // namespace

class PdfExportTest : public QObject, public ReaderHarness {
  Q_OBJECT

 private:
  // Holds the poem collection written once in initTestCase.
  TempDir collection_;
  // Receives every PDF and also serves as the child's runtime folder.
  TempDir out_;

  // Prepends --data with the collection folder to the given arguments. Standard error is read only
  // when errors is given. A child that runs past 60 s yields -1, which no check expects, so a hang
  // fails the test.
  int Export(const QStringList& arguments, QString* errors = nullptr) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An export needs no display and no platform named; other arguments do.
    if (arguments.contains(QStringLiteral("--export-pdf"))) {
      environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
      environment.remove(QStringLiteral("DISPLAY"));
    }
    // Every run, with or without --export-pdf, gets a runtime folder that the test owns.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), ToQString(out_.path()));
    program.setProcessEnvironment(environment);
    program.start(Program(),
                  QStringList{QStringLiteral("--data"), ToQString(collection_.path())} + arguments);
    if (!program.waitForFinished(60000)) return -1;
    if (errors != nullptr) *errors = QString::fromUtf8(program.readAllStandardError());
    return program.exitCode();
  }

 private slots:
  void initTestCase() {
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/pdftotext")),
             "pdftotext (poppler-utils) is installed by `make setup`");
    std::string error;
    // Written once; every slot reads this same collection.
    QVERIFY2(WriteCollection(collection_.path(), PoemCollection(), &error), error.c_str());
  }
  void cleanup() { Stop(); }

  // Down each column, and each next column to the left of the one before.
  void aVerticalVolumeReadsDownColumnsFromTheRight() {
    const QString pdf = ToQString(out_ / "vertical.pdf");
    QString errors;
    // Record 3 is the volume 山居, exported whole with --vertical.
    QCOMPARE(Export({QStringLiteral("--export-pdf"), pdf, QStringLiteral("--record"),
                     QStringLiteral("3"), QStringLiteral("--vertical")},
                    &errors),
             0);
    const QList<Word> words = WordsOf(pdf);
    for (const QString& line : {QStringLiteral("明月松間照"), QStringLiteral("竹喧歸浣女")}) {
      // This checks each neighbouring pair i, i+1 on page 1: the later character must sit lower
      // and in the same column, within 2 points. 明月松間照 gives four pairs.
      for (int i = 0; i + 1 < line.size(); ++i) {
        const Word* upper = Find(words, line.mid(i, 1), 1);
        const Word* lower = Find(words, line.mid(i + 1, 1), 1);
        QVERIFY2(upper != nullptr && lower != nullptr, qPrintable(line.mid(i, 2)));
        QVERIFY(lower->yMin > upper->yMin);
        QVERIFY(std::abs(lower->xMin - upper->xMin) < 2.0);
      }
    }
    // The first character of the second line lies left of the first line's, so columns run right
    // to left.
    QVERIFY(Find(words, QStringLiteral("竹"), 1)->xMin <
            Find(words, QStringLiteral("明"), 1)->xMin);
    // The second page of the volume follows on a sheet of its own.
    QVERIFY(Find(words, QStringLiteral("空"), 2) != nullptr);
    // Passes when standard error is empty or never mentions PDF.
    QVERIFY(errors.isEmpty() || !errors.contains(QStringLiteral("PDF")));
  }

  void aHorizontalPageAndItsErrors() {
    const QString pdf = ToQString(out_ / "horizontal.pdf");
    // The range 3-3 keeps only page 3, so page 2's line must be absent. In horizontal layout a
    // whole line comes back as one word.
    QCOMPARE(Export({QStringLiteral("--export-pdf"), pdf, QStringLiteral("--record"),
                     QStringLiteral("3"), QStringLiteral("--pages"), QStringLiteral("3-3")}),
             0);
    const QList<Word> words = WordsOf(pdf);
    QVERIFY(Find(words, QStringLiteral("空山新雨後，天氣晚來秋。")) != nullptr);
    QVERIFY(Find(words, QStringLiteral("明月松間照，清泉石上流。")) == nullptr);

    // Each case gives the arguments, the exit status and text that standard error must contain.
    // Here 1 marks a refusal about the record, the range or the output file, and 2 a bad or
    // missing switch.
    struct Refused {
      QStringList arguments;
      int status;
      const char* says;
    };
    // Record 2 is a book, not a volume. 4-9 lies outside pages 2 to 3, and the folder "no" does
    // not exist.
    const QList<Refused> refused{
        {{QStringLiteral("--export-pdf"), pdf, QStringLiteral("--record"), QStringLiteral("2")},
         1,
         "目録の2番は巻ではありません。"},
        {{QStringLiteral("--export-pdf"), pdf, QStringLiteral("--record"), QStringLiteral("3"),
          QStringLiteral("--pages"), QStringLiteral("4-9")},
         1,
         "この巻の頁は2から3までです。"},
        {{QStringLiteral("--export-pdf"), ToQString(out_ / "no" / "such.pdf"),
          QStringLiteral("--record"), QStringLiteral("3")},
         1,
         "書き込めません"},
        {{QStringLiteral("--export-pdf"), pdf}, 2, "--record"},
        // A range that falls short is refused as a backwards one is, not taken
        // for the whole volume.
        {{QStringLiteral("--export-pdf"), pdf, QStringLiteral("--record"), QStringLiteral("3"),
          QStringLiteral("--pages"), QStringLiteral("0-0")},
         2,
         "--pages needs pages A-B"},
        {{QStringLiteral("--export-pdf"), pdf, QStringLiteral("--record"), QStringLiteral("3"),
          QStringLiteral("--pages=2-")},
         2,
         "--pages needs pages A-B"},
        {{QStringLiteral("--export-pdf"), pdf, QStringLiteral("--record"), QStringLiteral("3"),
          QStringLiteral("--pages"), QStringLiteral("3-2")},
         2,
         "--pages needs pages A-B"},
        {{QStringLiteral("--vertical")}, 2, "--export-pdf"},
    };
    // errors is fresh for each case, and on failure the whole of standard error is printed.
    for (const Refused& r : refused) {
      QString errors;
      QCOMPARE(Export(r.arguments, &errors), r.status);
      QVERIFY2(errors.contains(QString::fromUtf8(r.says)), qPrintable(errors));
    }
  }

  // The file menu writes the page shown, or its volume, as the view shows it.
  void theFileMenuWritesThePageShownOrItsVolume() {
    // This slot alone opens the window in process. Select(3) shows the volume's first page, page
    // 2.
    QVERIFY(Start(collection_.path()));
    QVERIFY(Select(3));
    const QString pdf = ToQString(out_ / "menu.pdf");
    // The chooser returns the output path only when the filter offers *.pdf, and an empty string
    // otherwise.
    Frame()->Commands()->SetSaveFileChooser(
        [&pdf](QWidget*, const QString&, const QString&, const QString& filter) {
          return filter.contains(QLatin1String("*.pdf")) ? pdf : QString();
        });
    bool wholeVolume = false;
    // The lambda reads wholeVolume by reference at each call, so setting it to true before the
    // second Run switches from the page shown to the whole volume.
    Frame()->Commands()->SetExportScopeChooser(
        [&wholeVolume](QWidget*) { return std::optional<bool>(wholeVolume); });
    QVERIFY(Frame()->Commands()->Run(ID_FILE_EXPORT_PDF));
    QList<Word> words = WordsOf(pdf);
    QVERIFY(Find(words, QStringLiteral("明月松間照，清泉石上流。")) != nullptr);
    // The status bar says where the file went.
    QCOMPARE(Frame()->statusBar()->currentMessage(),
             QStringLiteral("PDFに書き出しました：") + QDir::toNativeSeparators(pdf));
    QVERIFY(Find(words, QStringLiteral("空山新雨後，天氣晚來秋。")) == nullptr);

    wholeVolume = true;
    // The second export overwrites the same file, now with both pages.
    QVERIFY(Frame()->Commands()->Run(ID_FILE_EXPORT_PDF));
    words = WordsOf(pdf);
    QVERIFY(Find(words, QStringLiteral("空山新雨後，天氣晚來秋。")) != nullptr);
    // Neither export raised a message.
    QVERIFY(messages_.isEmpty());
  }
};

QTEST_MAIN(PdfExportTest)
#include "pdf_export_test.moc"
