/*
 * Runs the reader application inside a test, with settings, temporary files and warning boxes
 * redirected to the harness. Each test function and data row gets its own settings folder at its
 * first Start, and later starts within it reuse that folder. Start routes warnings into messages_
 * and details_, builds the application over the work folder, and waits for the main window. Stop
 * tears the application down before restoring warnings. The accessors reach into the running frame
 * and must only be used between a successful Start and Stop.
 */
#include "tests/app/support/reader_harness.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <algorithm>

#include "app/frame/book_view.h"
#include "app/frame/main_frame.h"
#include "app/panel/html_ctrl.h"
#include "app/panel/left_form.h"
#include "app/platform/message_box.h"
#include "app/platform/qt_text.h"
#include "core/panel_model/panel_layout.h"

namespace quillwen::testing {

ReaderHarness::ReaderHarness() { UseFreshSettingsFolder(); }

// Redirects user-scope native settings into the new folder.
void ReaderHarness::UseFreshSettingsFolder() {
  settingsFolder_ = std::make_unique<TempDir>();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     ToQString(settingsFolder_->path()));
}

ReaderHarness::~ReaderHarness() { Stop(); }

bool ReaderHarness::Start(const QString& dataFolder, const QStringList& switches) {
  // The reader reopens where the last run left it: without a store of its own,
  // a test would start where the one before it stopped.
  const QString owner = QString::fromLatin1(QTest::currentTestFunction()) + u'/' +
                        QString::fromLatin1(QTest::currentDataTag());
  // A restart within the same test keeps the settings the previous run saved, as a relaunch on one
  // machine would.
  if (owner != settingsOwner_) {
    UseFreshSettingsFolder();
    settingsOwner_ = owner;
  }
  messages_.clear();
  details_.clear();
  // The handler captures this; Stop clears it, so it cannot outlive the harness.
  SetWarningMessageFunction([this](const QString& text, const QString& details) {
    messages_ << text;
    details_ << details;
  });
  ReaderEnvironment environment;
  // The page files and the mvr.txt listing go into work_, not the user's folders.
  environment.tempParent = work_.path();
  environment.listingPath = work_ / "mvr.txt";
  app_ = std::make_unique<CBookApp>(environment);
  const QStringList data =
      dataFolder.isNull() ? QStringList() : QStringList{QStringLiteral("--data"), dataFolder};
  // Only the data folder switches go before the given switches.
  if (!app_->InitInstance(data + switches)) return false;
  return QTest::qWaitForWindowExposed(Frame());
}

bool ReaderHarness::Start(const std::filesystem::path& dataFolder, const QStringList& switches) {
  return Start(ToQString(dataFolder), switches);
}

void ReaderHarness::Stop() {
  // The application is destroyed while the handler is still set, so warnings raised during
  // shutdown are still collected.
  app_.reset();
  SetWarningMessageFunction(nullptr);
}

CLeftForm* ReaderHarness::Panel() { return Frame()->m_pLeftForm; }

const LeftFormModel& ReaderHarness::Model() { return Panel()->Model(); }

bool ReaderHarness::Select(int record) {
  QTreeWidgetItem* item = Panel()->ItemOfRecord(record);
  if (item == nullptr) return false;
  Panel()->Tree()->setCurrentItem(item);
  return true;
}

bool ReaderHarness::StartOnVolume(const std::filesystem::path& dataFolder, int record) {
  if (!Start(dataFolder) || !Select(record)) return false;
  // Polls until the page shows, giving up after qWaitFor's default timeout.
  return QTest::qWaitFor([this] { return Frame()->m_pBookView->IsPageShown(); });
}

QTextBrowser* ReaderHarness::PageBrowser() {
  return static_cast<QTextBrowser*>(Frame()->m_pBookView->Browser().Widget());
}

bool ReaderHarness::SelectInPage(const QString& text) {
  // Searches from the start of the document, so this is the first occurrence.
  const QTextCursor found = PageBrowser()->document()->find(text);
  if (found.isNull()) return false;
  PageBrowser()->setTextCursor(found);
  return true;
}

int ReaderHarness::FirstPanelWidth() {
  const ST_SplitterWnd& splitter = Frame()->m_wndSplitter;
  // For example, a 1000-pixel splitter with a 6-pixel handle caps the width at 497.
  return std::min(Panel()->sizeHint().width(), (splitter.width() - splitter.handleWidth()) / 2);
}

QLineEdit* ReaderHarness::KeywordField() {
  return Panel()->QueryPage()->Field(QStringLiteral("textfield"));
}

// The QVERIFY returns from this void function on failure and marks the running test failed.
void ReaderHarness::Search(const QString& keywords, bool withEnter) {
  QLineEdit* field = KeywordField();
  QVERIFY(field != nullptr);
  // Cleared first, so the commit replaces earlier keywords instead of appending.
  field->clear();
  // Chinese keywords come from an input method: one committed string.
  QInputMethodEvent typed;
  typed.setCommitString(keywords);
  QApplication::sendEvent(field, &typed);
  if (withEnter)
    QTest::keyClick(field, Qt::Key_Return);
  else
    QTest::mouseClick(Panel()->Control(kSearchButton), Qt::LeftButton);
}

}  // namespace quillwen::testing
