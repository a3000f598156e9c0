#include "app/panel/left_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "app/panel/book_pictures.h"
#include "app/panel/character_pane_view.h"
#include "app/panel/contents_tree.h"
#include "app/panel/dictionary_tab.h"
#include "app/panel/distribution_view.h"
#include "app/panel/html_ctrl.h"
#include "app/panel/sort_list_ctrl.h"
#include "app/platform/qt_text.h"
#include "app/platform/tooltip_button.h"
#include "core/encoding/codeconverter.h"
#include "core/panel_model/panel_layout.h"

CLeftForm::CLeftForm(const quillwen::LeftFormModel::Environment& environment, QWidget* parent)
    : QWidget(parent),
      m_model(std::make_unique<quillwen::LeftFormModel>(environment)),
      m_messages(*environment.messages),
      m_wndTab(new QTabWidget(this)),
      m_wndTree(new ContentsTree(this)),
      m_wndRange(new QLabel(this)) {
  setObjectName(QStringLiteral("CLeftForm"));
  m_controls = {{quillwen::kTabControl, m_wndTab},
                {quillwen::kContentsTree, m_wndTree},
                {quillwen::kRangeLabel, m_wndRange}};

  m_wndTree->setIconSize(QSize(kBookPictureSize, kBookPictureSize));
  connect(m_wndTree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnTreeSelectionChanged(current); });

  // The range label is drawn in red.
  QPalette red = m_wndRange->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  m_wndRange->setPalette(red);
  m_wndRange->hide();

  m_searchTab = new CSearchTab(this, *m_model);
  m_controls.insert(m_searchTab->Controls().begin(), m_searchTab->Controls().end());
  for (const auto& [id, control] : m_controls) {
    control->setObjectName(QStringLiteral("control%1").arg(id));
    if (id == quillwen::kTabControl) continue;
    control->hide();
    // The controls of every tab stack above the tab control; the group boxes,
    // made first, below the controls they frame.
    if (qobject_cast<QGroupBox*>(control) == nullptr) control->raise();
  }
  ConnectSearchTab();
  m_dictionaryTab = new CDictionaryTab(this);
  m_controls[quillwen::kDictionaryPane] = m_dictionaryTab->Pane();
  ConnectDictionaryTab();
  connect(m_wndTab, &QTabWidget::currentChanged, this, [this] {
    QWidget* focus = QApplication::focusWidget();
    const bool hadFocus = focus != nullptr && isAncestorOf(focus) && !m_wndTab->isAncestorOf(focus);
    LayoutPanel();
    // A control of the other tab had the focus: it goes to this tab's first
    // control, not to wherever the focus chain leads past hidden controls.
    if (hadFocus) {
      if (QWidget* control = DefaultFocusControl()) control->setFocus(Qt::OtherFocusReason);
    }
  });
  WatchForEnter(this);
}

QSize CLeftForm::sizeHint() const {
  // Both contexts, the hit, and the place column's book, volume and page.
  constexpr int kCharacters = 2 * static_cast<int>(quillwen::kDefaultContextChars) + 4 + 10;
  constexpr int kMargins = 40;  // the panel's, the list's and its columns'
  // The list's font as it will be drawn, even before it was first shown.
  CSortListCtrl* list = m_searchTab->ResultList();
  list->ensurePolished();
  const int character = list->fontMetrics().horizontalAdvance(QChar(u'國'));
  return {kCharacters * character + kMargins, QWidget::sizeHint().height()};
}

QWidget* CLeftForm::Control(int id) const {
  const auto control = m_controls.find(id);
  return control == m_controls.end() ? nullptr : control->second;
}

