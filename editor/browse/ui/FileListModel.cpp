/*
 * Keeps two parallel vectors, the path and the cut label of each row, and replaces both within one
 * model reset. The labels are made in SetItems, so data() only looks them up while the view
 * paints.
 */
#include "editor/browse/ui/FileListModel.h"

#include <QFontMetrics>
#include <unordered_map>

void CFileListModel::SetItems(std::vector<std::string> paths, const QFont& font, int labelWidth) {
  beginResetModel();
  // The files listed before keep their labels (cutting a name to the width
  // shapes its text): a folder looked at again cuts the new names only.
  std::unordered_map<std::string, QString> known;
  // A label fits one font and one width only; if either differs, nothing is reused. The old
  // vectors may be emptied by the moves because both are replaced below.
  if (font == font_ && labelWidth == labelWidth_)
    for (size_t i = 0; i < paths_.size(); ++i) known.emplace(std::move(paths_[i]), std::move(labels_[i]));
  font_ = font;
  labelWidth_ = labelWidth;
  paths_ = std::move(paths);
  labels_.clear();
  labels_.reserve(paths_.size());
  const QFontMetrics metrics(font);
  for (const std::string& p : paths_) {
    if (const auto it = known.find(p); it != known.end()) {
      labels_.push_back(std::move(it->second));
      continue;
    }
    const size_t slash = p.rfind('/');
    // "/photos/a.jpg" is shown as "a.jpg"; a path without a slash is shown whole.
    const QString name = QString::fromStdString(slash == std::string::npos ? p : p.substr(slash + 1));
    labels_.push_back(metrics.elidedText(name, Qt::ElideRight, labelWidth));
  }
  endResetModel();
}

// The list is flat: a valid parent is an item, and items have no children.
int CFileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(paths_.size()); }

QVariant CFileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= paths_.size()) return {};
  if (role == Qt::DisplayRole) return labels_[size_t(index.row())];
  return {};
}
