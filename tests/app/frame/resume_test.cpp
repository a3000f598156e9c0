/*
 * Tests that the reader reopens where the last run left off. Stop saves the volume record, page,
 * keywords, window geometry and splitter panes to the settings store, and the next Start reads
 * them back. Each test drives a whole reader through ReaderHarness on collections written once in
 * initTestCase. Several tests start and stop once, then overwrite saved values with
 * WriteSettingString before starting again, so the reader meets out-of-range, foreign or damaged
 * values. Data slots feed the row tables of savedPlace and damagedGeometryOpensMaximised.
 */
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include "app/frame/book_app.h"
#include "app/frame/book_view.h"
#include "app/frame/resume_state.h"
#include "app/panel/left_form.h"
#include "app/platform/qt_text.h"
#include "app/platform/settings_store.h"
#include "tests/app/support/collection_fixture.h"
#include "tests/app/support/reader_harness.h"
#include "tests/support/temp_dir.h"

using quillwen::testing::PagesWithCharacter;
using quillwen::testing::ReaderHarness;
using quillwen::testing::SmallCollection;
using quillwen::testing::TempDir;
using quillwen::testing::WriteCollection;

namespace {

// Reads one key of the resume section. The name goes through Latin-1, so only ASCII key names
// reach the store intact.
QString Resume(const char* name) {
  return ReadSettingString(QString::fromLatin1(kResumeSection), QString::fromLatin1(name));
}

// Writes one key of the resume section and fails the running test when the store refuses the
// write.
void WriteResume(const char* name, const QString& value) {
  QVERIFY(
      WriteSettingString(QString::fromLatin1(kResumeSection), QString::fromLatin1(name), value));
}

}  // namespace

// ReaderHarness supplies Start, Stop, Select, Frame, Panel, Model and messages_. QObject lets the
// private slots run as test functions.
class ResumeTest : public QObject, public ReaderHarness {
  Q_OBJECT

 private:
  TempDir collection_;  // records 1 經部, 2 論語, 3 學而 (5-7), 4 爲政 (1-2), 5 孟子, 6 梁惠王 (3)
  TempDir smaller_;  // records 1 史部, 2 史記, 3 本紀 (1-2)

  QTreeWidget* Tree() { return Panel()->Tree(); }
  QTextBrowser* PageBrowser() {
    // The cast takes the book view's browser widget to be a QTextBrowser. Its plain text is where
    // the tests look for a page's verse.
    return static_cast<QTextBrowser*>(Frame()->m_pBookView->Browser().Widget());
  }
  QString PageLabel() { return Frame()->m_wndToolBar.m_wndPageLabel.text(); }
  QSlider& Slider() { return Frame()->m_wndToolBar.m_wndSlider; }

  // As at a first start: nothing selected, nothing shown.
  void VerifyStartsWithNothingShown() {
    QCOMPARE(Model().CurNode(), 0);
    QVERIFY(Tree()->currentItem() == nullptr);
    QCOMPARE(Frame()->m_pBookView->CurrentLocation(), QStringLiteral("about:blank"));
    // The search range is not part of the saved place, so it stays on the whole collection.
    QCOMPARE(Model().RangeNode(), quillwen::kWholeCollection);
    // messages_ stays empty when no message was shown to the user during the run.
    QVERIFY(messages_.isEmpty());
  }

 private slots:
  // Both collections are written once and shared by every test. A write failure reports its error
  // text.
  void initTestCase() {
    std::string error;
    QVERIFY2(WriteCollection(collection_.path(), SmallCollection(), &error), error.c_str());
    QVERIFY2(WriteCollection(smaller_.path(), PagesWithCharacter(2), &error), error.c_str());
  }

  // Runs after every test function, including ones that return early or fail, so the next test
  // starts with no reader running.
  void cleanup() { Stop(); }

