/*
 * Maps a key and its modifiers to what the page view does with it, with the keypad flag ignored.
 * PageViewClaimsShortcut runs the same mapping, so the keys the view acts on and the shortcuts it
 * claims cannot drift apart.
 */
#include "app/frame/page_keys.h"

PageKeyAction PageKeyActionOf(int key, Qt::KeyboardModifiers modifiers) {
  // A key of the keypad is the same key.
  modifiers &= ~Qt::KeypadModifier;
  // Ctrl alone only: Ctrl+Shift+C does not match here, falls through, and ends as kSwallow below.
  if (modifiers == Qt::ControlModifier) {
    switch (key) {
      case Qt::Key_C:
      case Qt::Key_Insert:
        return PageKeyAction::kCopy;
      case Qt::Key_A:
        return PageKeyAction::kSelectAll;
      case Qt::Key_Home:
        return PageKeyAction::kToStart;
      case Qt::Key_End:
        return PageKeyAction::kToEnd;
      default:
        break;
    }
  }
  if (modifiers == Qt::NoModifier && (key == Qt::Key_PageDown || key == Qt::Key_Space))
    return PageKeyAction::kPageOn;
  // Shift+Space mirrors Space, so either key pages both ways.
  if ((modifiers == Qt::NoModifier && key == Qt::Key_PageUp) ||
      (modifiers == Qt::ShiftModifier && key == Qt::Key_Space))
    return PageKeyAction::kPageBack;
  // Ctrl pressed alone is no combination yet.
  if ((modifiers & Qt::ControlModifier) && key != Qt::Key_Control) return PageKeyAction::kSwallow;
  // Unmodified keys other than those above, and Ctrl pressed by itself, stay the browser's or the
  // window's.
  return PageKeyAction::kNone;
}

bool PageViewClaimsShortcut(int key, Qt::KeyboardModifiers modifiers) {
  // Only the four Ctrl actions are claimed; kSwallow is not, so other Ctrl combinations still
  // reach the window's shortcuts.
  switch (PageKeyActionOf(key, modifiers)) {
    case PageKeyAction::kCopy:
    case PageKeyAction::kSelectAll:
    case PageKeyAction::kToStart:
    case PageKeyAction::kToEnd:
      return true;
    default:
      return false;
  }
}
