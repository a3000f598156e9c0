#pragma once

// The panel's "検索" tab: the query page and the search's options, the summary,
// the result list with its paging, and the distribution. The tab owns these
// controls and says what the user chose with them as signals; the panel routes
// each choice to its model and hands the tab back what the model answered. The
// controls are children of the panel itself, not of a page of the tab control:
// the panel's layout places every control of every tab in its own coordinates.

#include <QObject>
#include <QString>
#include <map>

#include "core/panel_model/left_form_model.h"
#include "core/panel_model/search_history.h"

class CHtmlCtrl;
class CSearchHistoryPopup;
class CSortListCtrl;
class CToolTipResourceButton;
class DistributionView;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

// Where the settings store keeps the result list's view ("頁" or "文脈") between
// runs, and its two values.
inline constexpr char kResultViewSection[] = "LeftForm";
inline constexpr char kResultViewName[] = "ResultView";
inline constexpr char kResultViewPages[] = "pages";
inline constexpr char kResultViewHits[] = "hits";
inline constexpr char kResultViewDistribution[] = "distribution";
// Where it keeps the near search's distance, in the same section.
inline constexpr char kNearDistanceName[] = "NearDistance";

class CSearchTab : public QObject {
  Q_OBJECT

 public:
  // Makes the controls on `panel`, hidden, set as `model`'s fields stand.
  CSearchTab(QWidget* panel, const quillwen::LeftFormModel& model);

  // The controls by their dialog ids (quillwen::PanelControlId), for the
  // panel's layout to place.
  const std::map<int, QWidget*>& Controls() const { return m_controls; }

  QLabel* PromptLabel() const { return m_wndPrompt; }
  CHtmlCtrl* QueryPage() const { return m_wndInput; }
  QPushButton* SearchButton() const { return m_wndSearch; }
  CSortListCtrl* ResultList() const { return m_wndList; }
  DistributionView* DistributionPane() const { return m_wndDistribution; }
  QLabel* SummaryLabel() const { return m_wndSummary; }
  QPushButton* SearchWholeButton() const { return m_wndSearchWhole; }
  // The summary label's height for its text at `width`: the row's
  // quillwen::kSummaryLineHeight for one line, all its lines when it wraps.
  int SummaryHeight(int width) const;
  QLineEdit* PageEdit() const { return m_wndPageEdit; }
  QLabel* PageCountLabel() const { return m_wndPageCount; }
  CToolTipResourceButton* PreviousButton() const { return m_wndPrevious; }
  CToolTipResourceButton* NextButton() const { return m_wndNext; }
  CSearchHistoryPopup* HistoryPopup() const { return m_wndHistory; }
  // Whether `object` is the keyword page or the distribution, or inside it.
  bool InQueryPage(const QObject* object) const;
  bool InDistribution(const QObject* object) const;

  // Loads the query page; its fields follow `previous` in the focus chain, and
  // the history opens under the last of them, which gives the keywords.
  void LoadQueryPage(QWidget* previous);
  // The near distance of an earlier run; a value it cannot be keeps the default.
  void RestoreNearDistance();
  // The view chosen in an earlier run; anything else is the page rows.
  static quillwen::ResultView RememberedView();
  // Checks the radio of `view` and remembers it for the next run.
  void ChooseView(quillwen::ResultView view);
  // Checks the radio of `view` and nothing more.
  void CheckView(quillwen::ResultView view);

  // The search as the controls and the query page's input element stand.
  quillwen::SearchRequest ReadRequest() const;
  // A similar-passage search of `selection` with the tab's target and variant option.
  quillwen::SimilarSearchRequest ReadSimilarRequest(const QString& selection) const;
  // A search of `request` ran: it goes first in the history.
  void AddToHistory(const quillwen::SearchRequest& request);
  // Sets the controls as they were for an earlier search of the history.
  void ApplyHistoryEntry(const quillwen::SearchHistoryEntry& entry);
  // Puts `keywords` into the keyword field; false when the page has none.
  bool SetKeywords(const QString& keywords);

  // The painting of a command's answer, in the steps the panel interleaves with its own.
  void ShowSummary(const std::u16string& summary);
  void ShowPager(bool visible);
  void UpdatePager(const quillwen::PagerState& pager);
  // The rows, hit rows, similar passages and distribution the update carries;
  // `narrowedRecord` is the record the result is narrowed to.
  void ShowResult(const quillwen::PanelUpdate& update, int narrowedRecord);
  // The header's sort indicator for the order in force in the rows shown.
  void ShowOrder(quillwen::PageRowOrder pageOrder, quillwen::HitRowOrder hitOrder);

 signals:
  void searchRequested();
  void targetChosen(quillwen::SearchTarget target);
  void viewChosen(quillwen::ResultView view);
  void wholeCollectionRequested();
  // "全体で探す": the last search again, over the whole collection.
  void wholeSearchRequested();
  // The list page before (-1) or after (+1) the one shown.
  void listPageStepped(int delta);
  void pageRowChosen(int page);
  void hitRowChosen(int index);
  void similarRowChosen(int index);
  void pageOrderChosen(quillwen::PageRowOrder order);
  void hitOrderChosen(quillwen::HitRowOrder order);
  void narrowingChosen(int record);
  void widenChosen();
  void distributionOrderChosen(quillwen::DistributionOrder order,
                               quillwen::DistributionMeasure measure);

 private:
  std::map<int, QWidget*> m_controls;
  QLabel* m_wndPrompt = nullptr;
  CHtmlCtrl* m_wndInput = nullptr;
  QPushButton* m_wndSearch = nullptr;
  QCheckBox* m_wndVariants = nullptr;
  QButtonGroup* m_methodGroup = nullptr;
  QSpinBox* m_wndNearDistance = nullptr;
  CSearchHistoryPopup* m_wndHistory = nullptr;
  QButtonGroup* m_targetGroup = nullptr;
  QButtonGroup* m_viewGroup = nullptr;
  QPushButton* m_wndWhole = nullptr;
  QLabel* m_wndSummary = nullptr;
  QPushButton* m_wndSearchWhole = nullptr;
  CSortListCtrl* m_wndList = nullptr;
  DistributionView* m_wndDistribution = nullptr;
  CToolTipResourceButton* m_wndPrevious = nullptr;
  CToolTipResourceButton* m_wndNext = nullptr;
  QLineEdit* m_wndPageEdit = nullptr;
  QLabel* m_wndPageCount = nullptr;
};