  void reopensAtTheVolumePageKeywordsAndWindowPlace() {
    QVERIFY(Start(collection_.path()));
    Frame()->showNormal();
    const QRect place(120, 90, 900, 640);
    Frame()->setGeometry(place);
    // The window system may apply the geometry later, so this polls until it matches.
    QTRY_COMPARE(Frame()->geometry(), place);
    QVERIFY(Select(3));
    // Record 3 holds pages 5 to 7. Selecting it shows page 5, and two steps reach 7, its last
    // page.
    Panel()->StepPage(1);
    Panel()->StepPage(1);
    QCOMPARE(Model().CurPage(), 7);
    // Chinese keywords come from an input method: one committed string.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("不亦 君子"));
    QApplication::sendEvent(KeywordField(), &typed);
    QCOMPARE(KeywordField()->text(), QStringLiteral("不亦 君子"));
    // Stop is what writes the place to the store.
    Stop();

    QVERIFY(Start(collection_.path()));
    QCOMPARE(Model().CurNode(), 3);
    QCOMPARE(Model().CurPage(), 7);
    // The tree and the toolbar follow; the search range stays the whole collection.
    QCOMPARE(Tree()->currentItem(), Panel()->ItemOfRecord(3));
    QCOMPARE(Model().RangeNode(), quillwen::kWholeCollection);
    QCOMPARE(Panel()->RangeLabel()->text(), QStringLiteral("全体"));
    QCOMPARE(PageLabel(), QStringLiteral("7/7"));
    // The slider spans the volume's own pages, 5 to 7, not a count from 1.
    QCOMPARE(Slider().minimum(), 5);
    QCOMPARE(Slider().maximum(), 7);
    QCOMPARE(Slider().value(), 7);
    QCOMPARE(PageLabel(), ToQString(Model().PageLabel()));
    QVERIFY(PageBrowser()->toPlainText().contains(QStringLiteral("人不知而不慍")));
    // The keywords are back, but nothing was searched.
    QCOMPARE(KeywordField()->text(), QStringLiteral("不亦 君子"));
    // The keywords come back only as field text. The model holds none and no search has run.
    QVERIFY(Model().KeyWords().empty());
    QCOMPARE(Model().SearchNodes().Count(), size_t{0});
    QVERIFY(!Frame()->isMaximized());
    QCOMPARE(Frame()->geometry(), place);
    QVERIFY(messages_.isEmpty());
  }

  // A run on a data folder that is not there shows no collection: what the run
  // before it saved (place, keywords, window, panes) is what the next run opens.
  void aRunThatOpenedNoCollectionKeepsWhatWasSaved() {
    QVERIFY(Start(collection_.path()));
    Frame()->showNormal();
    const QRect place(120, 90, 900, 640);
    Frame()->setGeometry(place);
    QTRY_COMPARE(Frame()->geometry(), place);
    Frame()->m_wndSplitter.setSizes({300, 600});
    QVERIFY(Select(4));
    Panel()->StepPage(1);
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("譬如"));
    QApplication::sendEvent(KeywordField(), &typed);
    Stop();
    const QStringList names{kResumeVolumeName, kResumePageName, kResumeKeyWordsName};
    QStringList saved;
    // The names are QStrings, so each is turned back into Latin-1 bytes for Resume.
    for (const QString& name : names) saved << Resume(name.toLatin1().constData());
    // Record 4 opens on page 1, and one step gives page 2.
    QCOMPARE(saved, (QStringList{"4", "2", "譬如"}));
    const QString geometry = ReadSettingString(QString::fromLatin1(kMainFrameSection),
                                               QString::fromLatin1(kMainFrameGeometryName));
    const QString panes =
        ReadSettingString(QStringLiteral("SplitterWnd"), QStringLiteral("Panes_0"));
    QVERIFY(!geometry.isEmpty());
    QVERIFY(!panes.isEmpty());

