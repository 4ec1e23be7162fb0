/*
 * Lets the file's content confirm the type its extension suggests, and falls back to the
 * upper-cased suffix.
 */
#include "editor/browse/FileTypeText.h"

#include <QFileInfo>
#include <QMimeDatabase>

std::string FileTypeText(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  const QMimeDatabase types;
  const QMimeType byName = types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
  if (byName.isValid() && !byName.isDefault()) {
    const QMimeType byContent = types.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    // inherits accepts content recognised as a more specific kind of the type the name suggests.
    if (byContent == byName || byContent.inherits(byName.name())) return byName.comment().toStdString();
  }
  const QString suffix = info.suffix().toUpper();
  return (suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File")).toStdString();
}
