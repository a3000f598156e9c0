#pragma once

// Pages written to a PDF file as the page view shows them, one after another,
// horizontal or vertical: the export of the page shown, of its volume, or of
// pages the command line names. The PDF's text extracts as the characters
// shown, in reading order.

#include <QByteArray>
#include <QString>
#include <vector>

// Writes `documents` (page files' bytes) to the PDF `file` at `pointSize`.
// False, with the reason in words, when the file could not be written.
bool WritePagesPdf(const QString& file, const std::vector<QByteArray>& documents, bool vertical,
                   int pointSize, QString* reason);