    TempDir gone;
    // The fresh temporary folder never gets this subfolder, so the path does not exist.
    const QString missing = ToQString(gone / "no such folder");
    QVERIFY(Start(missing));
    // This message marks a run whose data folder could not be found.
    QVERIFY(messages_.contains(QStringLiteral("you delete data file!")));
    // What a user does in the empty window changes nothing saved either.
    Frame()->setGeometry(QRect(10, 10, 500, 400));
    Frame()->m_wndSplitter.setSizes({100, 400});
    Stop();
    QStringList after;
    for (const QString& name : names) after << Resume(name.toLatin1().constData());
    QCOMPARE(after, saved);
    QCOMPARE(ReadSettingString(QString::fromLatin1(kMainFrameSection),
                               QString::fromLatin1(kMainFrameGeometryName)),
             geometry);
    QCOMPARE(ReadSettingString(QStringLiteral("SplitterWnd"), QStringLiteral("Panes_0")), panes);

    QVERIFY(Start(collection_.path()));
    QCOMPARE(Model().CurNode(), 4);
    QCOMPARE(Model().CurPage(), 2);
    QCOMPARE(KeywordField()->text(), QStringLiteral("譬如"));
    QCOMPARE(Frame()->geometry(), place);
  }

  void savedPlace_data() {
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("node");  // 0: nothing shown
    QTest::addColumn<int>("shownPage");
    QTest::addColumn<QString>("text");
    // The volume and page are saved strings. A page outside the volume is clamped: 40 in 5 to 7
    // gives 7, and 1 gives 5. A page that is not a number falls back to the volume's first page,
    // which is 3 for record 6.
    QTest::newRow("a page of the volume") << "4"
                                          << "2" << 4 << 2 << "譬如北辰";
    QTest::newRow("page past the volume: its last") << "3"
                                                    << "40" << 3 << 7 << "人不知而不慍";
    QTest::newRow("page before the volume: its first") << "3"
                                                       << "1" << 3 << 5 << "學而時習之";
    QTest::newRow("page not a number: the first") << "6"
                                                  << "x9" << 6 << 3 << "孟子見梁惠王";
    // The catalogue holds records 1 to 6, so 7 names nothing.
    QTest::newRow("record past the catalogue") << "7"
                                               << "1" << 0 << 0 << "";
    // Records 1 and 2 are a category and a book, not volumes, so neither is reopened.
    QTest::newRow("a book") << "2"
                            << "1" << 0 << 0 << "";
    QTest::newRow("a category") << "1"
                                << "1" << 0 << 0 << "";
    // The trailing space makes the record text fail to read as a number.
    QTest::newRow("record not a number") << "3 "
                                         << "6" << 0 << 0 << "";
    QTest::newRow("record negative") << "-3"
                                     << "6" << 0 << 0 << "";
  }

  void savedPlace() {
    QFETCH(QString, volume);
    QFETCH(QString, page);
    QFETCH(int, node);
    QFETCH(int, shownPage);
    QFETCH(QString, text);
    // A first run makes the store this test's own; then the saved place is set.
    QVERIFY(Start(collection_.path()));
    Stop();
    WriteResume(kResumeVolumeName, volume);
    WriteResume(kResumePageName, page);

    QVERIFY(Start(collection_.path()));
    // Rows with node 0 expect the same state as a first start.
    if (node == 0) {
      VerifyStartsWithNothingShown();
      return;
    }
    QCOMPARE(Model().CurNode(), node);
    QCOMPARE(Model().CurPage(), shownPage);
    QCOMPARE(Tree()->currentItem(), Panel()->ItemOfRecord(node));
    QCOMPARE(Slider().value(), shownPage);
    QCOMPARE(PageLabel(), ToQString(Model().PageLabel()));
    QVERIFY(PageBrowser()->toPlainText().contains(text));
  }

  // The collection was replaced by a smaller one: the place saved in the larger
  // one is passed over, and forgotten at the next close.
  void placeOfAnotherCollectionIsPassedOverAndForgotten() {
    QVERIFY(Start(collection_.path()));
    QVERIFY(Select(6));
    Stop();
    // Record 6 has the single page 3.
    QCOMPARE(Resume(kResumeVolumeName), QStringLiteral("6"));
    QCOMPARE(Resume(kResumePageName), QStringLiteral("3"));

    // The smaller collection holds only records 1 to 3, so the saved record 6 is passed over, and
    // this run's Stop clears it.
    QVERIFY(Start(smaller_.path()));
    VerifyStartsWithNothingShown();
    Stop();
    QVERIFY(Resume(kResumeVolumeName).isEmpty());

    // The place was cleared, so even the collection it came from opens on nothing.
    QVERIFY(Start(collection_.path()));
    VerifyStartsWithNothingShown();
  }

  void damagedGeometryOpensMaximised_data() {
    QTest::addColumn<QString>("geometry");
    QWidget window;
    window.setGeometry(40, 30, 500, 400);
    const QString whole = QString::fromLatin1(window.saveGeometry().toBase64());
    // 66 bytes make 22 groups of three, and 22 × 4 gives 88 base64 characters.
    QCOMPARE(whole.size(), 88);  // the 66 bytes of the record's third version
    // Cuts of 16, 48 and 72 characters decode to 12, 36 and 54 bytes, each shorter than the full
    // 66-byte record.
    QTest::newRow("cut after the version") << whole.left(16);
    QTest::newRow("cut in the normal geometry") << whole.left(48);
    QTest::newRow("cut in the last field") << whole.left(72);
    // Replacing the first four characters rewrites the first three bytes, so the record no longer
    // begins as a geometry record does.
    QTest::newRow("another record") << QString(whole).replace(0, 4, QStringLiteral("AAAA"));
    QTest::newRow("not base64") << QStringLiteral("%%%%");
    QTest::newRow("empty") << QString();
  }

  // Qt's restoreGeometry takes a record cut short for a window of no size.
  void damagedGeometryOpensMaximised() {
    QFETCH(QString, geometry);
    QVERIFY(Start(collection_.path()));
    Stop();
    QVERIFY(WriteSettingString(QString::fromLatin1(kMainFrameSection),
                               QString::fromLatin1(kMainFrameGeometryName), geometry));
    QVERIFY(Start(collection_.path()));
    QVERIFY(Frame()->isVisible());
    QVERIFY(Frame()->isMaximized());
    // Maximised means the frame fills the primary screen's available area.
    QCOMPARE(Frame()->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
    // The left panel also falls back to its starting width.
    QCOMPARE(Panel()->width(), FirstPanelWidth());
  }

  void maximisedWindowReopensMaximised() {
    QVERIFY(Start(collection_.path()));
    QVERIFY(Frame()->isMaximized());
    Stop();
    // Geometry is saved even for a maximised window, and restoring it brings back the maximised
    // state.
    QVERIFY(!ReadSettingString(QString::fromLatin1(kMainFrameSection),
                               QString::fromLatin1(kMainFrameGeometryName))
                 .isEmpty());
    QVERIFY(Start(collection_.path()));
    QVERIFY(Frame()->isMaximized());
    QCOMPARE(Frame()->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
  }

  // A window saved on a screen that is gone comes back on one that is there.
  void windowOffEveryScreenComesBackOnAScreen() {
    QVERIFY(Start(collection_.path()));
    Frame()->showNormal();
    // These coordinates lie far beyond any screen.
    const QRect place(100000, 80000, 700, 500);
    Frame()->setGeometry(place);
    QTRY_COMPARE(Frame()->geometry(), place);
    Stop();

    QVERIFY(Start(collection_.path()));
    QVERIFY(Frame()->isVisible());
    // The size is kept, while the position is moved so that part of the frame overlaps the primary
    // screen's available area.
    QCOMPARE(Frame()->size(), place.size());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(available.intersects(Frame()->frameGeometry()),
             qPrintable(QStringLiteral("window at %1,%2")
                            .arg(Frame()->frameGeometry().x())
                            .arg(Frame()->frameGeometry().y())));
  }
};

// QTEST_MAIN creates the QApplication and runs the private slots. The moc include is needed
// because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(ResumeTest)
#include "resume_test.moc"
