/*
 * Builds the search tab's controls as hidden children of the panel, keyed by dialog id in
 * m_controls, for the panel's layout to place and show, and sets their first states from the
 * model. A user's clicks become signals (search, target, view, whole collection, list paging, row
 * choices, distribution narrowing and order) that the panel routes. ReadRequest and
 * ReadSimilarRequest gather the controls into requests, and the Show methods paint what the model
 * answers. The near distance and the result view are kept in the settings store; the keyword
 * history lives in CSearchHistoryPopup, and a chosen entry sets the controls back as they were.
 */
#include "app/panel/search_tab.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

#include "app/panel/distribution_view.h"
#include "app/panel/html_ctrl.h"
#include "app/panel/search_history_popup.h"
#include "app/panel/sort_list_ctrl.h"
#include "app/platform/program_resources.h"
#include "app/platform/qt_text.h"
#include "app/platform/settings_store.h"
#include "app/platform/tooltip_button.h"
#include "core/panel_model/panel_layout.h"
#include "core/panel_model/range_summary.h"

namespace {

inline constexpr char kPreviousPageStrip[] = ":/page_previous.png";
inline constexpr char kNextPageStrip[] = ":/page_next.png";

// True for the widget itself or any widget inside it; an object that is not a widget counts only
// when it is the widget itself.
bool Within(const QObject* object, const QWidget* widget) {
  return object == widget ||
         (object->isWidgetType() && widget->isAncestorOf(static_cast<const QWidget*>(object)));
}

}  // namespace

