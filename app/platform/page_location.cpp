/*
 * Splits a location into file path and anchor, rebuilds it as a file URL with the anchor as its
 * fragment, and reads a page file's bytes.
 */
#include "app/platform/page_location.h"

#include <QFile>
#include <QUrl>

PageLocation ParsePageLocation(const QString& location) {
  PageLocation parsed{location, QString(), QString()};
  const qsizetype hash = location.lastIndexOf(u'#');
  // "/a/b.htm#p3" gives path "/a/b.htm" and anchor "p3"; in "/a#b/c.htm" a '/' follows the '#', so
  // all of it is the path.
  if (hash >= 0 && location.indexOf(u'/', hash) < 0) {
    parsed.path = location.left(hash);
    parsed.anchor = location.mid(hash + 1);
  }
  QUrl url = QUrl::fromLocalFile(parsed.path);
  if (!parsed.anchor.isEmpty()) url.setFragment(parsed.anchor);
  parsed.location = url.toString();
  return parsed;
}

QByteArray ReadPageFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
