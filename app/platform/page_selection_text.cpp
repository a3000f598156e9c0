#include "app/platform/page_selection_text.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>

namespace {

int CellLength(const QTextTableCell& cell) { return cell.lastPosition() - cell.firstPosition(); }

// A page writes a note as <font size=-1 color=…>: its text is one size smaller
// than the text around it, and stays so under a hit's marker, which sets only
// colour and weight. Nothing else in a page's text cell is written smaller.
bool IsNoteText(const QTextCharFormat& format) {
  return format.hasProperty(QTextFormat::FontSizeAdjustment) &&
         format.intProperty(QTextFormat::FontSizeAdjustment) < 0;
}

// Characters of the document's own that stand for no text of the page.
void AppendPlain(QString& text, QStringView part) {
  for (const QChar c : part) {
    switch (c.unicode()) {
      case QChar::Nbsp:
        text += u' ';
        break;
      case QChar::LineSeparator:  // a <br>
        text += u'\n';
        break;
      case QChar::ObjectReplacementCharacter:
      case 0xFDD0:  // where a frame or a table cell begins and ends
      case 0xFDD1:
        break;
      default:
        text += c;
    }
  }
}

}  // namespace

std::optional<std::pair<int, int>> PageMarginCell(const QTextDocument& document,
                                                  std::optional<int> pageNumber) {
  // The page's table is the first of the document's own; a result page's
  // frame puts the same two cells in one.
  std::vector<QTextFrame*> pending{document.rootFrame()};
  while (!pending.empty()) {
    QTextFrame* frame = pending.front();
    pending.erase(pending.begin());
    if (auto* table = qobject_cast<QTextTable*>(frame);
        table != nullptr && table->rows() >= 1 && table->columns() == 2) {
      const QTextTableCell first = table->cellAt(0, 0);
      const QTextTableCell second = table->cellAt(0, 1);
      if (!first.isValid() || !second.isValid()) return std::nullopt;
      // The margin's few short lines are the shorter cell, as the page view
      // sets it in the narrow column.
      const bool marginFirst = CellLength(first) < CellLength(second);
      // Where the page number says otherwise (a text shorter than its margin,
      // or cells the other way round than the number says), which is which
      // cannot be told: the copy keeps both rather than lose text.
      if (pageNumber && (*pageNumber % 2 != 0) != marginFirst) return std::nullopt;
      const QTextTableCell& margin = marginFirst ? first : second;
      return std::pair{margin.firstPosition(), margin.lastPosition()};
    }
    const QList<QTextFrame*> children = frame->childFrames();
    pending.insert(pending.end(), children.begin(), children.end());
  }
  return std::nullopt;
}

QString PageSelectionText(const QTextCursor& selection,
                          const std::optional<std::pair<int, int>>& margin, NoteMarking notes) {
  QString text;
  if (!selection.hasSelection() || selection.document() == nullptr) return text;
  const int from = selection.selectionStart();
  const int to = selection.selectionEnd();
  const QTextDocument& document = *selection.document();
  const auto inMargin = [&margin](int position) {
    return margin && position >= margin->first && position <= margin->second;
  };
  bool inNote = false;
  bool firstBlock = true;
  for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    if (inMargin(block.position())) continue;
    QString line;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const int begin = std::max(from, fragment.position());
      const int end = std::min(to, fragment.position() + fragment.length());
      if (begin >= end) continue;
      const bool note = notes == NoteMarking::kBracketed && IsNoteText(fragment.charFormat());
      if (note != inNote) line += note ? u'〔' : u'〕';
      inNote = note;
      AppendPlain(line, QStringView(fragment.text()).mid(begin - fragment.position(), end - begin));
    }
    // A note does not run on into the next paragraph.
    if (inNote) line += u'〕';
    inNote = false;
    if (!firstBlock) text += u'\n';
    firstBlock = false;
    text += line;
  }
  // The empty lines a page's table stands between are no text of the page.
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] == u'\n') ++begin;
  while (end > begin && text[end - 1] == u'\n') --end;
  return text.sliced(begin, end - begin);
}

QTextCursor CharacterCursorAt(const QTextEdit& edit, const QPoint& viewportPoint) {
  const QPointF inDocument(viewportPoint.x() + edit.horizontalScrollBar()->value(),
                           viewportPoint.y() + edit.verticalScrollBar()->value());
  // An exact hit is on a line's text, not in the margin or past a line's end;
  // it still names the boundary between characters nearest the point.
  const int at = edit.document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
  if (at < 0) return {};
  QTextCursor cursor(edit.document());
  cursor.setPosition(at);
  // Left of that boundary the point is on the character before it.
  if (viewportPoint.x() < edit.cursorRect(cursor).left() && !cursor.atBlockStart())
    cursor.movePosition(QTextCursor::PreviousCharacter);
  cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  return cursor.hasSelection() ? cursor : QTextCursor();
}

void PageTextBrowser::mouseDoubleClickEvent(QMouseEvent* event) {
  // The browser's own handling first: it keeps a third click selecting the line.
  QTextBrowser::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QTextCursor character = CharacterCursorAt(*this, event->position().toPoint());
  if (!character.isNull()) setTextCursor(character);
}

QMimeData* PageTextBrowser::createMimeDataFromSelection() const {
  return copier_ ? copier_() : QTextBrowser::createMimeDataFromSelection();
}
