/*
 * Builds the main window's menus, accelerators and toolbar buttons from the command table, decides
 * for each command id whether it is available, and runs it. Every id gets one QAction stored in
 * m_actions, and its triggered signal calls Run. Run checks IsAvailable again, then hands the
 * command to the book view, the left panel, the splitter, the toolbar or a handler here.
 * UpdateCommandUI re-derives every action's enabled and checked state from IsAvailable and the
 * window. It runs when a menu opens, on a 100 ms timer, and after each command or reading change.
 * Create must run first, because the updates index m_actions for the three checkable ids.
 */
#include "app/frame/frame_commands.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUrl>

#include "app/frame/about_dlg.h"
#include "app/frame/book_view.h"
#include "app/frame/command_table.h"
#include "app/frame/help_window.h"
#include "app/frame/main_frame.h"
#include "app/frame/pdf_export_command.h"
#include "app/frame/scroll_tool_bar.h"
#include "app/frame/st_splitter_wnd.h"
#include "app/panel/left_form.h"
#include "app/platform/message_box.h"
#include "app/platform/page_pdf.h"
#include "app/platform/qt_text.h"
#include "core/io/path.h"

namespace {

// How often the toolbar's buttons are brought up to date while nothing happens.
constexpr int kIdleUpdateMilliseconds = 100;

}  // namespace

