#pragma once

// The panel's "字典" tab: the characters the page view asks about, looked up
// in the character dictionary and counted in the collection. Its pane's links
// leave the tab as signals: a search for a character is the search tab's, and
// a variant's own entry is looked up again through the panel.

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/panel_model/character_pane.h"

class CCharacterPaneView;
class QWidget;

class CDictionaryTab : public QObject {
  Q_OBJECT

 public:
  // Makes the pane on `panel`, hidden; the panel's layout places it.
  explicit CDictionaryTab(QWidget* panel);
  ~CDictionaryTab() override;

  CCharacterPaneView* Pane() const { return m_wndDictionary; }
  // Where the tab looks for the dictionary, before its first look-up (tests);
  // beside the program and in its shared files otherwise.
  void SetDictionaryPlaces(std::vector<std::filesystem::path> places) {
    m_dictionaryPlaces = std::move(places);
  }
  // Shows the cards of the characters of `selection` (at most 20), counted in
  // `collection`; false, and the pane as it was, for a selection of white space
  // alone.
  bool LookUp(const QString& selection, const quillwen::LeftFormModel& collection);

 signals:
  // "この字で検索" of the character `codePoint`.
  void searchRequested(char32_t codePoint);
  // A member of a variant group: its own entry, as one character.
  void lookUpRequested(const QString& character);

 private:
  CCharacterPaneView* m_wndDictionary;
  // Made at the first look-up: a reader that never asks maps no dictionary.
  std::unique_ptr<quillwen::CharacterPaneModel> m_characterPane;
  std::vector<std::filesystem::path> m_dictionaryPlaces;
};
