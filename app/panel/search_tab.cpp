// The search tab of the panel: its controls, the search command, and the
// earlier searches the keyword field offers.

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "app/panel/book_pictures.h"
#include "app/panel/contents_tree.h"
#include "app/panel/distribution_view.h"
#include "app/panel/html_ctrl.h"
#include "app/panel/left_form.h"
#include "app/panel/search_history_popup.h"
#include "app/panel/sort_list_ctrl.h"
#include "app/platform/program_resources.h"
#include "app/platform/qt_text.h"
#include "app/platform/settings_store.h"
#include "app/platform/tooltip_button.h"
#include "core/panel_model/panel_layout.h"

namespace {

inline constexpr char kPreviousPageStrip[] = ":/page_previous.png";
inline constexpr char kNextPageStrip[] = ":/page_next.png";

}  // namespace

void CLeftForm::CreateSearchTab() {
  EnsureProgramResources();
  using namespace quillwen;
  auto group = [this](const char16_t* text) {
    auto* box = new QGroupBox(ToQString(text), this);
    box->hide();
    return box;
  };
  // Group boxes first: everything created after them stacks above their frames.
  m_controls[kMethodGroup] = group(u"検索方法：");
  m_controls[kTargetGroup] = group(u"検索対象：");
  m_controls[kRangeGroup] = group(u"検索範囲：");

  m_wndPrompt = new QLabel(this);
  m_wndInput = new CHtmlCtrl(this);
  m_wndSearch = new QPushButton(this);
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  m_wndVariants = new QCheckBox(QStringLiteral("簡繁・中日等の異体字の関連"), this);

  m_methodGroup = new QButtonGroup(this);
  auto* methodAnd = new QRadioButton(QStringLiteral("and"), this);
  auto* methodOr = new QRadioButton(QStringLiteral("or"), this);
  m_methodGroup->addButton(methodAnd, static_cast<int>(SearchMethod::kAnd));
  m_methodGroup->addButton(methodOr, static_cast<int>(SearchMethod::kOr));
  auto* methodNear = new QRadioButton(ToQString(kMethodNearText), this);
  m_methodGroup->addButton(methodNear, static_cast<int>(SearchMethod::kNear));
  m_wndNearDistance = new QSpinBox(this);
  m_wndNearDistance->setRange(static_cast<int>(kMinNearDistance),
                              static_cast<int>(kMaxNearDistance));
  m_wndNearDistance->setSuffix(ToQString(kNearDistanceSuffix));
  m_wndNearDistance->setValue(static_cast<int>(m_model->NearDistance()));
  m_wndNearDistance->setToolTip(QStringLiteral("近接：語と語の間に入ってよい字数"));
  m_wndNearDistance->setAccessibleName(QStringLiteral("近接の字数"));

  m_targetGroup = new QButtonGroup(this);
  auto* fullText = new QRadioButton(QStringLiteral("全文"), this);
  auto* mainText = new QRadioButton(QStringLiteral("正文"), this);
  auto* annotations = new QRadioButton(QStringLiteral("注釈"), this);
  m_targetGroup->addButton(fullText, static_cast<int>(SearchTarget::kFullText));
  m_targetGroup->addButton(mainText, static_cast<int>(SearchTarget::kMainText));
  m_targetGroup->addButton(annotations, static_cast<int>(SearchTarget::kAnnotations));
  m_wndWhole = new QPushButton(ToQString(kWholeCollectionButtonText), this);

  m_wndSummary = new QLabel(ToQString(m_model->Summary()), this);
  m_viewGroup = new QButtonGroup(this);
  auto* viewPages = new QRadioButton(ToQString(kViewPagesText), this);
  auto* viewHits = new QRadioButton(ToQString(kViewHitsText), this);
  m_viewGroup->addButton(viewPages, static_cast<int>(ResultView::kPages));
  auto* viewDistribution = new QRadioButton(ToQString(kViewDistributionText), this);
  m_viewGroup->addButton(viewHits, static_cast<int>(ResultView::kHits));
  m_viewGroup->addButton(viewDistribution, static_cast<int>(ResultView::kDistribution));
  m_wndList = new CSortListCtrl(this);
  m_wndDistribution = new DistributionView(this);

  m_wndPrevious = new CToolTipResourceButton(this);
  m_wndNext = new CToolTipResourceButton(this);
  m_wndPrevious->LoadStrip(QString::fromLatin1(kPreviousPageStrip));
  m_wndNext->LoadStrip(QString::fromLatin1(kNextPageStrip));
  m_wndPrevious->SetToolTipText(QStringLiteral("Previous Page"), true);
  m_wndNext->SetToolTipText(QStringLiteral("Next Page"), true);
  m_wndPageEdit = new QLineEdit(this);
  m_wndPageEdit->setAlignment(Qt::AlignCenter);
  m_wndPageEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_wndPageEdit));
  m_wndPageCount = new QLabel(this);
  auto* unusedEdit = new QLineEdit(this);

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
  for (const auto& [id, control] : m_controls) {
    control->setObjectName(QStringLiteral("control%1").arg(id));
    if (id == kTabControl) continue;
    control->hide();
    if (qobject_cast<QGroupBox*>(control) == nullptr) control->raise();
  }

  // The controls start as the model's fields do.
  m_methodGroup->button(static_cast<int>(m_model->Method()))->setChecked(true);
  m_targetGroup->button(static_cast<int>(m_model->Target()))->setChecked(true);
  m_wndVariants->setChecked(m_model->Variants());
  m_viewGroup->button(static_cast<int>(m_model->View()))->setChecked(true);
  // The distance counts for a near search alone.
  m_wndNearDistance->setEnabled(m_model->Method() == SearchMethod::kNear);
  connect(m_methodGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (id == static_cast<int>(SearchMethod::kNear)) m_wndNearDistance->setEnabled(checked);
  });
  connect(m_wndNearDistance, &QSpinBox::valueChanged, this, [](int distance) {
    WriteSettingString(QString::fromLatin1(kResultViewSection),
                       QString::fromLatin1(kNearDistanceName), QString::number(distance));
  });
  m_wndHistory = new CSearchHistoryPopup(
      this, [this](const SearchHistoryEntry& entry) { ApplyHistoryEntry(entry); });
  connect(m_wndSearch, &QPushButton::clicked, this, [this] { OnSearch(); });
  connect(m_targetGroup, &QButtonGroup::idClicked, this,
          [this](int target) { OnSearchTargetChanged(target); });
  connect(m_wndPrevious, &QPushButton::clicked, this, [this] {
    if (m_model) Paint(m_model->PreviousResultPage());
  });
  connect(m_wndNext, &QPushButton::clicked, this, [this] {
    if (m_model) Paint(m_model->NextResultPage());
  });
  connect(m_wndList, &CSortListCtrl::resultSelected, this,
          [this](int page) { OnResultSelected(page); });
  connect(m_wndList, &CSortListCtrl::hitSelected, this,
          [this](int index) { OnHitSelected(index); });
  connect(m_wndList, &CSortListCtrl::similarSelected, this, [this](int index) {
    if (m_model && index >= 0) Paint(m_model->ShowSimilarRow(static_cast<size_t>(index)));
  });
  connect(m_wndWhole, &QPushButton::clicked, this, [this] { SelectWholeCollection(); });
  connect(m_wndDistribution, &DistributionView::nodeChosen, this, [this](int record) {
    if (m_model) Paint(m_model->NarrowResult(record));
  });
  connect(m_wndDistribution, &DistributionView::widenChosen, this, [this] {
    if (m_model) Paint(m_model->WidenResult());
  });
  connect(m_wndDistribution, &DistributionView::orderChosen, this,
          [this](DistributionOrder order, DistributionMeasure measure) {
            if (m_model) Paint(m_model->OrderDistribution(order, measure));
          });
  connect(m_viewGroup, &QButtonGroup::idClicked, this,
          [this](int view) { ChooseView(static_cast<ResultView>(view)); });
  // The header turned its indicator on the click; whatever the model answers,
  // the indicator goes back to the order the model keeps.
  connect(m_wndList, &CSortListCtrl::pageOrderChosen, this, [this](PageRowOrder order) {
    if (m_model) Paint(m_model->OrderPageRows(order));
    ShowOrder();
  });
  connect(m_wndList, &CSortListCtrl::hitOrderChosen, this, [this](HitRowOrder order) {
    if (m_model) Paint(m_model->OrderHitRows(order));
    ShowOrder();
  });
}

