#pragma once

// The navigation panel: the left pane with the tabs "目録" (contents), "検索"
// (search) and "字典" (the character dictionary). Its state and rules are LeftFormModel's: the
// panel builds the contents tree from the model's catalogue, sends the model a command for each
// thing the user does (a tree selection, a search with the tab's controls read
// into one request, a list page, a result row, a reading step) and paints the
// PanelUpdate it answers with. The search tab (CSearchTab) and the 字典 tab
// (CDictionaryTab) own their controls and announce the user's choices; the
// panel routes them to the model, lays every tab's controls out and keeps the
// contents tree, the focus and the Enter key. Pages to show and reading
// positions leave the panel as signals, for the main window's page view and
// page toolbar.

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/panel/search_tab.h"
#include "core/panel_model/left_form_model.h"

class CCharacterPaneView;
class CDictionaryTab;
class CHtmlCtrl;
class CSearchHistoryPopup;
class CSortListCtrl;
class CToolTipResourceButton;
class DistributionView;
class QFutureWatcherBase;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

inline constexpr char16_t kContentsTabText[] = u"目録";
inline constexpr char16_t kSearchTabText[] = u"検索";
inline constexpr char16_t kDictionaryTabText[] = u"字典";
inline constexpr int kContentsTabIndex = 0;
inline constexpr int kSearchTabIndex = 1;
inline constexpr int kDictionaryTabIndex = 2;

// Item data role of the contents tree: the record number.
inline constexpr int kRecordRole = Qt::UserRole;

class CLeftForm : public QWidget {
  Q_OBJECT

 public:
  // Opens the index of environment.dataFolder (the model reports a failure
  // through environment.messages).
  explicit CLeftForm(const quillwen::LeftFormModel::Environment& environment,
                     QWidget* parent = nullptr);
  ~CLeftForm() override;

  // Once the panel exists: tabs, tree pictures, the catalogue into the tree,
  // tab 0 selected.
  void OnInitialUpdate();
  // Closes the index and removes the page files; the panel shows nothing after.
  void OnDestroy();

  // The reading commands of the main window, run by the model and painted.
  void StepPage(int delta);
  void StepVolume(int direction);
  void StepHit(int delta);
  void GoToSliderPage(int page);
  // Shows a stored page of a volume; the search range stays.
  void OpenStoredPage(int record, int page);
  // Back and forward between the pages shown, as in a browser.
  void GoBack();
  void GoForward();
  // Makes record `record`'s tree item current, opening its ancestors. With
  // `announce` it is a user's click (the selection's handling runs when it
  // changes); without, the tree keeps quiet: the range and the page shown stay.
  void SelectTreeItem(int record, bool announce = true);

  // Wide enough for the 文脈 rows: about 12 characters of context on each side
  // of the hit, and where it stands.
  QSize sizeHint() const override;

  // The model's state, to read. REQUIRES: before OnDestroy.
  const quillwen::LeftFormModel& Model() const { return *m_model; }
  QTreeWidget* Tree() const { return m_wndTree; }
  QTabWidget* Tabs() const { return m_wndTab; }
  QLabel* RangeLabel() const { return m_wndRange; }
  // The tree item of record `record`, or null.
  QTreeWidgetItem* ItemOfRecord(int record) const;
  // A control by its dialog id (quillwen::PanelControlId), or null.
  QWidget* Control(int id) const;
  // The search tab and the 字典 tab, whose controls the panel lays out.
  CSearchTab* SearchTab() const { return m_searchTab; }
  CDictionaryTab* DictionaryTab() const { return m_dictionaryTab; }
  CHtmlCtrl* QueryPage() const { return m_searchTab->QueryPage(); }
  CSortListCtrl* ResultList() const { return m_searchTab->ResultList(); }
  DistributionView* DistributionPane() const { return m_searchTab->DistributionPane(); }
  // The pages' characters are being counted (or read from the cache) in the
  // background for the distribution.
  bool CountingCharacters() const { return m_characterWatcher != nullptr; }
  QLabel* SummaryLabel() const { return m_searchTab->SummaryLabel(); }
  QLineEdit* PageEdit() const { return m_searchTab->PageEdit(); }
  QLabel* PageCountLabel() const { return m_searchTab->PageCountLabel(); }
  CToolTipResourceButton* PreviousButton() const { return m_searchTab->PreviousButton(); }
  CToolTipResourceButton* NextButton() const { return m_searchTab->NextButton(); }