void CLeftForm::Paint(const quillwen::PanelUpdate& update) {
  // A rebuilt collection: its records are not the old tree's.
  if (update.catalogueReloaded) {
    const QSignalBlocker quiet(m_wndTree);
    LoadTree();
  }
  if (update.rangeLabel) m_wndRange->setText(ToQString(*update.rangeLabel));
  if (update.summary) {
    m_searchTab->ShowSummary(*update.summary);
    // Its lines and the offer to search the whole collection move the rows below.
    LayoutPanel();
  }
  if (update.pager) {
    // The paging row shows or hides as the result needs, and the panel's
    // layout makes room for it.
    if (update.rows || update.hitRows || update.distribution || update.similarRows) {
      m_searchTab->ShowPager(update.pager->visible);
      LayoutPanel();
    }
    if (update.pager->visible) m_searchTab->UpdatePager(*update.pager);
  }
  m_searchTab->ShowResult(update, update.distribution ? m_model->NarrowedRecord() : 0);
  if (update.rows || update.hitRows) ShowOrder();
  if (update.pageToShow) emit pageToShow(QString::fromStdString(*update.pageToShow));
  if (update.reading) emit readingChanged(*update.reading);
  if (update.treeSelection) SelectTreeItem(*update.treeSelection);
  if (update.treeFollow) SelectTreeItem(*update.treeFollow, false);
  if (update.listSelection)
    m_searchTab->ResultList()->MarkRowOfPage(*update.listSelection, m_model->CurHit());
  if (update.similarSelection) m_searchTab->ResultList()->MarkSimilarRow(*update.similarSelection);
  if (update.pageToShow) SetCaption();
  if (update.message) m_messages.ShowMessage(*update.message);
}

void CLeftForm::ApplyPageEdit() {
  if (m_model) Paint(m_model->ApplyPageEdit(m_searchTab->PageEdit()->text().toStdU16String()));
}

void CLeftForm::ShowOrder() {
  if (m_model) m_searchTab->ShowOrder(m_model->PageOrder(), m_model->HitOrder());
}

void CLeftForm::SelectWholeCollection() {
  if (!m_model) return;
  // The tree's item no longer names the range. Without a current item, choosing
  // that same item again is a change that sets its range back.
  m_wndTree->clearSelection();
  m_wndTree->setCurrentItem(nullptr);
  Paint(m_model->SelectWholeCollection());
}

void CLeftForm::SearchWholeCollection() {
  if (!m_model) return;
  // As "全体" does: the tree's item no longer names the range.
  m_wndTree->clearSelection();
  m_wndTree->setCurrentItem(nullptr);
  const quillwen::PanelUpdate update = m_model->SearchWholeCollection();
  // The options may have been changed since: the tab shows the search it ran.
  if (const std::optional<quillwen::SearchRequest>& last = m_model->LastSearch();
      update.outcome == quillwen::SearchOutcome::kRan && last && last->keywords) {
    m_searchTab->ApplyHistoryEntry(
        {*last->keywords, last->method, last->target, last->variants, last->nearDistance});
  }
  Paint(update);
}

void CLeftForm::ChooseView(quillwen::ResultView view) {
  if (!m_model) return;
  m_searchTab->ChooseView(view);
  Paint(m_model->ChooseView(view));
  if (view == quillwen::ResultView::kDistribution) StartCountingCharacters();
}

void CLeftForm::StartCountingCharacters() {
  if (!m_model || m_model->HasPageCharacters() || m_characterWatcher != nullptr) return;
  auto* watcher = new QFutureWatcher<quillwen::LoadedCharacters>(this);
  m_characterWatcher = watcher;
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    const quillwen::LoadedCharacters loaded = watcher->result();
    watcher->deleteLater();
    m_characterWatcher = nullptr;
    if (!m_model) return;
    quillwen::PanelUpdate update;
    // Counts of a collection rebuilt meanwhile are refused; the next choice of
    // the view counts again.
    m_model->AdoptPageCharacters(loaded.counts, &update);
    Paint(update);
  });
  // Its own store and files: nothing of the model is touched off this thread.
  watcher->setFuture(QtConcurrent::run(&quillwen::LoadPageCharacters, m_model->DataFolder(),
                                       m_model->CharacterCacheFolder()));
}

bool CLeftForm::HasResultRows() const {
  return m_model && (m_model->ShowsSimilarRows() ? !m_model->SimilarRows().empty()
                                                 : m_model->SearchNodes().Count() > 0);
}