CSearchTab::CSearchTab(QWidget* panel, const quillwen::LeftFormModel& model) : QObject(panel) {
  EnsureProgramResources();
  using namespace quillwen;
  auto group = [panel](const char16_t* text) {
    auto* box = new QGroupBox(ToQString(text), panel);
    box->hide();
    return box;
  };
  // Group boxes first: everything created after them stacks above their frames.
  m_controls[kMethodGroup] = group(u"検索方法：");
  m_controls[kTargetGroup] = group(u"検索対象：");
  m_controls[kRangeGroup] = group(u"検索範囲：");

  m_wndPrompt = new QLabel(panel);
  m_wndInput = new CHtmlCtrl(panel);
  m_wndSearch = new QPushButton(panel);
  auto* separator = new QFrame(panel);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  m_wndVariants = new QCheckBox(QStringLiteral("簡繁・中日等の異体字の関連"), panel);

  m_methodGroup = new QButtonGroup(this);
  auto* methodAnd = new QRadioButton(QStringLiteral("and"), panel);
  auto* methodOr = new QRadioButton(QStringLiteral("or"), panel);
  // Each radio's id is its enum value, so checkedId() casts straight back to the enum in
  // ReadRequest, and the model's value picks the radio to check.
  m_methodGroup->addButton(methodAnd, static_cast<int>(SearchMethod::kAnd));
  m_methodGroup->addButton(methodOr, static_cast<int>(SearchMethod::kOr));
  auto* methodNear = new QRadioButton(ToQString(kMethodNearText), panel);
  m_methodGroup->addButton(methodNear, static_cast<int>(SearchMethod::kNear));
  // The first value comes from the model; RestoreNearDistance may later replace it with the stored
  // one.
  m_wndNearDistance = new QSpinBox(panel);
  m_wndNearDistance->setRange(static_cast<int>(kMinNearDistance),
                              static_cast<int>(kMaxNearDistance));
  m_wndNearDistance->setSuffix(ToQString(kNearDistanceSuffix));
  m_wndNearDistance->setValue(static_cast<int>(model.NearDistance()));
  m_wndNearDistance->setToolTip(QStringLiteral("近接：語と語の間に入ってよい字数"));
  m_wndNearDistance->setAccessibleName(QStringLiteral("近接の字数"));

  m_targetGroup = new QButtonGroup(this);
  auto* fullText = new QRadioButton(QStringLiteral("全文"), panel);
  auto* mainText = new QRadioButton(QStringLiteral("正文"), panel);
  auto* annotations = new QRadioButton(QStringLiteral("注釈"), panel);
  m_targetGroup->addButton(fullText, static_cast<int>(SearchTarget::kFullText));
  m_targetGroup->addButton(mainText, static_cast<int>(SearchTarget::kMainText));
  m_targetGroup->addButton(annotations, static_cast<int>(SearchTarget::kAnnotations));
  m_wndWhole = new QPushButton(ToQString(kWholeCollectionButtonText), panel);

  m_wndSummary = new QLabel(ToQString(model.Summary()), panel);
  // A note after the counts (the range, the characters a search left out) is
  // read whole in a narrow panel: the rows below make room for its lines.
  m_wndSummary->setWordWrap(true);
  m_wndSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_wndSearchWhole = new QPushButton(ToQString(kSearchWholeCollectionText), panel);
  m_viewGroup = new QButtonGroup(this);
  auto* viewPages = new QRadioButton(ToQString(kViewPagesText), panel);
  auto* viewHits = new QRadioButton(ToQString(kViewHitsText), panel);
  m_viewGroup->addButton(viewPages, static_cast<int>(ResultView::kPages));
  auto* viewDistribution = new QRadioButton(ToQString(kViewDistributionText), panel);
  m_viewGroup->addButton(viewHits, static_cast<int>(ResultView::kHits));
  m_viewGroup->addButton(viewDistribution, static_cast<int>(ResultView::kDistribution));
  m_wndList = new CSortListCtrl(panel);
  m_wndDistribution = new DistributionView(panel);

  m_wndPrevious = new CToolTipResourceButton(panel);
  m_wndNext = new CToolTipResourceButton(panel);
  m_wndPrevious->LoadStrip(QString::fromLatin1(kPreviousPageStrip));
  m_wndNext->LoadStrip(QString::fromLatin1(kNextPageStrip));
  m_wndPrevious->SetToolTipText(QStringLiteral("Previous Page"), true);
  m_wndNext->SetToolTipText(QStringLiteral("Next Page"), true);
  m_wndPageEdit = new QLineEdit(panel);
  m_wndPageEdit->setAlignment(Qt::AlignCenter);
  // Only digits can be typed, and an empty text is accepted too, since the pattern allows none.
  m_wndPageEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_wndPageEdit));
  m_wndPageCount = new QLabel(panel);
  auto* unusedEdit = new QLineEdit(panel);

  // Together with the three groups set above, this map is how the panel's layout finds each
  // control by its dialog id.
  m_controls.insert({{kPromptLabel, m_wndPrompt},
                     {kQueryInputPage, m_wndInput},
                     {kSearchButton, m_wndSearch},
                     {kSeparatorLine, separator},
                     {kVariantCheckBox, m_wndVariants},
                     {kMethodAnd, methodAnd},
                     {kMethodOr, methodOr},
                     {kMethodNear, methodNear},
                     {kNearDistance, m_wndNearDistance},
                     {kTargetFullText, fullText},
                     {kTargetMainText, mainText},
                     {kTargetAnnotations, annotations},
                     {kWholeCollectionButton, m_wndWhole},
                     {kSummaryLabel, m_wndSummary},
                     {kSearchWholeButton, m_wndSearchWhole},
                     {kViewPages, viewPages},
                     {kViewHits, viewHits},
                     {kViewDistribution, viewDistribution},
                     {kResultList, m_wndList},
                     {kDistributionView, m_wndDistribution},
                     {kPreviousListPage, m_wndPrevious},
                     {kNextListPage, m_wndNext},
                     {kListPageEdit, m_wndPageEdit},
                     {kListPageCount, m_wndPageCount},
                     {kUnusedEdit, unusedEdit}});
  // The panel's layout shows the controls of the tab in front.
  for (const auto& [id, control] : m_controls) control->hide();

  // The model's method, target and view must each be one of the ids added above, since the button
  // found is used without a null check.
  m_methodGroup->button(static_cast<int>(model.Method()))->setChecked(true);
  m_targetGroup->button(static_cast<int>(model.Target()))->setChecked(true);
  m_wndVariants->setChecked(model.Variants());
  m_viewGroup->button(static_cast<int>(model.View()))->setChecked(true);
  // The distance counts for a near search alone.
  m_wndNearDistance->setEnabled(model.Method() == SearchMethod::kNear);
  // idToggled fires both when the near radio is checked and when it loses the check, so the spin
  // box is enabled exactly while near is chosen, and this also holds when ApplyHistoryEntry checks
  // a radio.
  connect(m_methodGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (id == static_cast<int>(SearchMethod::kNear)) m_wndNearDistance->setEnabled(checked);
  });
  // Every change is written at once, including the one ApplyHistoryEntry makes;
  // RestoreNearDistance blocks this signal because it only reads back the stored value.
  connect(m_wndNearDistance, &QSpinBox::valueChanged, this, [](int distance) {
    WriteSettingString(QString::fromLatin1(kResultViewSection),
                       QString::fromLatin1(kNearDistanceName), QString::number(distance));
  });
  // The popup is the tab's child; an entry chosen from it resets the controls through
  // ApplyHistoryEntry.
  m_wndHistory = new CSearchHistoryPopup(
      this, [this](const SearchHistoryEntry& entry) { ApplyHistoryEntry(entry); });

  connect(m_wndSearch, &QPushButton::clicked, this, &CSearchTab::searchRequested);
  // idClicked fires for a user's click only, not for setChecked, so checking a radio from the
  // model or the history emits no choice.
  connect(m_targetGroup, &QButtonGroup::idClicked, this,
          [this](int target) { emit targetChosen(static_cast<SearchTarget>(target)); });
  connect(m_viewGroup, &QButtonGroup::idClicked, this,
          [this](int view) { emit viewChosen(static_cast<ResultView>(view)); });
  connect(m_wndWhole, &QPushButton::clicked, this, &CSearchTab::wholeCollectionRequested);
  connect(m_wndSearchWhole, &QPushButton::clicked, this, &CSearchTab::wholeSearchRequested);
  connect(m_wndPrevious, &QPushButton::clicked, this, [this] { emit listPageStepped(-1); });
  connect(m_wndNext, &QPushButton::clicked, this, [this] { emit listPageStepped(+1); });
  connect(m_wndList, &CSortListCtrl::resultSelected, this, &CSearchTab::pageRowChosen);
  connect(m_wndList, &CSortListCtrl::hitSelected, this, &CSearchTab::hitRowChosen);
  connect(m_wndList, &CSortListCtrl::similarSelected, this, &CSearchTab::similarRowChosen);
  connect(m_wndList, &CSortListCtrl::pageOrderChosen, this, &CSearchTab::pageOrderChosen);
  connect(m_wndList, &CSortListCtrl::hitOrderChosen, this, &CSearchTab::hitOrderChosen);
  connect(m_wndDistribution, &DistributionView::nodeChosen, this, &CSearchTab::narrowingChosen);
  connect(m_wndDistribution, &DistributionView::widenChosen, this, &CSearchTab::widenChosen);
  connect(m_wndDistribution, &DistributionView::orderChosen, this,
          &CSearchTab::distributionOrderChosen);
}

