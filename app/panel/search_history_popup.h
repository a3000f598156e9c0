#pragma once

// The keyword field's drop-down of earlier searches: Ctrl+Down (or Alt+Down)
// opens it, and choosing one puts its keywords back in the field and hands the
// whole search to the panel, which sets its controls as they were.

#include <QObject>
#include <functional>

#include "core/panel_model/search_history.h"

class QCompleter;
class QLineEdit;
class QStandardItemModel;

class CSearchHistoryPopup : public QObject {
 public:
  using Chosen = std::function<void(const quillwen::SearchHistoryEntry&)>;

  // Reads the history kept in the settings store.
  CSearchHistoryPopup(QObject* parent, Chosen chosen);

  // The field the drop-down opens under; it may be replaced by another later.
  void Attach(QLineEdit* field);
  // A search ran: it goes first, and into the settings store.
  void Add(const quillwen::SearchHistoryEntry& entry);
  // Opens the drop-down under the field; nothing when the history is empty.
  void Open();
  const quillwen::SearchHistory& History() const { return m_history; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();

  quillwen::SearchHistory m_history;
  Chosen m_chosen;
  QLineEdit* m_field = nullptr;
  QCompleter* m_completer = nullptr;
  QStandardItemModel* m_entries = nullptr;
};
