#pragma once

// The reader on the search tab's collections: MarkedCollection, and 100, 101
// and 250 pages that each hold "之" once; with what the tab's tests read of it.

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <memory>
#include <string>

#include "app/frame/book_app.h"
#include "app/frame/book_view.h"
#include "app/frame/command_table.h"
#include "app/frame/frame_commands.h"
#include "app/panel/html_ctrl.h"
#include "app/panel/left_form.h"
#include "app/panel/sort_list_ctrl.h"
#include "app/platform/qt_text.h"
#include "app/platform/tooltip_button.h"
#include "core/panel_model/panel_layout.h"
#include "tests/app/support/collection_fixture.h"
#include "tests/app/support/reader_harness.h"
#include "tests/support/temp_dir.h"

namespace quillwen::testing {

// MarkedCollection: 經部 (1) → 論語 (2) → 學而 (3, pages 5 to 7) and 爲政 (4,
// pages 1 and 2); 孟子 (5) → 梁惠王 (6, page 3). "不亦" stands on 學而 5 and 7
// (twice on 7) and 爲政 2; "之" on 學而 5 and 梁惠王 3.
struct RowText {
  QString category, book, volume, page, places;
  bool operator==(const RowText&) const = default;
};

class SearchTabHarness : public ReaderHarness {
 protected:
  // Writes the four collections; false with `error` set when one cannot be.
  bool WriteCollections(std::string* error) {
    return WriteCollection(order_.path(), MarkedCollection(), error) &&
           WriteCollection(rows100_.path(), PagesWithCharacter(100), error) &&
           WriteCollection(rows101_.path(), PagesWithCharacter(101), error) &&
           WriteCollection(rows250_.path(), PagesWithCharacter(250), error);
  }

  TempDir order_;
  TempDir rows100_;
  TempDir rows101_;
  TempDir rows250_;

  template <typename T>
  T* ControlAs(int id) {
    return qobject_cast<T*>(Panel()->Control(id));
  }

  bool StartOnSearchTab(const std::filesystem::path& data) {
    if (!Start(data)) return false;
    Panel()->Tabs()->setCurrentIndex(1);
    return true;
  }
  QList<RowText> Rows() {
    QList<RowText> rows;
    QTreeWidget* list = Panel()->ResultList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = list->topLevelItem(i);
      rows.append({item->text(0), item->text(1), item->text(2), item->text(3), item->text(4)});
    }
    return rows;
  }
  bool PagingRowVisible() {
    const bool previous = Panel()->PreviousButton()->isVisible();
    const bool next = Panel()->NextButton()->isVisible();
    const bool edit = Panel()->PageEdit()->isVisible();
    const bool count = Panel()->PageCountLabel()->isVisible();
    if (previous != next || next != edit || edit != count) qWarning("paging row partly shown");
    return previous && next && edit && count;
  }
  void EditPage(const QString& text) {
    QLineEdit* edit = Panel()->PageEdit();
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
};

}  // namespace quillwen::testing