bool CSearchTab::InQueryPage(const QObject* object) const { return Within(object, m_wndInput); }

bool CSearchTab::InDistribution(const QObject* object) const {
  return Within(object, m_wndDistribution);
}

void CSearchTab::LoadQueryPage(QWidget* previous) {
  m_wndInput->LoadFromResource(QString::fromLatin1(kQueryPageResource));
  const QList<QLineEdit*> fields = m_wndInput->Fields();
  // The history opens under the last field, the same one SetKeywords writes; a page without fields
  // leaves it unattached, and Open then does nothing.
  if (!fields.isEmpty()) m_wndHistory->Attach(fields.back());
  // Fields made from the query page join the focus chain last; Tab from the
  // tabs must reach the keywords before the search button, where the page stands.
  for (QLineEdit* field : fields) {
    QWidget::setTabOrder(previous, field);
    previous = field;
  }
}

// A missing, non-numeric or out-of-range stored value is ignored, and the current distance stays.
void CSearchTab::RestoreNearDistance() {
  bool isNumber = false;
  const int distance = ReadSettingString(QString::fromLatin1(kResultViewSection),
                                         QString::fromLatin1(kNearDistanceName))
                           .toInt(&isNumber);
  if (isNumber && distance >= m_wndNearDistance->minimum() &&
      distance <= m_wndNearDistance->maximum()) {
    // Read back, the value needs no writing again.
    const QSignalBlocker quiet(m_wndNearDistance);
    m_wndNearDistance->setValue(distance);
  }
}

