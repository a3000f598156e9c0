// "類似箇所を探す" in the whole reader: from the page's selection by the 編集
// menu's command, its keys and the page's menu, into the search tab's list; a
// row opens its page with the similar stretch marked, F3 steps through the
// rows, and the list is saved as CSV.

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>

#include "app/frame/book_view.h"
#include "app/frame/command_table.h"
#include "app/frame/frame_commands.h"
#include "app/frame/main_frame.h"
#include "app/panel/aligned_text_delegate.h"
#include "app/panel/left_form.h"
#include "app/panel/sort_list_ctrl.h"
#include "app/platform/qt_text.h"
#include "core/panel_model/panel_layout.h"
#include "tests/app/support/collection_fixture.h"
#include "tests/app/support/reader_harness.h"
#include "tests/support/temp_dir.h"

using quillwen::testing::FixtureCategory;
using quillwen::testing::FixtureTextPage;
using quillwen::testing::ReaderHarness;
using quillwen::testing::TempDir;
using quillwen::testing::WriteCollection;

namespace {

// Records 1 詩部, 2 唐詩, 3 卷一 (pages 1 to 3), 4 千家詩, 5 五言 (page 1).
std::vector<FixtureCategory> PoemCollection() {
  return {
      {u"詩部",
       {{u"唐詩",
         {{u"卷一",
           1,
           {FixtureTextPage("卷一 1", "春眠不覺曉，處處聞啼鳥。夜來風雨聲。", 1),
            FixtureTextPage("卷一 2", "子丑寅卯辰巳午未申酉。", 2),
            FixtureTextPage("卷一 3", "甲乙春眠不覺曉，處處聽啼鳥。丙丁", 3)}}}},
        {u"千家詩", {{u"五言", 1, {FixtureTextPage("五言 1", "春眠不覺曉，處處聞啼鳥。", 1)}}}}}}};
}

}  // namespace

// Each test starts the reader afresh on volume 3 of the collection that initTestCase writes once,
// and cleanup stops it, so no test sees another's list, selection or page.
class SimilarPassagesTest : public QObject, public ReaderHarness {
  Q_OBJECT

 private:
  // Holds the collection for every test; each start reads the collection from this folder's path.
  TempDir data_;

