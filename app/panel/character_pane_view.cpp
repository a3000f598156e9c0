/*
 * A text browser that shows the character pane's HTML and turns clicks on its links into search or
 * look-up signals instead of navigating.
 */
#include "app/panel/character_pane_view.h"

#include <QScrollBar>
#include <QUrl>

#include "core/panel_model/character_pane_text.h"

CCharacterPaneView::CCharacterPaneView(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("CharacterPane"));
  // Link following is off, so a click only reaches anchorClicked and the document stays put.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    const std::optional<quillwen::PaneLink> link =
        quillwen::ParsePaneLink(url.toString().toStdString());
    // URLs that ParsePaneLink rejects are ignored.
    if (!link) return;
    if (link->kind == quillwen::PaneLinkKind::kSearch)
      emit searchRequested(link->codePoint);
    else
      emit lookUpRequested(link->codePoint);
  });
}

void CCharacterPaneView::Show(const quillwen::CharacterLookup& lookup,
                              const std::u16string& notice) {
  setHtml(QString::fromStdString(quillwen::CharacterPaneHtml(lookup, notice)));
  // Each new lookup starts scrolled to the top, not where the last one was.
  verticalScrollBar()->setValue(0);
}
