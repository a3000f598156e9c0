/*
 * Keeps the search history, read from and written back to the settings store as text, and offers
 * it as a completer popup under one line edit. The constructor parses the stored text and fills
 * the item model. Add records an entry, writes the whole history back and refills the rows. Attach
 * moves the popup and the key filter to another field. Ctrl+Down or Alt+Down in that field opens
 * the list, and an activated row hands its history entry to the Chosen callback.
 */
#include "app/panel/search_history_popup.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>

#include "app/platform/qt_text.h"
#include "app/platform/settings_store.h"

namespace {

constexpr char kSection[] = "LeftForm";
constexpr char kName[] = "SearchHistory";
// The row's entry in the history, for the chosen row to name it.
constexpr int kEntryRole = Qt::UserRole + 1;

}  // namespace

CSearchHistoryPopup::CSearchHistoryPopup(QObject* parent, Chosen chosen)
    : QObject(parent), m_chosen(std::move(chosen)) {
  m_history = quillwen::SearchHistory::FromText(
      ReadSettingString(QString::fromLatin1(kSection), QString::fromLatin1(kName))
          .toStdU16String());
  m_entries = new QStandardItemModel(this);
  m_completer = new QCompleter(m_entries, this);
  // Every entry is offered, whatever the field holds; choosing one writes its
  // keywords, not its label, into the field.
  m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  m_completer->setCompletionRole(Qt::UserRole);
  m_completer->setMaxVisibleItems(12);
  connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          [this](const QModelIndex& index) {
            // The index belongs to the completer's own model, so the entry is found by the number
            // Fill stored under kEntryRole. The bounds check skips a number that names no entry in
            // the current history.
            const int row = index.data(kEntryRole).toInt();
            if (row >= 0 && row < static_cast<int>(m_history.Entries().size()))
              m_chosen(m_history.Entries()[static_cast<size_t>(row)]);
          });
  Fill();
}

void CSearchHistoryPopup::Attach(QLineEdit* field) {
  // Attaching the same field again does nothing, so its filter is never installed twice.
  if (m_field == field) return;
  if (m_field != nullptr) m_field->removeEventFilter(this);
  m_field = field;
  m_completer->setWidget(field);
  if (field != nullptr) field->installEventFilter(this);
}

void CSearchHistoryPopup::Add(const quillwen::SearchHistoryEntry& entry) {
  m_history.Add(entry);
  WriteSettingString(QString::fromLatin1(kSection), QString::fromLatin1(kName),
                     ToQString(m_history.Text()));
  Fill();
}

void CSearchHistoryPopup::Fill() {
  // All rows are rebuilt from the history, numbered in its order, so row n names Entries()[n].
  m_entries->clear();
  int row = 0;
  for (const quillwen::SearchHistoryEntry& entry : m_history.Entries()) {
    auto* item = new QStandardItem(ToQString(quillwen::HistoryLabel(entry)));
    item->setData(ToQString(entry.keywords), Qt::UserRole);
    item->setData(row++, kEntryRole);
    item->setEditable(false);
    m_entries->appendRow(item);
  }
}

void CSearchHistoryPopup::Open() {
  if (m_field == nullptr || m_entries->rowCount() == 0) return;
  // An empty prefix lists every entry whatever the field holds, and the first row is made current
  // so the keys start from it.
  m_completer->setCompletionPrefix(QString());
  m_completer->complete();
  m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(0, 0));
}

bool CSearchHistoryPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_field && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only Down with Ctrl or Alt is taken; returning true keeps the field from seeing that press,
    // and every other event passes on.
    if (key->key() == Qt::Key_Down &&
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
      Open();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