bool CLeftForm::OpenedCollection() const {
  // Record numbers start at 1.
  return m_model && m_model->Catalogue().NodeCount() > 1;
}

bool CLeftForm::SaveResultCsv(const QString& path, QString& error) {
  if (!m_model) return false;
  std::string message;
  if (m_model->SaveResultCsv(ToPath(path), message)) return true;
  error = QString::fromStdString(message);
  return false;
}

std::optional<QString> CLeftForm::CitationOfShownPage(int headingsAbove) const {
  if (!m_model) return std::nullopt;
  const std::optional<std::u16string> citation = m_model->CitationOfShownPage(headingsAbove);
  if (!citation) return std::nullopt;
  return ToQString(*citation);
}

std::optional<int> CLeftForm::ShownPageNumber() const {
  return m_model ? m_model->ShownPageNumber() : std::nullopt;
}

void CLeftForm::OnEnterKey(const QObject* watched) {
  if (!m_model) return;
  // In the distribution Enter chooses a node or follows the link, as there.
  if (m_searchTab->InDistribution(watched)) return;
  // A reader moving through the contents with the keys means the item, not a
  // search of keywords never typed.
  if (watched == m_wndTree ||
      (watched->isWidgetType() && m_wndTree->isAncestorOf(static_cast<const QWidget*>(watched)))) {
    OpenCurrentTreeItem();
    return;
  }
  // A query typed and entered is always meant to be searched, whatever list
  // page the last result shows.
  if (m_searchTab->InQueryPage(watched)) {
    OnSearch();
    return;
  }
  // A push button with the focus is pressed, as in a dialog.
  if (auto* button = qobject_cast<QPushButton*>(const_cast<QObject*>(watched));
      button != nullptr && button->isEnabled() && button->isVisible()) {
    button->click();
    return;
  }
  // Elsewhere Enter goes to the list page typed while there are pages to
  // choose from. It never searches: nobody means a search from the options or
  // the list, and one without keywords would only ask for them.
  if (m_model->Pager().visible && !m_model->Pager().editReadOnly) ApplyPageEdit();
}

void CLeftForm::WatchForEnter(QObject* object) {
  object->installEventFilter(this);
  for (QObject* child : object->children()) {
    if (child->isWidgetType()) WatchForEnter(child);
  }
}

bool CLeftForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded: {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child->isWidgetType()) WatchForEnter(child);
      break;
    }
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // The same press travels up from the focus widget through its parents:
      // act on it where it first arrives, then let it go on as usual.
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event != m_pEnterEvent) {
        m_pEnterEvent = event;
        OnEnterKey(watched);
      }
      break;
    }
    case QEvent::KeyRelease:
      m_pEnterEvent = nullptr;
      break;
    case QEvent::FocusIn:
      if (watched != this && watched == QApplication::focusWidget())
        m_lastFocus = static_cast<QWidget*>(watched);
      break;
    case QEvent::FocusOut:
      if (watched == m_searchTab->PageEdit()) ApplyPageEdit();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void CLeftForm::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (QWidget* control = FocusControl(); control != nullptr) control->setFocus(event->reason());
}

bool CLeftForm::CanTakeFocus(const QWidget* control) const {
  return control != nullptr && isAncestorOf(control) && control->isVisibleTo(this) &&
         control->isEnabled();
}

QWidget* CLeftForm::FocusControl() const {
  return CanTakeFocus(m_lastFocus) ? m_lastFocus.data() : DefaultFocusControl();
}

QWidget* CLeftForm::DefaultFocusControl() const {
  if (m_wndTab->currentIndex() == kSearchTabIndex) {
    const QList<QLineEdit*> fields = m_searchTab->QueryPage()->Fields();
    if (!fields.isEmpty() && CanTakeFocus(fields.front())) return fields.front();
    QWidget* search = m_searchTab->SearchButton();
    return CanTakeFocus(search) ? search : nullptr;
  }
  if (m_wndTab->currentIndex() == kDictionaryTabIndex) {
    QWidget* pane = m_dictionaryTab->Pane();
    return CanTakeFocus(pane) ? pane : nullptr;
  }
  return CanTakeFocus(m_wndTree) ? m_wndTree : nullptr;
}