  CSortListCtrl* List() { return Panel()->ResultList(); }
  // Record 3 is 卷一, so each test begins on its page 1, whose text the selections below are taken
  // from.
  bool StartOnFirstPage() { return StartOnVolume(data_.path(), 3); }
  // The page view's text that stands marked as a hit.
  QString MarkedText() {
    QString marked;
    // Fragments are joined across every block, so a hit split over several fragments or blocks
    // comes back as one string; fragments in any other colour are skipped.
    for (QTextBlock block = PageBrowser()->document()->begin(); block.isValid();
         block = block.next()) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Only the foreground colour decides, so text that matches but is drawn in another colour
        // is left out.
        if (fragment.charFormat().foreground().color() == QColor(kHitTextColour))
          marked += fragment.text();
      }
    }
    return marked;
  }
  QStringList PlaceColumn() {
    QStringList places;
    for (int i = 0; i < List()->topLevelItemCount(); ++i)
      places << List()->topLevelItem(i)->text(kWhereColumn) + " " +
                    List()->topLevelItem(i)->text(kScoreColumn);
    return places;
  }

 private slots:
  void initTestCase() {
    std::string error;
    // A failed write stops the run with the writer's own message, since every test below reads
    // this collection.
    QVERIFY2(WriteCollection(data_.path(), PoemCollection(), &error), error.c_str());
  }
  // Stopping after each test lets the next StartOnFirstPage open a new reader.
  void cleanup() { Stop(); }

  void theCommandListsThePlacesBestFirstWithTheSelectionFirst() {
    QVERIFY(StartOnFirstPage());
    MainFrameCommands* commands = Frame()->Commands();
    QVERIFY(!commands->IsAvailable(ID_EDIT_FIND_SIMILAR));  // nothing selected yet
    QVERIFY(SelectInPage(QStringLiteral("春眠不覺曉，處處聞啼鳥。")));
    QVERIFY(commands->IsAvailable(ID_EDIT_FIND_SIMILAR));
    // Ctrl+Shift+F, wherever the focus is.
    Frame()->activateWindow();
    // The key click is sent only once the frame is active, so that the shortcut can reach it.
    QVERIFY(QTest::qWaitForWindowActive(Frame()));
    // The menu's commands follow the selection when the reader is idle.
    QTRY_VERIFY(commands->Action(ID_EDIT_FIND_SIMILAR)->isEnabled());
    QTest::keyClick(Frame(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Panel()->Tabs()->currentIndex(), kSearchTabIndex);
    QVERIFY(List()->ShowsSimilarRows());
    // The selection's own page comes first with the own-place prefix, then the other exact copy at
    // 100, then 卷一 3 at 83, its one changed character lowering the score.
    QCOMPARE(PlaceColumn(),
             (QStringList{QString::fromUtf16(kOwnPlacePrefix) + "詩部 · 唐詩\n卷一 · 1 100",
                          "詩部 · 千家詩\n五言 · 1 100", "詩部 · 唐詩\n卷一 · 3 83"}));
    // The range is the volume shown, but passages are looked for everywhere.
    QCOMPARE(Panel()->SummaryLabel()->text(),
             QStringLiteral("類似箇所は全部で 3 箇所でした。（検索範囲によらず全体を検索）"));
    // The 対照 cell: the page's characters over the selection's, the different one marked.
    const QTreeWidgetItem* changed = List()->topLevelItem(2);
    QCOMPARE(changed->data(kAlignedColumn, kAlignedPageRole).toStringList().join(QString()),
             QStringLiteral("春眠不覺曉，處處聽啼鳥。"));
    QCOMPARE(changed->data(kAlignedColumn, kAlignedPassageRole).toStringList().join(QString()),
             QStringLiteral("春眠不覺曉，處處聞啼鳥。"));
    QCOMPARE(changed->data(kAlignedColumn, kAlignedSameRole).toByteArray(),
             QByteArray("\1\1\1\1\1\1\1\1\0\1\1\1", 12));
    // The 対照 cell draws the page's characters above the selection's, so the row must be at least
    // two font lines tall.
    QVERIFY(List()->visualItemRect(changed).height() >= 2 * List()->fontMetrics().height());
  }

  void aRowShowsItsPlaceMarkedAndF3StepsThroughTheRows() {
    QVERIFY(StartOnFirstPage());
    QVERIFY(SelectInPage(QStringLiteral("春眠不覺曉，處處聞啼鳥。")));
    QVERIFY(Frame()->Commands()->Run(ID_EDIT_FIND_SIMILAR));
    // Choosing the third row, 卷一 page 3, moves the page view there and marks the stretch that
    // differs by one character.
    List()->setCurrentItem(List()->topLevelItem(2));
    QTRY_COMPARE(MarkedText(), QStringLiteral("春眠不覺曉，處處聽啼鳥。"));
    QCOMPARE(Model().CurNode(), 3);
    QCOMPARE(Model().CurPage(), 3);
    // On the last row there is no next hit, only a previous one.
    QVERIFY(!Frame()->Commands()->IsAvailable(ID_NEXT_HIT));
    QVERIFY(Frame()->Commands()->IsAvailable(ID_PREVIOUS_HIT));
    Frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Frame()));
    QTRY_VERIFY(Frame()->Commands()->Action(ID_PREVIOUS_HIT)->isEnabled());
    // Alt+F3 steps back one row, to the 千家詩 copy at record 5, whose marked stretch matches the
    // selection exactly.
    QTest::keyClick(Frame(), Qt::Key_F3, Qt::AltModifier);
    QTRY_COMPARE(Model().CurNode(), 5);
    QCOMPARE(MarkedText(), QStringLiteral("春眠不覺曉，處處聞啼鳥。"));
    QCOMPARE(List()->currentItem(), List()->topLevelItem(1));
  }

  void thePageMenuFindsAndTheViewsComeBack() {
    QVERIFY(StartOnFirstPage());
    // A keyword search runs first, so that the test can check its rows come back after the similar
    // list replaces them.
    Search(QStringLiteral("子丑"));
    QTRY_COMPARE(Panel()->SummaryLabel()->text(),
                 QStringLiteral("「卷一」の中で 全部で 1 頁で、1 箇所でした。"));
    QVERIFY(SelectInPage(QStringLiteral("春眠不覺曉，處處聞啼鳥。")));
    // The runner returns the enabled 類似箇所 item without showing the menu, so ShowPageMenu runs that
    // command with no user.
    Frame()->m_pBookView->SetPopupMenuRunner([](QMenu& menu, const QPoint&) -> QAction* {
      for (QAction* action : menu.actions())
        if (action->text() == ToQString(kFindSimilarMenuText) && action->isEnabled()) return action;
      return nullptr;
    });
    QVERIFY(Frame()->m_pBookView->ShowPageMenu());
    QCOMPARE(List()->topLevelItemCount(), 3);
    QVERIFY(List()->ShowsSimilarRows());

    const QString csv = QDir(QString::fromStdString(data_.path().string())).filePath("similar.csv");
    QString error;
    QVERIFY(Panel()->SaveResultCsv(csv, error));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    // In the saved CSV, place, page and score columns come first, then the page's text and the
    // selection's, each with the differing character bracketed: 聽 against 聞.
    QVERIFY2(saved.contains(QStringLiteral(",詩部,唐詩,卷一,3,83,春眠不覺曉，處處[聽]啼鳥。,"
                                           "春眠不覺曉，處處[聞]啼鳥。")),
             qPrintable(saved));

    // No view of the keyword search is checked while the list shows similar
    // places; the 頁 radio lists the keyword search's rows again.
    for (const int view : {quillwen::kViewPages, quillwen::kViewHits, quillwen::kViewDistribution})
      QVERIFY(!qobject_cast<QAbstractButton*>(Panel()->Control(view))->isChecked());
    auto* pages = qobject_cast<QAbstractButton*>(Panel()->Control(quillwen::kViewPages));
    QVERIFY(pages != nullptr);
    // Clicking 頁 brings back the keyword search's single row and summary, untouched by the similar
    // search run in between.
    pages->click();
    QVERIFY(pages->isChecked());
    QVERIFY(!List()->ShowsSimilarRows());
    QCOMPARE(List()->topLevelItemCount(), 1);
    QCOMPARE(Panel()->SummaryLabel()->text(),
             QStringLiteral("「卷一」の中で 全部で 1 頁で、1 箇所でした。"));
  }

  void aShortSelectionIsRefusedWithAMessage() {
    QVERIFY(StartOnFirstPage());
    // Five characters are refused: the message is built from that count, and the list does not
    // switch to similar rows.
    QVERIFY(SelectInPage(QStringLiteral("春眠不覺曉")));
    QVERIFY(Frame()->Commands()->Run(ID_EDIT_FIND_SIMILAR));
    QCOMPARE(messages_, QStringList{ToQString(quillwen::SimilarSelectionMessage(5))});
    QVERIFY(!List()->ShowsSimilarRows());
  }
};

QTEST_MAIN(SimilarPassagesTest)
#include "similar_passages_test.moc"
