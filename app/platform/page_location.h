#pragma once

// Where a browser control is sent: "about:blank", or a local file's full path
// with an optional "#anchor", and what the control then reports as its
// location. Shared by the horizontal and the vertical page.

#include <QByteArray>
#include <QString>

struct PageLocation {
  QString path;
  QString anchor;    // empty without one
  QString location;  // the file's URL with the anchor, as CurrentLocation gives it
};

// "path#anchor" → its parts. A '#' followed by a '/' belongs to the path.
PageLocation ParsePageLocation(const QString& location);

// The file's bytes; empty when it cannot be read (the page is then shown empty,
// its location still named).
QByteArray ReadPageFile(const QString& path);
