#pragma once

// The text of a selection in the horizontal page as the reader means it: the
// page's own text, without the margin cell beside it (book, volume and page
// number are furniture, not text of the book), and for a copy with each note
// inside 〔 〕 as the collection's sources write it, so that a pasted note does
// not run into the text around it.

#include <QString>
#include <QTextBrowser>
#include <QTextCursor>
#include <functional>
#include <optional>
#include <utility>

class QMimeData;
class QTextDocument;

enum class NoteMarking { kPlain, kBracketed };

// Document positions [first, last] of a stored or result page's margin cell:
// the shorter of the page's two cells, when `pageNumber` agrees (the second
// cell on an even page number, the first on an odd one) or is not known.
// Nothing when the document has no such table or the two disagree.
std::optional<std::pair<int, int>> PageMarginCell(const QTextDocument& document,
                                                  std::optional<int> pageNumber);

// The text of `selection` outside `margin`, blocks on lines of their own, as
// plain text (non-breaking spaces as spaces); notes bracketed when asked.
QString PageSelectionText(const QTextCursor& selection,
                          const std::optional<std::pair<int, int>>& margin, NoteMarking notes);

// The character of `edit`'s document shown at `viewportPoint`, selected (a
// surrogate pair is one); a null cursor where no text stands.
QTextCursor CharacterCursorAt(const QTextEdit& edit, const QPoint& viewportPoint);

// A text browser whose copies (the copy command, a drag) carry the selection as
// `copier` gives it instead of the whole of what is selected, and where a
// double click selects the character clicked: a run of Chinese text is one
// word to the browser, a whole paragraph.
class PageTextBrowser : public QTextBrowser {
  Q_OBJECT

 public:
  using Copier = std::function<QMimeData*()>;
  explicit PageTextBrowser(QWidget* parent) : QTextBrowser(parent) {}
  void SetCopier(Copier copier) { copier_ = std::move(copier); }

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  Copier copier_;
};
