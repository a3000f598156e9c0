#pragma once

// What both page views do around printing: a printer that is not there is
// said so before anything is drawn, and after drawing, a printer that failed
// is told in words, and a PDF is made to yield the characters shown.

#include <QString>

#include "app/platform/browser_control.h"

class QPrinter;
class QWidget;

// How far from each edge of a sheet the text keeps, as word processors and a
// text document's own print leave it: no printer's unprintable border, nor a
// binding, cuts off the first or the last column.
inline constexpr double kPrintMarginMillimetres = 20;
// Widens `printer`'s margins to kPrintMarginMillimetres where they are
// narrower; wider ones stay.
void KeepPrintMargins(QPrinter& printer);

// False, with the reason, when `printer` cannot print at all.
bool PrinterIsReady(const QPrinter& printer, QString* reason);
// After drawing on `printer`: false, with the reason, when what was drawn did
// not get there.
bool FinishPrinting(QPrinter& printer, QString* reason);

// The print, page-setup and print-preview commands of `view`, on its own
// printer so that page settings carry from one to the next; the dialogs open
// over `dialogParent`. Printing goes through the view's PrintTo, so that a
// page printed from either command yields the characters shown. `command`
// must be one of the three.
void RunPrintCommand(BrowserControl& view, BrowserCommand command, BrowserCommandOption option,
                     QWidget* dialogParent);