CLeftForm::~CLeftForm() = default;

void CLeftForm::OnInitialUpdate() {
  // "検索" first, then "目録" in front of it: tab 0 is the contents; "字典" last.
  m_wndTab->insertTab(0, new QWidget, ToQString(kSearchTabText));
  m_wndTab->insertTab(0, new QWidget, ToQString(kContentsTabText));
  m_wndTab->addTab(new QWidget, ToQString(kDictionaryTabText));
  m_wndTab->setCurrentIndex(0);
  m_model->InitialUpdate();
  m_wndRange->setText(ToQString(m_model->RangeLabel()));
  // The view chosen in an earlier run; the page rows are the model's own.
  const quillwen::ResultView view = CSearchTab::RememberedView();
  if (view != quillwen::ResultView::kPages) {
    m_searchTab->CheckView(view);
    Paint(m_model->ChooseView(view));
    if (view == quillwen::ResultView::kDistribution) StartCountingCharacters();
  }
  m_searchTab->RestoreNearDistance();
  m_searchTab->LoadQueryPage(m_wndTree);
  LoadTree();
  LayoutPanel();
}

void CLeftForm::OnDestroy() {
  // The model closes the index and takes the page files with its folder.
  m_wndTree->blockSignals(true);
  m_model.reset();
}

void CLeftForm::LoadTree() {
  const quillwen::ContentsCatalogue& catalogue = m_model->Catalogue();
  const QIcon book = BookIcon();
  m_wndTree->clear();
  m_itemOfRecord.assign(static_cast<size_t>(catalogue.NodeCount()), nullptr);
  // Every record's item is the last child of its parent in file order, so the
  // catalogue's tree shape, walked in order, gives the items in file order.
  std::vector<std::pair<int, QTreeWidgetItem*>> pending{{0, nullptr}};
  QList<QTreeWidgetItem*> topLevel;
  while (!pending.empty()) {
    const auto [parentRecord, parentItem] = pending.back();
    pending.pop_back();
    QList<QTreeWidgetItem*> children;
    for (int record : catalogue.TreeChildren(parentRecord)) {
      auto* item = new QTreeWidgetItem;
      item->setText(0, ToQString(catalogue.Record(record).name));
      item->setIcon(0, book);
      item->setData(0, kRecordRole, record);
      m_itemOfRecord[static_cast<size_t>(record)] = item;
      children.append(item);
      pending.emplace_back(record, item);
    }
    if (parentItem == nullptr)
      topLevel = children;
    else
      parentItem->addChildren(children);
  }
  m_wndTree->addTopLevelItems(topLevel);
}

QTreeWidgetItem* CLeftForm::ItemOfRecord(int record) const {
  if (record <= 0 || static_cast<size_t>(record) >= m_itemOfRecord.size()) return nullptr;
  return m_itemOfRecord[static_cast<size_t>(record)];
}

void CLeftForm::OnTreeSelectionChanged(QTreeWidgetItem* current) {
  if (current == nullptr || !m_model) return;
  Paint(m_model->SelectTreeItem(current->data(0, kRecordRole).toInt()));
}

void CLeftForm::OpenCurrentTreeItem() {
  QTreeWidgetItem* item = m_wndTree->currentItem();
  if (item == nullptr || !m_model) return;
  if (item->childCount() > 0) {
    item->setExpanded(!item->isExpanded());
    return;
  }
  // The volume being read keeps its page.
  const int record = item->data(0, kRecordRole).toInt();
  if (m_model->CurNode() != record) Paint(m_model->SelectTreeItem(record));
}

void CLeftForm::SelectTreeItem(int record, bool announce) {
  QTreeWidgetItem* item = ItemOfRecord(record);
  if (item == nullptr) return;
  for (QTreeWidgetItem* parent = item->parent(); parent != nullptr; parent = parent->parent())
    parent->setExpanded(true);
  const QSignalBlocker quiet(announce ? nullptr : m_wndTree);
  m_wndTree->setCurrentItem(item);
  m_wndTree->scrollToItem(item);
}

