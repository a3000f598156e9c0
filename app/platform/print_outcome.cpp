/*
 * Printing steps shared by the page views. Margins are held at a floor, readiness is checked, and
 * the outcome of a job is read from the printer afterwards. The print, page setup and preview
 * commands run against the printer a view keeps. FinishPrinting turns an error or aborted state
 * into a message for the user and, for PDF output, rewrites the written file's character maps
 * before it reports success.
 */
#include "app/platform/print_outcome.h"

#include <QDir>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "app/platform/pdf_text_fix.h"

namespace {

QString CannotWrite(const QPrinter& printer) {
  return QStringLiteral("ファイル「%1」に書き込めません。")
      .arg(QDir::toNativeSeparators(printer.outputFileName()));
}

}  // namespace

void KeepPrintMargins(QPrinter& printer) {
  const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
  // Each side becomes at least kPrintMarginMillimetres; a side already wider keeps its width.
  const auto atLeast = [](qreal margin) { return std::max(margin, kPrintMarginMillimetres); };
  printer.setPageMargins(QMarginsF(atLeast(margins.left()), atLeast(margins.top()),
                                   atLeast(margins.right()), atLeast(margins.bottom())),
                         QPageLayout::Millimeter);
}

bool PrinterIsReady(const QPrinter& printer, QString* reason) {
  if (printer.isValid()) return true;
  if (reason != nullptr) *reason = QStringLiteral("プリンターが見つかりません。");
  return false;
}

bool FinishPrinting(QPrinter& printer, QString* reason) {
  // The document prints without telling; the printer keeps what went wrong.
  if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
    if (reason != nullptr) {
      *reason = printer.outputFormat() == QPrinter::PdfFormat
                    ? CannotWrite(printer)
                    : QStringLiteral("プリンターが印刷を受け付けませんでした。");
    }
    return false;
  }
  // A PDF must yield the characters shown when searched or copied.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
      !quillwen::NameIdeographsForRadicalsInFile(printer.outputFileName(), nullptr)) {
    if (reason != nullptr) *reason = CannotWrite(printer);
    return false;
  }
  return true;
}

void RunPrintCommand(BrowserControl& view, BrowserCommand command, BrowserCommandOption option,
                     QWidget* dialogParent) {
  QPrinter& printer = view.Printer();
  switch (command) {
    case BrowserCommand::kPrint:
      if (option == BrowserCommandOption::kPromptUser) {
        QPrintDialog dialog(&printer, dialogParent);
        // A cancelled dialog prints nothing; with kDontPromptUser the kept printer's settings are
        // used as they stand.
        if (dialog.exec() != QDialog::Accepted) return;
      }
      view.PrintTo(printer, nullptr);
      return;
    case BrowserCommand::kPageSetup: {
      // Settings chosen here stay on the view's printer, so later print and preview commands use
      // them.
      QPageSetupDialog dialog(&printer, dialogParent);
      dialog.exec();
      return;
    }
    case BrowserCommand::kPrintPreview: {
      QPrintPreviewDialog dialog(&printer, dialogParent);
      // The preview asks for rendering into its own printer whenever it needs pages; the dialog is
      // modal and local, so the captured view reference is valid for every call.
      QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, dialogParent,
                       [&view](QPrinter* shown) { view.PrintTo(*shown, nullptr); });
      dialog.exec();
      return;
    }
    default:
      return;
  }
}
