// The page view's vertical reading: switching keeps the page, its hit, its
// text size and its find marks; the choice is remembered; the reader's keys
// work as in the horizontal page.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "app/frame/book_view.h"
#include "app/frame/page_find_bar.h"
#include "app/platform/qt_text.h"
#include "app/platform/settings_store.h"
#include "app/platform/vertical_browser_control.h"
#include "core/store/page_renderer.h"
#include "tests/support/temp_dir.h"

using quillwen::testing::TempDir;
using quillwen::testing::WriteFileBytes;

namespace {

// An even page: the text in the first cell, marked for `term`.
std::string ResultPage(const std::string& text, const std::string& term) {
  // The body text goes in the first TD and the margin cell 論語 學而 2 comes second; this is the even
  // layout, unlike the odd page in the page-number test, which puts the margin cell first.
  const std::string page = "<html><head><title>論語 學而 2</title></head><body><table><tr><TD>" +
                           text + "</TD><TD>論語<br>學而<br>2</TD></tr></table></body></html>";
  int anchors = 0;
  return quillwen::RenderCell(page, term, 0, quillwen::HitScopeFullText, anchors);
}

}  // namespace

class VerticalReadingTest : public QObject {
  Q_OBJECT

 private:
  // folder_ holds the pages each test writes. settingsFolder_ is where initTestCase points
  // QSettings, so the remembered text size and orientation stay out of the user's own settings.
  TempDir folder_;
  TempDir settingsFolder_;

  QString Write(const std::string& name, const std::string& bytes) {
    WriteFileBytes(folder_ / name, bytes);
    return ToQString(folder_ / name);
  }
  // The static_cast is only valid once the view is vertical. The first test checks the widget with
  // qobject_cast before anything relies on this.
  static VerticalPageArea* Area(CBookView& view) {
    return static_cast<VerticalPageArea*>(view.Browser().Widget());
  }