// Any text other than the two stored names, including a missing setting, means page rows.
quillwen::ResultView CSearchTab::RememberedView() {
  const QString view = ReadSettingString(QString::fromLatin1(kResultViewSection),
                                         QString::fromLatin1(kResultViewName));
  if (view == QLatin1String(kResultViewHits)) return quillwen::ResultView::kHits;
  if (view == QLatin1String(kResultViewDistribution)) return quillwen::ResultView::kDistribution;
  return quillwen::ResultView::kPages;
}

void CSearchTab::CheckView(quillwen::ResultView view) {
  // A view with no radio in the group checks nothing.
  if (QAbstractButton* radio = m_viewGroup->button(static_cast<int>(view))) radio->setChecked(true);
}

void CSearchTab::ChooseView(quillwen::ResultView view) {
  CheckView(view);
  // A store that cannot be written only forgets the choice for the next run.
  WriteSettingString(
      QString::fromLatin1(kResultViewSection), QString::fromLatin1(kResultViewName),
      QString::fromLatin1(view == quillwen::ResultView::kHits           ? kResultViewHits
                          : view == quillwen::ResultView::kDistribution ? kResultViewDistribution
                                                                        : kResultViewPages));
}

quillwen::SearchRequest CSearchTab::ReadRequest() const {
  quillwen::SearchRequest request;
  request.method = static_cast<quillwen::SearchMethod>(m_methodGroup->checkedId());
  request.nearDistance = static_cast<uint32_t>(m_wndNearDistance->value());
  request.target = static_cast<quillwen::SearchTarget>(m_targetGroup->checkedId());
  request.variants = m_wndVariants->isChecked();
  // The last input element of the page gives the keywords; without a document
  // or an input element they are empty.
  request.keywords.emplace();
  // The keywords start as an empty string and each input element overwrites them, so the last one
  // wins. An input element with no value makes the keywords absent and ends the scan. For example,
  // inputs "a" then "b" give "b", while "a" followed by an input with no value gives no keywords.
  if (m_wndInput->HasDocument()) {
    for (const DocumentElement& element : m_wndInput->DocumentElements()) {
      if (!element.isInput) continue;
      if (!element.value) {
        request.keywords.reset();
        break;
      }
      *request.keywords = element.value->toStdU16String();
    }
  }
  return request;
}

// A similar search reads only the target and the variant option; the method and the distance play
// no part in it.
quillwen::SimilarSearchRequest CSearchTab::ReadSimilarRequest(const QString& selection) const {
  quillwen::SimilarSearchRequest request;
  request.selection = selection.toStdU16String();
  request.target = static_cast<quillwen::SearchTarget>(m_targetGroup->checkedId());
  request.variants = m_wndVariants->isChecked();
  return request;
}

void CSearchTab::AddToHistory(const quillwen::SearchRequest& request) {
  // A request with no keywords leaves the history unchanged.
  if (!request.keywords) return;
  m_wndHistory->Add(
      {*request.keywords, request.method, request.target, request.variants, request.nearDistance});
}