void CLeftForm::OpenStoredPage(int record, int page) {
  if (m_model) Paint(m_model->OpenStoredPage(record, page));
}

void CLeftForm::GoBack() {
  if (m_model) Paint(m_model->GoBack());
}

void CLeftForm::GoForward() {
  if (m_model) Paint(m_model->GoForward());
}

void CLeftForm::StepPage(int delta) {
  if (m_model) Paint(m_model->StepPage(delta));
}

void CLeftForm::StepVolume(int direction) {
  if (!m_model) return;
  const QTreeWidgetItem* selected = m_wndTree->currentItem();
  Paint(m_model->StepVolume(direction,
                            selected != nullptr ? selected->data(0, kRecordRole).toInt() : 0));
}

void CLeftForm::StepHit(int delta) {
  if (m_model) Paint(m_model->StepHit(delta));
}

void CLeftForm::GoToSliderPage(int page) {
  if (m_model) Paint(m_model->GoToSliderPage(page));
}

void CLeftForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutPanel();
}

void CLeftForm::paintEvent(QPaintEvent* event) {
  LayoutPanel();
  QWidget::paintEvent(event);
}

void CLeftForm::LayoutPanel() {
  quillwen::PanelLayoutInput input;
  input.width = width();
  input.height = height();
  const int tab = m_wndTab->currentIndex();
  input.selectedTab = tab == kSearchTabIndex || tab == kDictionaryTabIndex ? tab : 0;
  if (m_model) {
    // Similar places are listed on one page.
    const bool similar = m_model->ShowsSimilarRows();
    input.resultPages = similar ? 0 : m_model->Paging().ResultPages();
    input.curResultPage = similar ? 0 : m_model->Paging().CurResultPage();
    input.distribution = m_model->View() == quillwen::ResultView::kDistribution && !similar;
  }
  input.summaryHeight = m_searchTab->SummaryHeight(std::max(0, width() - 15));
  input.wholeSearchOffered = m_model && m_model->WholeCollectionHits().has_value();
  input.pagerButtonWidth = m_searchTab->PreviousButton()->width();
  input.pagerButtonHeight = m_searchTab->PreviousButton()->height();
  for (const auto& [id, placement] : quillwen::LayoutPanel(input)) {
    const auto control = m_controls.find(id);
    if (control == m_controls.end()) continue;
    if (id == quillwen::kPromptLabel)
      m_searchTab->PromptLabel()->setText(ToQString(quillwen::kPromptText));
    if (id == quillwen::kSearchButton)
      m_searchTab->SearchButton()->setText(ToQString(quillwen::kSearchButtonText));
    if (placement.rect) {
      const quillwen::PanelRect& r = *placement.rect;
      control->second->setGeometry(r.x, r.y, r.width, r.height);
    }
    if (placement.visible) control->second->setVisible(*placement.visible);
    if (placement.disable) control->second->setEnabled(false);
  }
  SetCaption();
}

void CLeftForm::SetCaption() {
  QWidget* frame = window();
  if (frame == this) return;
  frame->setWindowTitle(
      ToQString(m_model ? m_model->WindowCaption() : std::u16string(quillwen::kMainWindowCaption)));
}

