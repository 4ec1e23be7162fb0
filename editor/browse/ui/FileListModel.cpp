#include "editor/browse/ui/FileListModel.h"

#include <QFontMetrics>

void CFileListModel::SetItems(std::vector<std::string> paths, const QFont& font, int labelWidth) {
  beginResetModel();
  paths_ = std::move(paths);
  labels_.clear();
  labels_.reserve(paths_.size());
  const QFontMetrics metrics(font);
  for (const std::string& p : paths_) {
    const size_t slash = p.rfind('/');
    const QString name = QString::fromStdString(slash == std::string::npos ? p : p.substr(slash + 1));
    labels_.push_back(metrics.elidedText(name, Qt::ElideRight, labelWidth));
  }
  endResetModel();
}

int CFileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(paths_.size()); }

QVariant CFileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= paths_.size()) return {};
  if (role == Qt::DisplayRole) return labels_[size_t(index.row())];
  return {};
}