// Checking the method radio sets the distance's enabled state through idToggled, and setValue
// stores the distance through valueChanged. The keywords are dropped when the page has no field.
void CSearchTab::ApplyHistoryEntry(const quillwen::SearchHistoryEntry& entry) {
  m_methodGroup->button(static_cast<int>(entry.method))->setChecked(true);
  m_wndNearDistance->setValue(static_cast<int>(entry.nearDistance));
  m_targetGroup->button(static_cast<int>(entry.target))->setChecked(true);
  m_wndVariants->setChecked(entry.variants);
  SetKeywords(ToQString(entry.keywords));
}

// It writes the last field, matching the one the history attaches to in LoadQueryPage; it returns
// false when the page has none.
bool CSearchTab::SetKeywords(const QString& keywords) {
  const QList<QLineEdit*> fields = m_wndInput->Fields();
  if (fields.isEmpty()) return false;
  fields.back()->setText(keywords);
  return true;
}

void CSearchTab::ShowSummary(const std::u16string& summary) {
  // The list's rows are cleared too, so showing a summary alone leaves the list empty.
  m_wndList->ClearRows();
  m_wndSummary->clear();
  m_wndSummary->setText(ToQString(summary));
  m_wndSummary->setToolTip(ToQString(summary));
}

int CSearchTab::SummaryHeight(int width) const {
  // One line keeps the row it has always had; wrapped, every line is shown.
  constexpr int kUnbounded = 1 << 20;
  // The height at an unbounded width is that of one line. For example, a summary that wraps onto
  // three lines at `width` gets its three-line height, at least kSummaryLineHeight, while one that
  // fits on one line keeps kSummaryLineHeight.
  const int oneLine = m_wndSummary->heightForWidth(kUnbounded);
  const int needed = m_wndSummary->heightForWidth(std::max(1, width));
  return needed > oneLine ? std::max(needed, quillwen::kSummaryLineHeight)
                          : quillwen::kSummaryLineHeight;
}

void CSearchTab::ShowPager(bool visible) {
  // The four pager controls are always shown or hidden together.
  for (QWidget* control :
       {static_cast<QWidget*>(m_wndPrevious), static_cast<QWidget*>(m_wndNext),
        static_cast<QWidget*>(m_wndPageEdit), static_cast<QWidget*>(m_wndPageCount)}) {
    control->setVisible(visible);
  }
}

void CSearchTab::UpdatePager(const quillwen::PagerState& pager) {
  m_wndPrevious->setEnabled(pager.previousEnabled);
  m_wndNext->setEnabled(pager.nextEnabled);
  // The edit stays enabled even when it is read-only; selectAll lets a typed number replace the
  // shown one.
  m_wndPageEdit->setEnabled(true);
  m_wndPageEdit->setText(ToQString(pager.editText));
  m_wndPageEdit->setReadOnly(pager.editReadOnly);
  m_wndPageEdit->selectAll();
  m_wndPageCount->setText(ToQString(pager.countLabel));
}

void CSearchTab::ShowResult(const quillwen::PanelUpdate& update, int narrowedRecord) {
  // Each part of the update is optional, and only the parts present are painted; the distribution
  // also gets the narrowed record.
  if (update.rows) m_wndList->ShowRows(*update.rows);
  if (update.hitRows) m_wndList->ShowHitRows(*update.hitRows);
  if (update.similarRows) {
    m_wndList->ShowSimilarRows(*update.similarRows);
    // None of the keyword search's views is shown: choosing one brings it back.
    m_viewGroup->setExclusive(false);
    if (QAbstractButton* checked = m_viewGroup->checkedButton()) checked->setChecked(false);
    m_viewGroup->setExclusive(true);
  }
  if (update.distribution) m_wndDistribution->Show(*update.distribution, narrowedRecord);
}

void CSearchTab::ShowOrder(quillwen::PageRowOrder pageOrder, quillwen::HitRowOrder hitOrder) {
  // Which kind of rows the list shows now decides whether the page order or the hit order is
  // indicated.
  if (m_wndList->ShowsHitRows())
    m_wndList->ShowHitOrder(hitOrder);
  else
    m_wndList->ShowPageOrder(pageOrder);
}
