/*
 * Checks CSearchTab on a panel of its own, over a LeftFormModel whose folders, listing file and
 * message sink all belong to the test. The tab keeps its controls in a map keyed by layout ids.
 * ReadRequest and ReadSimilarRequest read a search back from those controls, ApplyHistoryEntry and
 * SetKeywords write into them, and clicks come out as signals. The chosen view and the near
 * distance are remembered in QSettings, which init points at a fresh folder for every test.
 */
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <memory>

#include "app/panel/html_ctrl.h"
#include "app/panel/search_tab.h"
#include "app/platform/qt_text.h"
#include "app/platform/settings_store.h"
#include "app/platform/tooltip_button.h"
#include "core/panel_model/panel_layout.h"
#include "tests/support/temp_dir.h"

// These declarations let the three types be data-table columns and be read out of the spies'
// QVariants with value<>.
Q_DECLARE_METATYPE(quillwen::SearchHistoryEntry)
Q_DECLARE_METATYPE(quillwen::ResultView)
Q_DECLARE_METATYPE(quillwen::SearchTarget)

namespace {

using quillwen::ResultView;
using quillwen::SearchHistoryEntry;
using quillwen::SearchMethod;
using quillwen::SearchTarget;
using quillwen::testing::RecordingMessageSink;
using quillwen::testing::TempDir;

}  // namespace