void CLeftForm::OnSearch() {
  if (!m_model) return;
  quillwen::SearchRequest request;
  request.method = static_cast<quillwen::SearchMethod>(m_methodGroup->checkedId());
  request.nearDistance = static_cast<uint32_t>(m_wndNearDistance->value());
  request.target = static_cast<quillwen::SearchTarget>(m_targetGroup->checkedId());
  request.variants = m_wndVariants->isChecked();
  // The last input element of the page gives the keywords; without a document
  // or an input element they are empty.
  request.keywords.emplace();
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
  const quillwen::PanelUpdate update = m_model->Search(request);
  if (update.outcome == quillwen::SearchOutcome::kRan) {
    m_wndHistory->Add({*request.keywords, request.method, request.target, request.variants,
                       request.nearDistance});
  }
  Paint(update);
}

void CLeftForm::ApplyHistoryEntry(const quillwen::SearchHistoryEntry& entry) {
  m_methodGroup->button(static_cast<int>(entry.method))->setChecked(true);
  m_wndNearDistance->setValue(static_cast<int>(entry.nearDistance));
  m_targetGroup->button(static_cast<int>(entry.target))->setChecked(true);
  m_wndVariants->setChecked(entry.variants);
  const QList<QLineEdit*> fields = m_wndInput->Fields();
  if (!fields.isEmpty()) fields.back()->setText(ToQString(entry.keywords));
}

void CLeftForm::FindSimilar(const QString& selection) {
  if (!m_model) return;
  quillwen::SimilarSearchRequest request;
  request.selection = selection.toStdU16String();
  request.target = static_cast<quillwen::SearchTarget>(m_targetGroup->checkedId());
  request.variants = m_wndVariants->isChecked();
  // A long passage over a large collection takes a moment.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const quillwen::PanelUpdate update = m_model->FindSimilar(request);
  QApplication::restoreOverrideCursor();
  if (update.similarRows) m_wndTab->setCurrentIndex(kSearchTabIndex);
  Paint(update);
}

void CLeftForm::OnSearchTargetChanged(int target) {
  if (m_model) Paint(m_model->ChooseTarget(static_cast<quillwen::SearchTarget>(target)));
}
