// The panel's 字典 tab in the whole reader: opened from the page view by the
// command, its menu item and a double click, and its links.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

#include "app/frame/book_view.h"
#include "app/frame/command_table.h"
#include "app/frame/frame_commands.h"
#include "app/frame/main_frame.h"
#include "app/panel/character_pane_view.h"
#include "app/panel/left_form.h"
#include "app/platform/qt_text.h"
#include "core/common/little_endian.h"
#include "core/panel_model/left_form_model.h"
#include "core/panel_model/panel_layout.h"
#include "core/search/character_id.h"
#include "tests/app/support/collection_fixture.h"
#include "tests/app/support/reader_harness.h"
#include "tests/support/temp_dir.h"

using quillwen::testing::MarkedCollection;
using quillwen::testing::ReaderHarness;
using quillwen::testing::TempDir;
using quillwen::testing::WriteCollection;

// MarkedCollection: 之 stands on 學而 5 and 梁惠王 3; 不 once on 學而 5 and 爲政 2,
// twice on 學而 7.
class DictionaryTabTest : public QObject, public ReaderHarness {
  Q_OBJECT

 private:
  TempDir data_;

  QString PaneText() { return Panel()->DictionaryPane()->toPlainText(); }
  // Starts on the collection with page 學而 5 shown.
  bool StartOnFirstPage() { return StartOnVolume(data_.path(), 3); }

 private slots:
  void initTestCase() {
    std::string error;
    QVERIFY2(WriteCollection(data_.path(), MarkedCollection(), &error), error.c_str());
  }
  void cleanup() { Stop(); }

  void theCommandLooksUpTheSelectionInATabOfItsOwn() {
    QVERIFY(StartOnFirstPage());
    MainFrameCommands* commands = Frame()->Commands();
    QVERIFY(!commands->IsAvailable(ID_EDIT_LOOK_UP));  // nothing selected yet
    QVERIFY(SelectInPage(QStringLiteral("之")));
    QVERIFY(commands->IsAvailable(ID_EDIT_LOOK_UP));
    QVERIFY(commands->Run(ID_EDIT_LOOK_UP));
    QCOMPARE(Panel()->Tabs()->currentIndex(), kDictionaryTabIndex);
    CCharacterPaneView* pane = Panel()->DictionaryPane();
    QVERIFY(pane->isVisible());
    // It fills its tab and follows the panel's width.
    QCOMPARE(pane->geometry(), QRect(5, 26, Panel()->width() - 10, Panel()->height() - 30));
    const QString text = PaneText();
    for (const char* part :
         {"U+4E4B", "音読み", "シ", "ピンイン", "zhī", "全文で 2 頁、2 箇所", "この字で検索"})
      QVERIFY2(text.contains(QString::fromUtf8(part)), qPrintable(part + ("\n" + text)));
    QVERIFY(!Panel()->Tree()->isVisible());
  }

