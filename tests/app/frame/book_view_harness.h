#pragma once

// A page view of its own on a window of the test's, for the page view's tests:
// pages written into a folder, the settings store in another, warning boxes
// and right-button menus recorded instead of shown, and no print dialog.

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <string>

#include "app/frame/book_view.h"
#include "app/platform/message_box.h"
#include "app/platform/qt_text.h"
#include "app/platform/settings_store.h"
#include "core/store/page_renderer.h"
#include "tests/support/temp_dir.h"

namespace quillwen::testing {

inline std::string Page(const std::string& body) {
  return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=utf-8\"></head><body>" +
         body + "</body></html>";
}

inline std::string Repeat(const std::string& unit, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

inline QString FileLocation(const std::filesystem::path& file) {
  return QUrl::fromLocalFile(ToQString(file)).toString();
}

// A stored page as the collection builder lays it out: the text in one cell,
// the margin (book, volume, page number) in the other, the text first on even
// pages and second on odd ones.
inline std::string StoredPage(int pageNumber, const std::string& text) {
  const std::string cell = "<TD>" + text + "</TD>";
  const std::string margin =
      "<TD class=\"m\">論語<br>學而<br>" + std::to_string(pageNumber) + "</TD>";
  return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
         "<title>論語 學而 " +
         std::to_string(pageNumber) + "</title></head><body><table width=\"100%\"><tr>" +
         (pageNumber % 2 == 0 ? cell + margin : margin + cell) + "</tr></table></body></html>";
}

// The result page of `pageNumber` with every `term` marked, as the search
// shows it: the cell for the page's parity is the one marked.
inline std::string ResultPage(int pageNumber, const std::string& text, const std::string& term) {
  int anchors = 0;
  return quillwen::RenderCell(StoredPage(pageNumber, text), term, pageNumber % 2,
                              quillwen::HitScopeFullText, anchors);
}

// How many characters the first line of the text in cell (0, column) holds.
inline int FirstLineLength(QTextBrowser* browser, int column) {
  QTextDocument* document = browser->document();
  for (QTextFrame* frame : document->rootFrame()->childFrames()) {
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
      const QTextTableCell cell = table->cellAt(0, column);
      const QTextBlock first = document->findBlock(cell.firstPosition());
      document->documentLayout()->blockBoundingRect(first);  // lays it out
      if (first.layout() == nullptr || first.layout()->lineCount() == 0) return 0;
      return first.layout()->lineAt(0).textLength();
    }
  }
  return -1;
}

inline QList<QTextEdit::ExtraSelection> MarksOf(QTextBrowser* browser, const char* background) {
  QList<QTextEdit::ExtraSelection> marks;
  for (const QTextEdit::ExtraSelection& mark : browser->extraSelections()) {
    if (mark.format.background().color() == QColor(QLatin1String(background))) marks << mark;
  }
  return marks;
}

// Where the n-th (0-based) `text` of the document starts.
inline int PositionOf(QTextDocument* document, const QString& text, int n) {
  QTextCursor at = document->find(text);
  for (int i = 0; i < n && !at.isNull(); ++i) at = document->find(text, at);
  return at.isNull() ? -1 : at.selectionStart();
}

class BookViewHarness {
 protected:
  // Points the settings store at the harness's folder, once per test program.
  void UseOwnSettings() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       ToQString(settingsFolder_.path()));
  }
  // A fresh page view at the standard text size, shown and ready.
  void MakeView() {
    // Every view starts at the standard text size.
    WriteSettingString(QLatin1String(kPageViewSection), QLatin1String(kTextSizeName), QString());
    // ... and horizontal, whatever a test before it chose.
    WriteSettingString(QLatin1String(kPageViewSection), QLatin1String(kVerticalName), QString());
    messages_.clear();
    menusShown_.clear();
    chooseAction_ = -1;
    SetWarningMessageFunction([this](const QString& text, const QString&) { messages_ << text; });
    view_ = std::make_unique<CBookView>();
    view_->resize(500, 300);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    view_->SetPopupMenuRunner([this](QMenu& menu, const QPoint&) -> QAction* {
      QStringList texts;
      for (QAction* action : menu.actions())
        texts << action->text() + (action->isEnabled() ? "" : " (disabled)");
      menusShown_ << texts;
      return chooseAction_ >= 0 ? menu.actions().value(chooseAction_) : nullptr;
    });
    // No test may leave a modal print dialog waiting for a user.
    view_->SetPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
    view_->OnInitialUpdate();
    QGuiApplication::clipboard()->clear();
  }
  void DropView() {
    view_.reset();
    SetWarningMessageFunction(nullptr);
  }

  TempDir folder_;
  TempDir settingsFolder_;
  std::unique_ptr<CBookView> view_;
  QStringList messages_;
  QList<QStringList> menusShown_;
  int chooseAction_ = -1;  // index of the menu action the fake menu returns

  QTextBrowser* Browser() { return static_cast<QTextBrowser*>(view_->Browser().Widget()); }
  std::filesystem::path WritePage(const std::string& name, const std::string& body) {
    const std::filesystem::path file = folder_ / name;
    WriteFileBytes(file, Page(body));
    return file;
  }
  // Shows a page several screens long; its scroll bar.
  QScrollBar* ShowLongPage() {
    std::string body;
    for (int i = 0; i < 60; ++i) body += "<p>學而時習之 " + std::to_string(i) + "</p>";
    view_->Navigate(ToQString(WritePage("long.html", body)));
    return Browser()->verticalScrollBar();
  }
};

}  // namespace quillwen::testing
