#pragma once

// The 字典 tab's view: the document CharacterPaneHtml makes, in a text
// browser that follows the panel's width. Its links are not followed: they
// leave the view as requests for the panel.

#include <QTextBrowser>
#include <string>

#include "core/panel_model/character_pane.h"

class CCharacterPaneView : public QTextBrowser {
  Q_OBJECT

 public:
  explicit CCharacterPaneView(QWidget* parent = nullptr);

  // Shows the cards of `lookup`, `notice` above them, from the top.
  void Show(const quillwen::CharacterLookup& lookup, const std::u16string& notice);

 signals:
  // "この字で検索" of the character `codePoint`.
  void searchRequested(uint codePoint);
  // A member of a variant group: its own entry.
  void lookUpRequested(uint codePoint);
};