 private slots:
  void initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       ToQString(settingsFolder_.path()));
  }
  // Both remembered choices are blanked before each test. The first test zooms in and switches
  // orientation, and the key test counts its '+' step from kStandardTextSize.
  void init() {
    WriteSettingString(QLatin1String(kPageViewSection), QLatin1String(kTextSizeName), QString());
    WriteSettingString(QLatin1String(kPageViewSection), QLatin1String(kVerticalName), QString());
  }

  void switchingKeepsThePageItsHitSizeAndFindMarks() {
    CBookView view;
    view.resize(500, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(!view.IsVertical());
    const QString page = Write(
        "r.html", ResultPage("<p>學而時習之，不亦說乎。有朋自遠方來，不亦樂乎。</p>", "不亦"));
    view.Navigate(page + QStringLiteral("#0001"));
    view.ZoomIn();
    const int size = view.TextSize();
    view.OpenFindBar();
    view.FindBar()->Field()->setText(QStringLiteral("乎"));
    // 乎 stands twice in the paragraph, after 不亦說 and after 不亦樂. Finding the same count after the
    // switch shows the find marks were carried over.
    QCOMPARE(view.FindState().Count(), 2);

    view.SetVertical(true);
    QVERIFY(view.IsVertical());
    QVERIFY(qobject_cast<VerticalPageArea*>(view.Browser().Widget()) != nullptr);
    QVERIFY(view.Browser().Widget()->isVisible());
    QUrl expected = QUrl::fromLocalFile(page);
    expected.setFragment(QStringLiteral("0001"));
    QCOMPARE(view.CurrentLocation(), expected.toString());
    QCOMPARE(view.TextSize(), size);
    // Units count the paragraph's characters from 學 at 0. The first 不 is at 6, and the second,
    // after 有朋自遠方來，, is at 18. The #0001 fragment the view was sent to is expected to make the
    // second one the current hit.
    const auto& units = Area(view)->Document().units;
    QCOMPARE(units[18].mark, quillwen::vertical::HitMark::kCurrentHit);  // the second 不
    QCOMPARE(units[6].mark, quillwen::vertical::HitMark::kHit);
    QCOMPARE(view.FindState().Count(), 2);
    // Switching stores the choice at once as "1", and the view constructed next starts vertical
    // from it without being shown.
    QCOMPARE(ReadSettingString(QLatin1String(kPageViewSection), QLatin1String(kVerticalName)),
             QStringLiteral("1"));

    // The next view starts as this one was left; back to horizontal, and that
    // is remembered too.
    CBookView next;
    QVERIFY(next.IsVertical());
    view.SetVertical(false);
    QVERIFY(!view.IsVertical());
    QCOMPARE(view.CurrentLocation(), expected.toString());
    // A fresh view made after switching back starts horizontal, so turning vertical off is stored
    // as well.
    QVERIFY(!CBookView().IsVertical());
  }

  // The page view passes on which page it is sent to, to a vertical page made
  // before the source was set as well as to one made after.
  void theVerticalPageLearnsThePageNumberFromTheView() {
    const QString page = Write("odd.html",
                               "<html><head><title>t</title></head><body><table><tr>"
                               "<TD>論語<br>學而第一<br>三</TD><TD><p>學而</p></TD>"
                               "</tr></table></body></html>");
    // Both orders are tried. When the source is set after the switch, the second Navigate gives
    // the existing vertical page a load on which to ask.
    for (const bool sourceFirst : {true, false}) {
      CBookView view;
      view.resize(500, 300);
      view.show();
      QVERIFY(QTest::qWaitForWindowExposed(&view));
      int asked = 0;
      // The source counts its calls, so asked > 0 shows it was consulted. It answers 3, an odd
      // page, which matches the margin cell placed first.
      const auto source = [&asked]() -> std::optional<int> {
        ++asked;
        return 3;
      };
      if (sourceFirst) view.SetPageNumberSource(source);
      view.Navigate(page);
      view.SetVertical(true);
      if (!sourceFirst) {
        view.SetPageNumberSource(source);
        view.Navigate(page);
      }
      QVERIFY(asked > 0);
      // Ten units are asked for, but the body cell holds only 學而, so the margin cell's 論語 學而第一 三
      // must not be part of the text.
      QVERIFY(Area(view)->Document().Text(0, 10) == U"學而");
    }
  }

  void theReadersKeysWorkOnTheVerticalPage() {
    CBookView view;
    view.resize(400, 240);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.SetVertical(true);
    std::string text = "<p>";
    // Forty lines of nine characters are far wider than the 400 by 240 view, so the page scrolls
    // sideways and needs several page steps.
    for (int i = 0; i < 40; ++i) text += "學而時習之不亦說乎<br>";
    view.Navigate(Write("long.html", ResultPage(text + "</p>", "之")));
    VerticalPageArea* area = Area(view);
    area->setFocus();
    QSignalSpy readOn(&view, &CBookView::readOnRequested);
    QScrollBar* bar = area->horizontalScrollBar();
    QVERIFY(bar->maximum() > bar->pageStep());
    int steps = 0;
    // The cap of 100 stops the loop if PageDown ever stops moving. Each press must move the bar
    // right.
    while (!view.Browser().IsAtEnd() && steps < 100) {
      const int before = bar->value();
      QTest::keyClick(area, Qt::Key_PageDown);
      QVERIFY(bar->value() > before);
      ++steps;
    }
    QVERIFY(steps >= 2);
    QCOMPARE(readOn.size(), 0);
    // Only a PageDown at the very end asks the reader to read on; none of the earlier steps did.
    QTest::keyClick(area, Qt::Key_PageDown);
    QCOMPARE(readOn.size(), 1);
    QTest::keyClick(area, Qt::Key_Space, Qt::ShiftModifier);
    QVERIFY(bar->value() < bar->maximum());
    QTest::keyClick(area, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);

    // '+' sizes the text; Ctrl+A and Ctrl+C copy, as limited as ever.
    QTest::keyClick(area, '+');
    QCOMPARE(view.TextSize(), quillwen::StepTextSize(quillwen::kStandardTextSize, +1));
    QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY2(copied.startsWith(QStringLiteral("學而時習之不亦說乎")), qPrintable(copied));
    // The whole text is 40 lines of 9 characters plus a break, 400 in all. A shorter copy shows
    // that Ctrl+C keeps its limit on the vertical page.
    QVERIFY(copied.size() < 40 * 10);
  }
};

QTEST_MAIN(VerticalReadingTest)
#include "vertical_reading_test.moc"
