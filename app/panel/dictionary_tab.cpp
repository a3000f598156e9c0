// The panel's 字典 tab: the characters the page view asks about, looked up
// in the character dictionary and counted in the collection.

#include <QLineEdit>
#include <QTabWidget>

#include "app/panel/character_pane_view.h"
#include "app/panel/html_ctrl.h"
#include "app/panel/left_form.h"
#include "app/platform/qt_text.h"
#include "core/dictionary/character_dictionary.h"
#include "core/encoding/codeconverter.h"
#include "core/io/path.h"
#include "core/panel_model/panel_layout.h"

void CLeftForm::CreateDictionaryTab() {
  m_wndDictionary = new CCharacterPaneView(this);
  m_wndDictionary->hide();
  m_controls[quillwen::kDictionaryPane] = m_wndDictionary;
  connect(m_wndDictionary, &CCharacterPaneView::searchRequested, this,
          [this](uint codePoint) { SearchCharacter(codePoint); });
  connect(m_wndDictionary, &CCharacterPaneView::lookUpRequested, this, [this](uint codePoint) {
    std::u16string character;
    quillwen::AppendUtf16(character, codePoint);
    LookUpCharacters(ToQString(character));
  });
}

void CLeftForm::LookUpCharacters(const QString& selection) {
  if (!m_model) return;
  // Opened at the first look-up: a reader that never asks maps no dictionary.
  if (!m_characterPane) {
    m_characterPane = std::make_unique<quillwen::CharacterPaneModel>(
        m_dictionaryPlaces.empty()
            ? quillwen::CharacterDictionaryPlaces(quillwen::io::ExecutableFolder())
            : m_dictionaryPlaces);
  }
  const quillwen::CharacterLookup lookup =
      m_characterPane->LookUp(selection.toStdU16String(), *m_model);
  if (lookup.cards.empty()) return;
  m_wndDictionary->Show(lookup, m_characterPane->DictionaryProblem());
  m_wndTab->setCurrentIndex(kDictionaryTabIndex);
}

void CLeftForm::SearchCharacter(char32_t codePoint) {
  std::u16string character;
  quillwen::AppendUtf16(character, codePoint);
  const QList<QLineEdit*> fields = m_wndInput->Fields();
  if (fields.isEmpty()) return;
  fields.back()->setText(ToQString(character));
  m_wndTab->setCurrentIndex(kSearchTabIndex);
  // The pane counted the whole collection: so does the search, as "全体" sets it.
  SelectWholeCollection();
  OnSearch();
}
