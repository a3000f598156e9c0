/*
 * Owns the dictionary pane widget and the look-up model, which is created on first use. The tab
 * relays the pane's link signals, turning a variant's code point into a one-character string.
 * LookUp fills the pane with cards and a notice that joins dictionary and index problems.
 */
#include "app/panel/dictionary_tab.h"

#include "app/panel/character_pane_view.h"
#include "app/platform/qt_text.h"
#include "core/dictionary/character_dictionary.h"
#include "core/encoding/codeconverter.h"
#include "core/io/path.h"

CDictionaryTab::CDictionaryTab(QWidget* panel)
    : QObject(panel), m_wndDictionary(new CCharacterPaneView(panel)) {
  m_wndDictionary->hide();
  connect(m_wndDictionary, &CCharacterPaneView::searchRequested, this,
          [this](uint codePoint) { emit searchRequested(codePoint); });
  connect(m_wndDictionary, &CCharacterPaneView::lookUpRequested, this, [this](uint codePoint) {
    std::u16string character;
    // A code point beyond the basic plane becomes two UTF-16 code units here, so the emitted
    // string may have length 2.
    quillwen::AppendUtf16(character, codePoint);
    emit lookUpRequested(ToQString(character));
  });
}

CDictionaryTab::~CDictionaryTab() = default;

bool CDictionaryTab::LookUp(const QString& selection, const quillwen::LeftFormModel& collection) {
  // The model is built once: places set after the first look-up are not used. Empty places fall
  // back to the folders around the executable.
  if (!m_characterPane) {
    m_characterPane = std::make_unique<quillwen::CharacterPaneModel>(
        m_dictionaryPlaces.empty()
            ? quillwen::CharacterDictionaryPlaces(quillwen::io::ExecutableFolder())
            : m_dictionaryPlaces);
  }
  const quillwen::CharacterLookup lookup =
      m_characterPane->LookUp(selection.toStdU16String(), collection);
  // Returns before touching the pane, which keeps its last contents.
  if (lookup.cards.empty()) return false;
  std::u16string notice = m_characterPane->DictionaryProblem();
  // The counts come from the collection's index: what the search tab would say
  // of it (a damaged list, the variant table missing) belongs beside them.
  if (const std::u16string notes = quillwen::CharacterLookupNotes(lookup, collection.Index());
      !notes.empty())
    notice += (notice.empty() ? u"" : u"\n") + notes;
  m_wndDictionary->Show(lookup, notice);
  return true;
}