void CLeftForm::ConnectSearchTab() {
  using namespace quillwen;
  connect(m_searchTab, &CSearchTab::searchRequested, this, &CLeftForm::OnSearch);
  connect(m_searchTab, &CSearchTab::targetChosen, this, [this](SearchTarget target) {
    // The model reopens the index on the target's set.
    if (m_model) Paint(m_model->ChooseTarget(target));
  });
  connect(m_searchTab, &CSearchTab::viewChosen, this, &CLeftForm::ChooseView);
  connect(m_searchTab, &CSearchTab::wholeCollectionRequested, this,
          &CLeftForm::SelectWholeCollection);
  connect(m_searchTab, &CSearchTab::wholeSearchRequested, this, &CLeftForm::SearchWholeCollection);
  connect(m_searchTab, &CSearchTab::listPageStepped, this, [this](int delta) {
    if (m_model) Paint(delta < 0 ? m_model->PreviousResultPage() : m_model->NextResultPage());
  });
  connect(m_searchTab, &CSearchTab::pageRowChosen, this, [this](int page) {
    if (m_model) Paint(m_model->ShowResultRow(page));
  });
  connect(m_searchTab, &CSearchTab::hitRowChosen, this, [this](int index) {
    if (m_model && index >= 0) Paint(m_model->ShowHitRow(static_cast<size_t>(index)));
  });
  connect(m_searchTab, &CSearchTab::similarRowChosen, this, [this](int index) {
    if (m_model && index >= 0) Paint(m_model->ShowSimilarRow(static_cast<size_t>(index)));
  });
  // The header turned its indicator on the click; whatever the model answers,
  // the indicator goes back to the order the model keeps.
  connect(m_searchTab, &CSearchTab::pageOrderChosen, this, [this](PageRowOrder order) {
    if (m_model) Paint(m_model->OrderPageRows(order));
    ShowOrder();
  });
  connect(m_searchTab, &CSearchTab::hitOrderChosen, this, [this](HitRowOrder order) {
    if (m_model) Paint(m_model->OrderHitRows(order));
    ShowOrder();
  });
  connect(m_searchTab, &CSearchTab::narrowingChosen, this, [this](int record) {
    if (m_model) Paint(m_model->NarrowResult(record));
  });
  connect(m_searchTab, &CSearchTab::widenChosen, this, [this] {
    if (m_model) Paint(m_model->WidenResult());
  });
  connect(m_searchTab, &CSearchTab::distributionOrderChosen, this,
          [this](DistributionOrder order, DistributionMeasure measure) {
            if (m_model) Paint(m_model->OrderDistribution(order, measure));
          });
}

void CLeftForm::OnSearch() {
  if (!m_model) return;
  const quillwen::SearchRequest request = m_searchTab->ReadRequest();
  const quillwen::PanelUpdate update = m_model->Search(request);
  if (update.outcome == quillwen::SearchOutcome::kRan) m_searchTab->AddToHistory(request);
  Paint(update);
}

void CLeftForm::FindSimilar(const QString& selection) {
  if (!m_model) return;
  const quillwen::SimilarSearchRequest request = m_searchTab->ReadSimilarRequest(selection);
  // A long passage over a large collection takes a moment.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const quillwen::PanelUpdate update = m_model->FindSimilar(request);
  QApplication::restoreOverrideCursor();
  if (update.similarRows) m_wndTab->setCurrentIndex(kSearchTabIndex);
  Paint(update);
}

void CLeftForm::ConnectDictionaryTab() {
  connect(m_dictionaryTab, &CDictionaryTab::searchRequested, this, &CLeftForm::SearchCharacter);
  connect(m_dictionaryTab, &CDictionaryTab::lookUpRequested, this, &CLeftForm::LookUpCharacters);
}

CCharacterPaneView* CLeftForm::DictionaryPane() const { return m_dictionaryTab->Pane(); }

void CLeftForm::SetDictionaryPlaces(std::vector<std::filesystem::path> places) {
  m_dictionaryTab->SetDictionaryPlaces(std::move(places));
}

void CLeftForm::LookUpCharacters(const QString& selection) {
  if (m_model && m_dictionaryTab->LookUp(selection, *m_model))
    m_wndTab->setCurrentIndex(kDictionaryTabIndex);
}

void CLeftForm::SearchCharacter(char32_t codePoint) {
  std::u16string character;
  quillwen::AppendUtf16(character, codePoint);
  if (!m_searchTab->SetKeywords(ToQString(character))) return;
  m_wndTab->setCurrentIndex(kSearchTabIndex);
  // The pane counted the whole collection: so does the search, as "全体" sets it.
  SelectWholeCollection();
  OnSearch();
}
