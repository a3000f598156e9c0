/*
 * Checks the command table against its uses: toolbar button numbers count the layout's buttons in
 * order, a tooltip is the text after the line feed, and commands are grouped by nondecreasing menu
 * number.
 */
#include "app/frame/command_table.h"

#include <QTest>

class CommandTableTest : public QObject {
  Q_OBJECT

 private slots:
  void toolbarButtonsFollowTheLayout() {
    // The numbers of the table count the layout's buttons in order.
    int button = 0;
    for (int id : kToolbarLayout) {
      // Separators and the slider and page-label slots take no button number, so they do not
      // advance the count.
      if (id == kSeparator || id == ID_SLIDER_SLOT || id == ID_PAGE_LABEL_SLOT) continue;
      ++button;
      const MenuCommand* command = FindMenuCommand(id);
      QVERIFY2(command != nullptr, qPrintable(QString::number(id)));
      QCOMPARE(command->toolbarButton, button);
    }
    QCOMPARE(button, 11);
  }

  void tooltipIsThePartAfterTheLineFeed() {
    QVERIFY(TooltipOf(u"次の頁へ\n次の頁") == u"次の頁");
    QVERIFY(TooltipOf(u"") == u"");
    // Without a line feed the tooltip is empty, not the whole text.
    QVERIFY(TooltipOf(u"no line feed").empty());
  }

  void menusComeInOrder() {
    int menu = 0;
    for (const MenuCommand& command : kMenuCommands) {
      QVERIFY(command.menu >= menu);
      menu = command.menu;
    }
    QCOMPARE(menu, 4);
    // An id absent from the table finds nullptr.
    QVERIFY(FindMenuCommand(12345) == nullptr);
  }
};

QTEST_MAIN(CommandTableTest)
#include "command_table_test.moc"