  // The counts come from the search's lists: a damaged one is told in the tab
  // as the search tab tells it, not passed off as the character's true count.
  void aDamagedListIsToldAboveTheCards() {
    TempDir damaged;
    std::filesystem::copy(data_.path(), damaged.path(), std::filesystem::copy_options::recursive);
    // 之's list now starts past the end of the postings file.
    std::string block;
    quillwen::AppendLE32(block, 0x7FFFFFFF);
    quillwen::testing::PatchFileBytes(damaged / "Index-idx.h",
                                      4 * size_t{quillwen::CharacterId(U'之')}, block);
    QVERIFY(StartOnVolume(damaged.path(), 3));
    QVERIFY(SelectInPage(QStringLiteral("之")));
    QVERIFY(Frame()->Commands()->Run(ID_EDIT_LOOK_UP));
    const QString text = PaneText();
    const QString told = ToQString(quillwen::DamagedIndexMessage(damaged / "Index-idx.m"));
    QVERIFY2(text.startsWith(told), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("U+4E4B")), qPrintable(text));
  }

  void thePageMenuLooksUpTheSelection() {
    QVERIFY(StartOnFirstPage());
    QVERIFY(SelectInPage(QStringLiteral("不亦")));
    Frame()->m_pBookView->SetPopupMenuRunner([](QMenu& menu, const QPoint&) -> QAction* {
      for (QAction* action : menu.actions())
        if (action->text() == ToQString(kLookUpMenuText) && action->isEnabled()) return action;
      return nullptr;
    });
    QVERIFY(Frame()->m_pBookView->ShowPageMenu());
    QCOMPARE(Panel()->Tabs()->currentIndex(), kDictionaryTabIndex);
    const QString text = PaneText();
    QVERIFY2(text.contains(QStringLiteral("U+4E0D")) && text.contains(QStringLiteral("U+4EA6")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("全文で 3 頁、4 箇所")));  // 不
  }

  // Each character of the run 學而時習之, its first and last among them, on
  // either half of it.
  void aDoubleClickLooksUpTheCharacterClicked_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("codePoint");
    QTest::addColumn<double>("across");  // where in the character's width
    for (const auto& [character, codePoint] :
         {std::pair{"學", "U+5B78"}, std::pair{"時", "U+6642"}, std::pair{"之", "U+4E4B"}}) {
      for (const double across : {0.25, 0.75}) {
        QTest::addRow("%s at %.2f", codePoint, across)
            << QString::fromUtf8(character) << QString::fromLatin1(codePoint) << across;
      }
    }
  }
  void aDoubleClickLooksUpTheCharacterClicked() {
    QFETCH(QString, character);
    QFETCH(QString, codePoint);
    QFETCH(double, across);
    QVERIFY(StartOnFirstPage());
    const QTextCursor found = PageBrowser()->document()->find(character);
    QTextCursor before = found;
    before.setPosition(found.selectionStart());
    QTextCursor after = found;
    after.setPosition(found.selectionEnd());
    const int left = PageBrowser()->cursorRect(before).left();
    const int right = PageBrowser()->cursorRect(after).left();
    const QPoint inside(left + static_cast<int>((right - left) * across),
                        PageBrowser()->cursorRect(before).center().y());
    QTest::mouseDClick(PageBrowser()->viewport(), Qt::LeftButton, {}, inside);
    QTRY_COMPARE(Panel()->Tabs()->currentIndex(), kDictionaryTabIndex);
    // That character alone, not the run of text the browser selects.
    const QString text = PaneText();
    QCOMPARE(text.count(QStringLiteral("U+")), 1);
    QVERIFY2(text.contains(codePoint), qPrintable(text));
    // ... and the page selects it alone, as it was looked up.
    QCOMPARE(PageBrowser()->textCursor().selectedText(), character);
  }

  void aDoubleClickWhereNoTextStandsLooksNothingUp() {
    QVERIFY(StartOnFirstPage());
    const QRect view = PageBrowser()->viewport()->rect();
    QTest::mouseDClick(PageBrowser()->viewport(), Qt::LeftButton, {},
                       QPoint(view.right() - 5, view.bottom() - 5));
    QTest::qWait(50);
    QCOMPARE(Panel()->Tabs()->currentIndex(), kContentsTabIndex);
  }

  void itsLinksLookUpAndSearch() {
    QVERIFY(StartOnFirstPage());
    Panel()->LookUpCharacters(QStringLiteral("之"));
    CCharacterPaneView* pane = Panel()->DictionaryPane();
    emit pane->anchorClicked(QUrl(QStringLiteral("qwchar:4E0D")));
    QVERIFY2(PaneText().contains(QStringLiteral("U+4E0D")), qPrintable(PaneText()));
    QVERIFY(!PaneText().contains(QStringLiteral("U+4E4B")));  // 之 gave way to 不
    emit pane->anchorClicked(QUrl(QStringLiteral("qwsearch:4E0D")));
    QCOMPARE(Panel()->Tabs()->currentIndex(), kSearchTabIndex);
    QCOMPARE(KeywordField()->text(), QStringLiteral("不"));
    // In the whole collection, whose pages the tab counted, though the tree chose 學而.
    QCOMPARE(Panel()->RangeLabel()->text(), QStringLiteral("全体"));
    QCOMPARE(Panel()->SummaryLabel()->text(), QStringLiteral("全部で 3 頁で、4 箇所でした。"));
    // Anything else is not followed.
    emit pane->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    QCOMPARE(Panel()->Tabs()->currentIndex(), kSearchTabIndex);
  }

  void withoutADictionaryItSaysWhereItLookedAndStillCounts() {
    QVERIFY(StartOnFirstPage());
    TempDir empty;
    Panel()->SetDictionaryPlaces({empty / "dictionary.qw"});
    Panel()->LookUpCharacters(QStringLiteral("之"));
    const QString text = PaneText();
    QVERIFY2(
        text.contains(QStringLiteral("見つかりません")) && text.contains(ToQString(empty.path())),
        qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("この字は字典にありません。")));
    QVERIFY(text.contains(QStringLiteral("全文で 2 頁、2 箇所")));
  }

  void whiteSpaceAloneChangesNothing() {
    QVERIFY(StartOnFirstPage());
    Panel()->LookUpCharacters(QStringLiteral(" \n"));
    QCOMPARE(Panel()->Tabs()->currentIndex(), kContentsTabIndex);
  }
};

QTEST_MAIN(DictionaryTabTest)
#include "dictionary_tab_test.moc"