  // The search command: reads the controls and the query page's input element
  // into a request, runs the model's search and shows its rows, paging and
  // summary.
  void OnSearch();
  CSearchHistoryPopup* HistoryPopup() const { return m_searchTab->HistoryPopup(); }
  // Goes to the list page typed into the page edit.
  void ApplyPageEdit();
  // The "全体" button: the whole collection becomes the search range.
  void SelectWholeCollection();
  // "全体で探す", offered after a search of part of the collection found few
  // pages: the same search over the whole collection, now the range.
  void SearchWholeCollection();
  // The radios "頁", "文脈" and "分布": page rows, hit rows or where the hits
  // lie, remembered for the next run.
  void ChooseView(quillwen::ResultView view);

  // Whether the last search listed anything (something to save).
  bool HasResultRows() const;
  // Whether the catalogue loaded at start holds a record: false when the data
  // folder had no collection to open.
  bool OpenedCollection() const;
  // Saves the result as the list shows it (its view and order) as CSV into
  // `path`. False with `error` set when it could not be written.
  bool SaveResultCsv(const QString& path, QString& error);
  // "類似箇所を探す": the places of the collection where `selection` stands word
  // for word or nearly, in the search tab's list, read as the tab's target and
  // variant option say.
  void FindSimilar(const QString& selection);
  // The 字典 tab with the characters of `selection` (at most 20), looked up and
  // counted in the whole collection; nothing happens for a selection of white
  // space alone.
  void LookUpCharacters(const QString& selection);
  // "この字で検索": the keyword field takes the character, the range becomes
  // the whole collection, whose pages the 字典 tab counted, and the search tab
  // searches it as its other controls stand.
  void SearchCharacter(char32_t codePoint);
  CCharacterPaneView* DictionaryPane() const;
  // Where the 字典 tab looks for the dictionary, before its first look-up
  // (tests); beside the program and in its shared files otherwise.
  void SetDictionaryPlaces(std::vector<std::filesystem::path> places);

  // "出典：…" for the page the page view shows; nothing before a page was shown.
  std::optional<QString> CitationOfShownPage(int headingsAbove = 0) const;
  // The page number of the page the page view shows; nothing before one was shown.
  std::optional<int> ShownPageNumber() const;

 signals:
  // The page view must show `location`: a local file, optionally with "#anchor".
  void pageToShow(const QString& location);
  // A stored page was shown: the page toolbar follows.
  void readingChanged(const quillwen::ReadingUpdate& reading);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The panel holds no focus itself: like a form, it passes the focus on to
  // the control that last had it, or to the shown tab's first control.
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool CanTakeFocus(const QWidget* control) const;
  QWidget* FocusControl() const;
  QWidget* DefaultFocusControl() const;
  void LoadTree();
  void OnTreeSelectionChanged(QTreeWidgetItem* current);
  // Places, shows and hides the controls as quillwen::LayoutPanel says for the
  // panel's size and tab, and sets the main window's caption.
  void LayoutPanel();
  // Routes the tabs' choices to the model.
  void ConnectSearchTab();
  void ConnectDictionaryTab();
  // Enter in the panel: on the contents tree it opens the current item;
  // typed into the keyword field it always searches; a push button with the
  // focus is pressed; elsewhere it goes to the list page typed while there is
  // more than one, and is the control's own otherwise.
  void OnEnterKey(const QObject* watched);
  // The current contents item opened as a double click opens it: its branch
  // folds or unfolds, and a volume not shown yet is shown.
  void OpenCurrentTreeItem();
  void WatchForEnter(QObject* object);
  // Shows what a command changed, in the order a user sees it happen.
  void Paint(const quillwen::PanelUpdate& update);
  void SetCaption();
  // The header's sort indicator for the order the model keeps.
  void ShowOrder();
  // Starts reading or counting the pages' characters on another thread, once:
  // the distribution shows its other numbers meanwhile.
  void StartCountingCharacters();

  std::unique_ptr<quillwen::LeftFormModel> m_model;
  // Where the model's sentences for the user go; outlives the panel.
  quillwen::MessageSink& m_messages;
  // The controls by their dialog ids, as the layout names them.
  std::map<int, QWidget*> m_controls;
  QTabWidget* m_wndTab;
  QTreeWidget* m_wndTree;
  QLabel* m_wndRange;
  CSearchTab* m_searchTab = nullptr;
  CDictionaryTab* m_dictionaryTab = nullptr;
  QFutureWatcherBase* m_characterWatcher = nullptr;
  // The Enter key press being dispatched, so that its way up through the
  // parents acts once only.
  const QEvent* m_pEnterEvent = nullptr;
  QPointer<QWidget> m_lastFocus;                 // the panel's control that last had the focus
  std::vector<QTreeWidgetItem*> m_itemOfRecord;  // by record number
};
