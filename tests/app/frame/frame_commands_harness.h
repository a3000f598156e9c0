#pragma once

// The reader on the two collections the main window's command tests share,
// with what those tests read of the window: the toolbar's slider and label,
// the page shown, the tree's selection and which commands are available.

#include <QFile>
#include <QList>
#include <QSlider>
#include <QString>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <string>
#include <vector>

#include "app/frame/book_view.h"
#include "app/frame/frame_commands.h"
#include "app/frame/main_frame.h"
#include "app/panel/left_form.h"
#include "app/platform/settings_store.h"
#include "tests/app/support/collection_fixture.h"
#include "tests/app/support/reader_harness.h"
#include "tests/support/temp_dir.h"

namespace quillwen::testing {

// Records: 1 經部, 2 論語, 3 學而 (pages 5-7), 4 爲政 (1-2), 5 孟子, 6 梁惠王 (3),
// 7 史部, 8 史記, 9 本紀 (1-2). 學而 6 says 子曰 four times in the cell that an
// even page's hits are marked in.
inline std::vector<FixtureCategory> CommandsCollection() {
  return {{u"經部",
           {{u"論語",
             {{u"學而",
               5,
               {FixturePage("學而 5", "學而時習之，不亦說乎。"),
                FixturePage("學而 6", "子曰學而時習之子曰不亦說乎子曰有朋子曰"),
                FixturePage("學而 7", "人不知而不慍。")}},
              {u"爲政",
               1,
               {FixturePage("爲政 1", "爲政以德。"), FixturePage("爲政 2", "譬如北辰。")}}}},
            {u"孟子", {{u"梁惠王", 3, {FixturePage("梁惠王 3", "孟子見梁惠王。")}}}}}},
          {u"史部",
           {{u"史記",
             {{u"本紀",
               1,
               {FixturePage("本紀 1", "五帝本紀。"), FixturePage("本紀 2", "夏本紀。")}}}}}}};
}

class FrameCommandsHarness : public ReaderHarness {
 protected:
  // Writes CommandsCollection into collection_ and MarkedCollection into
  // reading_; false with `error` set when one cannot be written.
  bool WriteCollections(std::string* error) {
    return WriteCollection(collection_.path(), CommandsCollection(), error) &&
           WriteCollection(reading_.path(), MarkedCollection(), error);
  }
  // Closes the reader; the next test starts on the page rows and the standard
  // text size, whatever one chose.
  void StopAndForgetChoices() {
    Stop();
    WriteSettingString(QString::fromLatin1(kResultViewSection),
                       QString::fromLatin1(kResultViewName), QString());
    WriteSettingString(QString::fromLatin1(kPageViewSection), QString::fromLatin1(kTextSizeName),
                       QString());
  }

  TempDir collection_;
  TempDir reading_;

  MainFrameCommands* Commands() { return Frame()->Commands(); }
  QSlider& Slider() { return Frame()->m_wndToolBar.m_wndSlider; }
  QString Label() { return Frame()->m_wndToolBar.m_wndPageLabel.text(); }
  QString Location() { return Frame()->m_pBookView->CurrentLocation(); }
  int SelectedRecord() {
    QTreeWidgetItem* item = Panel()->Tree()->currentItem();
    return item == nullptr ? 0 : item->data(0, kRecordRole).toInt();
  }
  // The page shown, then the last page of its volume.
  QString ExpectedLabel(int page) {
    return QStringLiteral("%1/%2").arg(page).arg(Model().Slider().maximum);
  }

  // The page file shown holds the stored page titled `title`.
  void VerifyShows(const char* title) {
    const QString file = QUrl(Location()).toLocalFile().section(QLatin1Char('#'), 0, 0);
    QFile page(file.isEmpty() ? Location() : file);
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(Location()));
    QVERIFY2(QString::fromUtf8(page.readAll()).contains(QString::fromUtf8(title)), title);
  }
  QList<int> AvailableOf(const QList<int>& ids) {
    Commands()->UpdateCommandUI();
    QList<int> available;
    for (int id : ids) {
      if (Commands()->IsAvailable(id)) available << id;
      // The greyed state agrees with the rule.
      if (Commands()->Action(id)->isEnabled() != Commands()->IsAvailable(id)) available << -id;
    }
    return available;
  }
};

}  // namespace quillwen::testing