// The tab alone, on a panel of its own over a model without a collection: its
// controls, what it reads from them and what it says the user chose.
class SearchTabTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The tab remembers the view and the near distance: never in the user's store.
    settings_ = std::make_unique<TempDir>();
    // A new folder per test means a view or distance stored by one test is never restored by the
    // next.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ToQString(settings_->path()));
    // data_ and temp_ last the whole run, and only the settings folder is remade per test. The
    // listing file path lies inside temp_.
    quillwen::LeftFormModel::Environment environment;
    environment.dataFolder = data_.path();
    environment.messages = &messages_;
    environment.tempParent = temp_.path();
    environment.listingPath = temp_ / "mvr.txt";
    model_ = std::make_unique<quillwen::LeftFormModel>(environment);
    panel_ = std::make_unique<QWidget>();
    // The tab is built over *model_, and LoadQueryPage fills the query page before any test reads
    // its fields.
    tab_ = new CSearchTab(panel_.get(), *model_);
    tab_->LoadQueryPage(panel_.get());
  }
  // The panel goes first, then the model the tab was built over, and the settings folder last.
  void cleanup() {
    panel_.reset();
    model_.reset();
    settings_.reset();
  }

  void controlsLiveOnThePanelAndStartAsTheModelsFields() {
    for (const auto& [id, control] : tab_->Controls()) {
      QCOMPARE(control->parentWidget(), panel_.get());
      QVERIFY(control->isHidden());
    }
    QVERIFY(tab_->Controls().contains(quillwen::kResultList));
    // The result list is among the tab's controls, but the tab control is not.
    QVERIFY(!tab_->Controls().contains(quillwen::kTabControl));
    const quillwen::SearchRequest request = tab_->ReadRequest();
    QCOMPARE(request.method, model_->Method());
    QCOMPARE(request.target, model_->Target());
    QCOMPARE(request.variants, model_->Variants());
    QCOMPARE(request.nearDistance, model_->NearDistance());
    // With nothing typed, the keywords are present and empty rather than absent.
    QCOMPARE(request.keywords, std::optional<std::u16string>(u""));
    // The distance counts for a near search alone.
    QCOMPARE(qobject_cast<QSpinBox*>(tab_->Controls().at(quillwen::kNearDistance))->isEnabled(),
             model_->Method() == SearchMethod::kNear);
  }

  void aHistoryEntrySetsTheControlsTheRequestIsReadFrom_data() {
    QTest::addColumn<SearchHistoryEntry>("entry");
    // The fields are keywords, method, target, variants and near distance. The near row uses 42 so
    // the distance is seen to move from the default of 10.
    QTest::newRow("and, full text")
        << SearchHistoryEntry{u"不亦", SearchMethod::kAnd, SearchTarget::kFullText, true, 10};
    QTest::newRow("or, main text, no variants")
        << SearchHistoryEntry{u"學 習", SearchMethod::kOr, SearchTarget::kMainText, false, 10};
    QTest::newRow("near, annotations")
        << SearchHistoryEntry{u"子 曰", SearchMethod::kNear, SearchTarget::kAnnotations, true, 42};
  }
  void aHistoryEntrySetsTheControlsTheRequestIsReadFrom() {
    QFETCH(SearchHistoryEntry, entry);
    tab_->ApplyHistoryEntry(entry);
    const quillwen::SearchRequest request = tab_->ReadRequest();
    QCOMPARE(request.keywords, std::optional<std::u16string>(entry.keywords));
    QCOMPARE(request.method, entry.method);
    QCOMPARE(request.target, entry.target);
    QCOMPARE(request.variants, entry.variants);
    QCOMPARE(request.nearDistance, entry.nearDistance);
    QCOMPARE(qobject_cast<QSpinBox*>(tab_->Controls().at(quillwen::kNearDistance))->isEnabled(),
             entry.method == SearchMethod::kNear);
    // A similar-passage search takes the same target and variant option.
    const quillwen::SimilarSearchRequest similar = tab_->ReadSimilarRequest(QStringLiteral("學而"));
    QCOMPARE(similar.selection, std::u16string(u"學而"));
    QCOMPARE(similar.target, entry.target);
    QCOMPARE(similar.variants, entry.variants);
  }

  void theControlsSayWhatTheUserChose() {
    QSignalSpy steps(tab_, &CSearchTab::listPageStepped);
    tab_->PreviousButton()->click();
    tab_->NextButton()->click();
    QCOMPARE(steps.size(), 2);
    // The spy records the steps in click order: -1 for Previous, then +1 for Next.
    QCOMPARE(steps.at(0).at(0).toInt(), -1);
    QCOMPARE(steps.at(1).at(0).toInt(), +1);

    QSignalSpy whole(tab_, &CSearchTab::wholeCollectionRequested);
    qobject_cast<QPushButton*>(tab_->Controls().at(quillwen::kWholeCollectionButton))->click();
    QCOMPARE(whole.size(), 1);

    QSignalSpy search(tab_, &CSearchTab::searchRequested);
    tab_->SearchButton()->click();
    QCOMPARE(search.size(), 1);

    QSignalSpy targets(tab_, &CSearchTab::targetChosen);
    qobject_cast<QAbstractButton*>(tab_->Controls().at(quillwen::kTargetAnnotations))->click();
    QCOMPARE(targets.size(), 1);
    QCOMPARE(targets.at(0).at(0).value<SearchTarget>(), SearchTarget::kAnnotations);

    QSignalSpy views(tab_, &CSearchTab::viewChosen);
    qobject_cast<QAbstractButton*>(tab_->Controls().at(quillwen::kViewHits))->click();
    QCOMPARE(views.size(), 1);
    QCOMPARE(views.at(0).at(0).value<ResultView>(), ResultView::kHits);
  }

  void aChosenViewIsCheckedAndRememberedForTheNextRun_data() {
    QTest::addColumn<ResultView>("view");
    QTest::addColumn<int>("radio");
    QTest::newRow("hits") << ResultView::kHits << int{quillwen::kViewHits};
    QTest::newRow("distribution") << ResultView::kDistribution << int{quillwen::kViewDistribution};
    QTest::newRow("pages") << ResultView::kPages << int{quillwen::kViewPages};
  }
  void aChosenViewIsCheckedAndRememberedForTheNextRun() {
    QFETCH(ResultView, view);
    QFETCH(int, radio);
    // Another view first, so that the choice is seen to change both.
    const ResultView other = view == ResultView::kHits ? ResultView::kPages : ResultView::kHits;
    tab_->ChooseView(other);
    QCOMPARE(CSearchTab::RememberedView(), other);
    tab_->ChooseView(view);
    QCOMPARE(CSearchTab::RememberedView(), view);
    // The radio for the chosen view is checked as well as stored.
    QVERIFY(qobject_cast<QAbstractButton*>(tab_->Controls().at(radio))->isChecked());
  }

  void aRememberedNearDistanceOutsideItsRangeKeepsTheDefault_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("in range") << QStringLiteral("25") << 25;
    QTest::newRow("the largest") << QStringLiteral("300") << 300;
    // 300 is the largest value kept. 301 and 0 fall back to 10, as does text that is not a number.
    QTest::newRow("too large") << QStringLiteral("301") << 10;
    QTest::newRow("zero") << QStringLiteral("0") << 10;
    QTest::newRow("no number") << QStringLiteral("far") << 10;
  }
  void aRememberedNearDistanceOutsideItsRangeKeepsTheDefault() {
    QFETCH(QString, stored);
    QFETCH(int, expected);
    QVERIFY(WriteSettingString(QString::fromLatin1(kResultViewSection),
                               QString::fromLatin1(kNearDistanceName), stored));
    tab_->RestoreNearDistance();
    QCOMPARE(qobject_cast<QSpinBox*>(tab_->Controls().at(quillwen::kNearDistance))->value(),
             expected);
    // Restoring is no choice of the user's: the store keeps what it held.
    QCOMPARE(ReadSettingString(QString::fromLatin1(kResultViewSection),
                               QString::fromLatin1(kNearDistanceName)),
             stored);
  }

  void keywordsGoIntoTheLastFieldOfTheQueryPage() {
    // SetKeywords reports whether it found a field to fill.
    QVERIFY(tab_->SetKeywords(QStringLiteral("之")));
    const QList<QLineEdit*> fields = tab_->QueryPage()->Fields();
    QVERIFY(!fields.isEmpty());
    QCOMPARE(fields.back()->text(), QStringLiteral("之"));
    QCOMPARE(tab_->ReadRequest().keywords, std::optional<std::u16string>(u"之"));
    // InQueryPage tells the query page's own widgets apart from the tab's other controls, such as
    // the search button.
    QVERIFY(tab_->InQueryPage(fields.back()));
    QVERIFY(!tab_->InQueryPage(tab_->SearchButton()));
    // A page without fields has nowhere to put them.
    tab_->QueryPage()->LoadHtml(QStringLiteral("<html><body>no form</body></html>"));
    QVERIFY(!tab_->SetKeywords(QStringLiteral("之")));
  }

 private:
  // Only the settings folder is held by pointer, so init can make a new one per test. tab_ is
  // never deleted directly by this class.
  std::unique_ptr<TempDir> settings_;
  TempDir data_;
  TempDir temp_;
  RecordingMessageSink messages_;
  std::unique_ptr<quillwen::LeftFormModel> model_;
  std::unique_ptr<QWidget> panel_;
  CSearchTab* tab_ = nullptr;
};

QTEST_MAIN(SearchTabTest)
#include "search_tab_controls_test.moc"
