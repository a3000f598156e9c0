// The result list on its own: what the window shows of it after its rows are
// replaced, whenever the window happens to paint.

#include "app/panel/sort_list_ctrl.h"

#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

namespace {

using quillwen::HitRow;
using quillwen::SearchNodeTag;

// 60 rows of `volume`, more than the list shows at once, with page numbers
// from `firstPage` on: their width decides the 頁 column's.
std::vector<SearchNodeTag> PageRows(const std::u16string& volume, int firstPage) {
  std::vector<SearchNodeTag> rows;
  for (int i = 0; i < 60; ++i) {
    SearchNodeTag row;
    row.category = u"全唐詩";
    row.book = u"卷一至卷十";
    row.volume = volume;
    row.page = i;
    row.volumePage = firstPage + i;
    row.count = 1 + i % 3;
    rows.push_back(row);
  }
  return rows;
}

std::vector<HitRow> HitRows(const std::vector<SearchNodeTag>& pages, const std::u16string& hit) {
  std::vector<HitRow> rows;
  for (const SearchNodeTag& page : pages) {
    HitRow row;
    row.pageRow = std::make_shared<const SearchNodeTag>(page);
    row.left = u"天地玄黃";
    row.hit = hit;
    row.right = u"宇宙洪荒";
    row.anchor = 0;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

class SortListCtrlTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CSortListCtrl> list_;

  // What was last put on the screen for `widget`, and what it draws when asked
  // afresh: they differ where an update of the widget went missing.
  static QImage OnScreen(QWidget* widget) {
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  static QImage Drawn(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // Lets every timer and update run, and the window paint what is left.
  static void Settle() { QTest::qWait(60); }

 private slots:
  void init() {
    list_ = std::make_unique<CSortListCtrl>();
    list_->resize(480, 360);
    list_->show();
    QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
  }
  void cleanup() { list_.reset(); }

  // A window may paint before the list has laid its new rows out (a long
  // search leaves the paint first in the queue): the header then sizes its
  // columns in that paint, and the list must still show every new row, not
  // only the row that was selected.
  void replacedRowsAreShownWhateverPaintsFirst_data() {
    QTest::addColumn<int>("view");  // 0 page rows, 1 hit rows, 2 cleared
    QTest::newRow("page rows") << 0;
    QTest::newRow("hit rows") << 1;
    QTest::newRow("no rows") << 2;
  }
  void replacedRowsAreShownWhateverPaintsFirst() {
    QFETCH(int, view);
    const std::vector<SearchNodeTag> before = PageRows(u"卷三 李白—王建", 52);
    const std::vector<SearchNodeTag> after = PageRows(u"九辯", 3);
    const std::vector<HitRow> hitsBefore = HitRows(before, u"明光月");
    const std::vector<HitRow> hitsAfter = HitRows(after, u"明月");
    if (view == 1)
      list_->ShowHitRows(hitsBefore);
    else
      list_->ShowRows(before);
    Settle();
    list_->setCurrentItem(list_->topLevelItem(0));
    Settle();
    QCOMPARE(OnScreen(list_->viewport()), Drawn(list_->viewport()));

    if (view == 0) list_->ShowRows(after);
    if (view == 1) list_->ShowHitRows(hitsAfter);
    if (view == 2) list_->ClearRows();
    // The window paints now, before any timer of the list has run.
    list_->header()->viewport()->repaint();
    Settle();
    QCOMPARE(list_->topLevelItemCount(), view == 2 ? 0 : 60);
    QCOMPARE(OnScreen(list_->viewport()), Drawn(list_->viewport()));
  }
};

QTEST_MAIN(SortListCtrlTest)
#include "sort_list_ctrl_test.moc"
