#pragma once

// What both page views do around printing: a printer that is not there is
// said so before anything is drawn, and after drawing, a printer that failed
// is told in words, and a PDF is made to yield the characters shown.

#include <QString>

class QPrinter;

// False, with the reason, when `printer` cannot print at all.
bool PrinterIsReady(const QPrinter& printer, QString* reason);
// After drawing on `printer`: false, with the reason, when what was drawn did
// not get there.
bool FinishPrinting(QPrinter& printer, QString* reason);