// The default suffix comes from the first "*." in the filter. For "CSV (*.csv)", the end index
// walks over letters and digits from star+2 and stops at ")", which gives "csv". Returns an empty
// string when the dialog is cancelled or nothing is selected.
QString ChooseSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                           const QString& filter) {
  QFileDialog dialog(parent, caption, proposedPath, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without its type still gets the type the filter names ("*.csv"),
  // so that the program it is for opens it.
  const qsizetype star = filter.indexOf(QLatin1String("*."));
  // With no "*." in the filter no default suffix is set, so the name is taken as typed.
  if (star >= 0) {
    qsizetype end = star + 2;
    while (end < filter.size() && filter[end].isLetterOrNumber()) ++end;
    dialog.setDefaultSuffix(filter.mid(star + 2, end - star - 2));
  }
  // Proposing the full path fills the name field and opens the dialog in that folder.
  dialog.selectFile(proposedPath);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

// Page gives false, volume gives true, and Cancel or any other way of closing gives nothing. The
// page button is the default, so Enter exports only the page shown.
std::optional<bool> ChooseExportScope(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, ToQString(kExportPdfCaption),
                  QStringLiteral("どの頁を書き出しますか。"), QMessageBox::NoButton, parent);
  QPushButton* page = box.addButton(QStringLiteral("表示中の頁"), QMessageBox::AcceptRole);
  QPushButton* volume = box.addButton(QStringLiteral("この巻の全頁"), QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(page);
  box.exec();
  if (box.clickedButton() == page) return false;
  if (box.clickedButton() == volume) return true;
  return std::nullopt;
}

// Parenting to frame.window ties this object's lifetime to the window. m_frame keeps the window's
// references and pointers; it does not own them.
MainFrameCommands::MainFrameCommands(const MainFrameParts& frame)
    : QObject(&frame.window), m_frame(frame) {}

// The action belongs to the window and is named "command<id>", for example "command32815", so
// tests can find it by name. Registering it in m_actions replaces any earlier action for that id.
QAction* MainFrameCommands::MakeAction(int id, const QString& text) {
  auto* action = new QAction(text, &m_frame.window);
  action->setObjectName(QStringLiteral("command%1").arg(id));
  // Run re-checks availability, so an action that has not been greyed yet still cannot run an
  // unavailable command.
  connect(action, &QAction::triggered, this, [this, id] { Run(id); });
  m_actions[id] = action;
  return action;
}

void MainFrameCommands::Create() {
  QMenuBar* bar = m_frame.window.menuBar();
  std::vector<QMenu*> menus;
  // Menus are added in kMenuTitles order, so MenuCommand::menu indexes the `menus` vector
  // directly.
  for (const std::u16string_view title : kMenuTitles) {
    QMenu* menu = bar->addMenu(ToQString(title));
    connect(menu, &QMenu::aboutToShow, this, &MainFrameCommands::UpdateCommandUI);
    menus.push_back(menu);
  }
  for (const MenuCommand& command : kMenuCommands) {
    QAction* action = MakeAction(command.id, ToQString(command.menuText));
    const std::u16string_view tooltip = TooltipOf(command.resourceString);
    // Only the text after the line feed becomes the tooltip: "印刷\n印刷" gives "印刷". Rows with an
    // empty resource string get no tooltip.
    if (!tooltip.empty()) action->setToolTip(ToQString(tooltip));
    menus[static_cast<size_t>(command.menu)]->addAction(action);
    if (command.separatorAfter) menus[static_cast<size_t>(command.menu)]->addSeparator();
  }
  // These three show a state, and UpdateCommandUI sets their check marks.
  m_actions[ID_VIEW_TOOLBAR]->setCheckable(true);
  m_actions[ID_VIEW_STATUS_BAR]->setCheckable(true);
  m_actions[ID_VIEW_VERTICAL]->setCheckable(true);

  // Accelerators: on the menu's action where the command has one, else on an
  // action of the frame's own that no menu shows.
  std::map<int, QList<QKeySequence>> keys;
  // Sequences are grouped per id before they are set. Copy thus gets both Ctrl+C and Ctrl+Ins in
  // one setShortcuts call, which replaces any earlier shortcuts.
  for (const Accelerator& accelerator : kAccelerators) {
    keys[accelerator.id].append(QKeySequence(QString::fromLatin1(
        accelerator.keys.data(), static_cast<qsizetype>(accelerator.keys.size()))));
  }
  for (const auto& [id, sequences] : keys) {
    QAction* action = Action(id);
    // Ids with no menu row, such as cut or the pane keys, get a hidden action with empty text. It
    // is added to the window so that its shortcut still fires.
    if (action == nullptr) {
      action = MakeAction(id, QString());
      m_frame.window.addAction(action);
    }
    action->setShortcuts(sequences);
    // With WindowShortcut the keys act wherever the focus is inside the main window.
    action->setShortcutContext(Qt::WindowShortcut);
  }

  // The toolbar looks its buttons up by id, so it shares the menus' actions and their enabled
  // state. The actions must therefore exist before this call.
  m_frame.m_wndToolBar.Create([this](int id) { return Action(id); });
  connect(&m_idle, &QTimer::timeout, this, &MainFrameCommands::UpdateCommandUI);
  // The timer polls because availability depends on selections and page state that send no signal
  // here.
  m_idle.start(kIdleUpdateMilliseconds);
  UpdateCommandUI();
}

QAction* MainFrameCommands::Action(int id) const {
  const auto found = m_actions.find(id);
  return found == m_actions.end() ? nullptr : found->second;
}

// Pane 1 of the splitter counts as the page view, but only while the view exists.
bool MainFrameCommands::PageViewIsActive() const {
  return m_frame.m_pBookView != nullptr && m_frame.m_wndSplitter.ActivePane() == 1;
}

// Rule A: the page view shows something other than "about:blank".
bool MainFrameCommands::PageShown() const {
  return m_frame.m_pBookView != nullptr && m_frame.m_pBookView->IsPageShown();
}

// Without the left panel a default ReadingState is used, so the navigation checks answer for an
// empty reading.
bool MainFrameCommands::IsAvailable(int id) const {
  const quillwen::ReadingState reading = m_frame.m_pLeftForm != nullptr
                                             ? m_frame.m_pLeftForm->Model().Reading()
                                             : quillwen::ReadingState{};
  switch (id) {
    case ID_FILE_PRINT_SETUP_PAGE:
    case ID_FILE_PRINT_PAGE:
    case ID_FILE_EXPORT_PDF:
    case ID_EDIT_SELECT_ALL_PAGE:
      return PageShown();
    case ID_EDIT_COPY_CITED:
      return m_frame.m_pBookView != nullptr && m_frame.m_pBookView->CanCopyCited();
    case ID_EDIT_LOOK_UP:
    case ID_EDIT_FIND_SIMILAR:
      // Look-up and find-similar need a selection to read and the panel that shows their results.
      return m_frame.m_pBookView != nullptr && m_frame.m_pLeftForm != nullptr &&
             m_frame.m_pBookView->HasSelection();
    case ID_EDIT_FIND_IN_PAGE:
      return PageShown();
    case ID_VIEW_ZOOM_IN:
    case ID_VIEW_ZOOM_OUT:
    case ID_VIEW_ZOOM_RESET:
    case ID_VIEW_VERTICAL:
      // A size chosen before any page is shown is the size the first one gets.
      return m_frame.m_pBookView != nullptr;
    case ID_FILE_SAVE_RESULT:
      return m_frame.m_pLeftForm != nullptr && m_frame.m_pLeftForm->HasResultRows();
    case ID_EDIT_COPY:
      return PageShown();
    case ID_EDIT_CUT:
      // Cut and paste follow the browser's own answer, but only while the page pane is active.
      return PageViewIsActive() &&
             m_frame.m_pBookView->Browser().QueryCommandEnabled(BrowserCommandQuery::kCut);
    case ID_EDIT_PASTE:
      return PageViewIsActive() &&
             m_frame.m_pBookView->Browser().QueryCommandEnabled(BrowserCommandQuery::kPaste);
    case ID_FILE_PRINT:
      return PageViewIsActive();
    case ID_NEXT_PANE:
    case ID_PREV_PANE:
      // Switching panes needs exactly two panes with neither hidden (m_nHiddenColumn == -1).
      return m_frame.m_wndSplitter.count() == 2 && m_frame.m_wndSplitter.m_nHiddenColumn == -1;
    case ID_PREVIOUS_PAGE:
      return quillwen::CanGoToPreviousPage(reading);
    case ID_NEXT_PAGE:
      return quillwen::CanGoToNextPage(reading);
    case ID_PREVIOUS_VOLUME:
      return quillwen::CanGoToPreviousVolume(reading);
    case ID_NEXT_VOLUME:
      return quillwen::CanGoToNextVolume(reading);
    case ID_PREVIOUS_HIT:
      return quillwen::CanGoToPreviousHit(reading);
    case ID_NEXT_HIT:
      return quillwen::CanGoToNextHit(reading);
    case ID_GO_BACK:
      return m_frame.m_pLeftForm != nullptr && m_frame.m_pLeftForm->Model().CanGoBack();
    case ID_GO_FORWARD:
      return m_frame.m_pLeftForm != nullptr && m_frame.m_pLeftForm->Model().CanGoForward();
    case ID_FILE_SAVE:
    case ID_VIEW_FULL_DISPLAY:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_HELP_FILE:
    case ID_APP_ABOUT:
    case ID_APP_EXIT:
      return true;
    default:
      return false;  // new, open, undo: no handler
  }
}

void MainFrameCommands::UpdateCommandUI() {
  for (const auto& [id, action] : m_actions) action->setEnabled(IsAvailable(id));
  // Uses operator[], so it relies on Create having made these three actions.
  m_actions[ID_VIEW_TOOLBAR]->setChecked(m_frame.m_wndToolBar.isVisible());
  m_actions[ID_VIEW_STATUS_BAR]->setChecked(m_frame.window.statusBar()->isVisible());
  m_actions[ID_VIEW_VERTICAL]->setChecked(m_frame.m_pBookView != nullptr &&
                                          m_frame.m_pBookView->IsVertical());
}

bool MainFrameCommands::Run(int id) {
  // Refreshing here corrects an action that was still enabled when triggered.
  if (!IsAvailable(id)) {
    UpdateCommandUI();
    return false;
  }
  CBookView& view = *m_frame.m_pBookView;
  switch (id) {
    case ID_FILE_PRINT_SETUP_PAGE:
      // With the page pane active this opens page setup; from the other pane it opens the print
      // preview.
      if (PageViewIsActive())
        view.PageSetup();
      else
        view.PrintPreview();
      break;
    case ID_FILE_PRINT_PAGE:
      view.Print();
      break;
    case ID_FILE_EXPORT_PDF:
      OnExportPdf();
      break;
    case ID_EDIT_COPY:
      // From whichever pane: the browser's own copy would take the page whole.
      view.CopyLimited();
      break;
    case ID_EDIT_SELECT_ALL_PAGE:
      view.SelectAllText();
      break;
    case ID_EDIT_COPY_CITED:
      view.CopyCited();
      break;
    case ID_EDIT_LOOK_UP:
      m_frame.m_pLeftForm->LookUpCharacters(view.Browser().SelectedText());
      break;
    case ID_EDIT_FIND_SIMILAR:
      m_frame.m_pLeftForm->FindSimilar(view.Browser().SelectedText());
      break;
    case ID_EDIT_FIND_IN_PAGE:
      view.OpenFindBar();
      break;
    case ID_VIEW_ZOOM_IN:
      view.ZoomIn();
      break;
    case ID_VIEW_ZOOM_OUT:
      view.ZoomOut();
      break;
    case ID_VIEW_ZOOM_RESET:
      view.ZoomReset();
      break;
    case ID_VIEW_VERTICAL:
      view.SetVertical(!view.IsVertical());
      break;
    case ID_FILE_SAVE_RESULT:
      OnSaveResult();
      break;
    case ID_FILE_PRINT:
      view.PrintWithDialog();
      break;
    case ID_FILE_SAVE:
      OnFileSave();
      break;
    case ID_NEXT_PANE:
    case ID_PREV_PANE:
      OnSwitchPane();
      break;
    case ID_VIEW_FULL_DISPLAY:
      m_frame.m_wndSplitter.TogglePane(0);
      break;
    case ID_VIEW_TOOLBAR:
      m_frame.m_wndToolBar.setVisible(!m_frame.m_wndToolBar.isVisible());
      break;
    case ID_VIEW_STATUS_BAR:
      m_frame.window.statusBar()->setVisible(!m_frame.window.statusBar()->isVisible());
      break;
    case ID_PREVIOUS_PAGE:
      // Page, volume and hit steps move by ±1 through the panel. Their limits were already checked
      // by IsAvailable.
      m_frame.m_pLeftForm->StepPage(-1);
      break;
    case ID_NEXT_PAGE:
      m_frame.m_pLeftForm->StepPage(+1);
      break;
    case ID_PREVIOUS_VOLUME:
      m_frame.m_pLeftForm->StepVolume(-1);
      break;
    case ID_NEXT_VOLUME:
      m_frame.m_pLeftForm->StepVolume(+1);
      break;
    case ID_PREVIOUS_HIT:
      m_frame.m_pLeftForm->StepHit(-1);
      break;
    case ID_NEXT_HIT:
      m_frame.m_pLeftForm->StepHit(+1);
      break;
    case ID_GO_BACK:
      m_frame.m_pLeftForm->GoBack();
      break;
    case ID_GO_FORWARD:
      m_frame.m_pLeftForm->GoForward();
      break;
    case ID_HELP_FILE:
      OnHelp();
      break;
    case ID_APP_ABOUT:
      OnAppAbout();
      break;
    case ID_APP_EXIT:
      m_frame.window.close();
      break;
    default:
      break;
  }
  // Every run command may change what is available or checked, so the UI is refreshed at once
  // rather than on the next timer tick.
  UpdateCommandUI();
  return true;
}

void MainFrameCommands::OnReadingChanged(const quillwen::ReadingUpdate& reading) {
  // A new volume resets the slider's range together with its position. Within a volume only the
  // position moves. The label is updated in both cases.
  if (reading.volumeChanged)
    m_frame.m_wndToolBar.SetVolume(reading.slider, reading.page);
  else
    m_frame.m_wndToolBar.SetPosition(reading.page);
  m_frame.m_wndToolBar.SetPageLabel(ToQString(reading.pageLabel));
  UpdateCommandUI();
}

void MainFrameCommands::OnPageChosen(int page) {
  // Ignored when there is no panel to navigate.
  if (m_frame.m_pLeftForm != nullptr) m_frame.m_pLeftForm->GoToSliderPage(page);
}

void MainFrameCommands::SetSaveFileChooser(SaveFileChooser chooser) {
  // An empty chooser restores the file dialog, so a test can undo its replacement.
  m_chooseSaveFile = chooser ? std::move(chooser) : SaveFileChooser(ChooseSaveFileName);
}

void MainFrameCommands::OnSaveResult() {
  // The proposed path is the last folder written to, or the home folder, joined with the result
  // file name.
  const QDir folder = m_saveFolder.isEmpty() ? QDir::home() : QDir(m_saveFolder);
  const QString path =
      m_chooseSaveFile(&m_frame.window, ToQString(kSaveResultCaption),
                       folder.filePath(ToQString(kResultFileName)), ToQString(kResultFileFilter));
  if (path.isEmpty()) return;
  QString error;
  // On failure the panel's error text follows the message on its own line, and the remembered
  // folder stays as it was.
  if (!m_frame.m_pLeftForm->SaveResultCsv(path, error)) {
    ShowWarningMessage(ToQString(kSaveResultFailedMessage) + u'\n' + error);
    return;
  }
  // Only a successful save moves the proposed folder. The same folder is shared with PDF export.
  m_saveFolder = QFileInfo(path).absolutePath();
  ShowWritten(kResultSavedMessage, path);
}

// The message prefix is followed by the absolute path in native separators, and it stays for
// kStatusMessageMilliseconds.
void MainFrameCommands::ShowWritten(const char16_t* message, const QString& path) {
  // The folder as well as the name: the dialog that showed it is gone.
  m_frame.window.statusBar()->showMessage(
      QString::fromUtf16(message) + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
      kStatusMessageMilliseconds);
}

void MainFrameCommands::SetExportScopeChooser(ExportScopeChooser chooser) {
  m_chooseExportScope = chooser ? std::move(chooser) : ExportScopeChooser(ChooseExportScope);
}

void MainFrameCommands::OnExportPdf() {
  // The scope is asked first and the file name second; cancelling either one writes nothing.
  const std::optional<bool> wholeVolume = m_chooseExportScope(&m_frame.window);
  if (!wholeVolume) return;
  const QDir folder = m_saveFolder.isEmpty() ? QDir::home() : QDir(m_saveFolder);
  const QString path = m_chooseSaveFile(&m_frame.window, ToQString(kExportPdfCaption),
                                        folder.filePath(QStringLiteral("quillwen.pdf")),
                                        ToQString(kExportPdfFilter));
  if (path.isEmpty()) return;
  std::vector<QByteArray> documents;
  // The model's documents are copied from std::string into QByteArray for the PDF writer.
  for (const std::string& document : m_frame.m_pLeftForm->Model().DocumentsToExport(*wholeVolume))
    documents.emplace_back(document.data(), static_cast<qsizetype>(document.size()));
  QString reason;
  CBookView& view = *m_frame.m_pBookView;
  // An empty document list is reported as a failure with an empty reason. Otherwise the view's
  // orientation and text size are passed so the PDF matches what is shown.
  if (documents.empty() ||
      !WritePagesPdf(path, documents, view.IsVertical(), view.TextSize(), &reason)) {
    ShowWarningMessage(ToQString(kExportPdfFailedMessage) + u'\n' + reason);
    return;
  }
  m_saveFolder = QFileInfo(path).absolutePath();
  ShowWritten(kPdfExportedMessage, path);
}

void MainFrameCommands::OnSwitchPane() {
  // With two panes the next and the previous pane are the same.
  m_frame.m_wndSplitter.SetActivePane(m_frame.m_wndSplitter.ActivePane() == 0 ? 1 : 0);
}

// The data folder is tried before the share folder. Empty folder names are skipped, and only an
// existing regular file counts.
QString FindHelpFile(const QString& dataFolder, const QString& shareFolder) {
  for (const QString& folder : {dataFolder, shareFolder}) {
    if (folder.isEmpty()) continue;
    const QString help = QDir(folder).filePath(QString::fromLatin1(kHelpFileName));
    if (QFileInfo(help).isFile()) return help;
  }
  return {};
}

void MainFrameCommands::OnHelp() {
  // A missing help file is not reported.
  const QString help =
      FindHelpFile(m_frame.dataFolder,
                   ToQString(quillwen::io::InstalledShareFolder(quillwen::io::ExecutableFolder())));
  if (help.isEmpty()) return;
  // Where the desktop has no web browser to open it, the reader shows it.
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(help))) return;
  // One window is reused. Because QPointer clears itself once the window is deleted, a new one is
  // made after that.
  if (m_helpWindow == nullptr) m_helpWindow = new CHelpWindow(help, &m_frame.window);
  m_helpWindow->show();
  m_helpWindow->raise();
  m_helpWindow->activateWindow();
}

void MainFrameCommands::OnAppAbout() {
  // The dialog is modal and returns when it is closed.
  CAboutDlg about(&m_frame.window);
  about.exec();
}

void MainFrameCommands::OnFileSave() {
  // The document has no content: saving writes an empty file.
  const QString path = QFileDialog::getSaveFileName(&m_frame.window);
  if (path.isEmpty()) return;
  QFile file(path);
  // Opening with Truncate leaves an empty file at the path. A failure to open is not reported.
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.close();
}
