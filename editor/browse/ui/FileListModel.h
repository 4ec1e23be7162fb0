#pragma once
// The items of the file list: full paths, shown by their file names cut with
// a trailing ellipsis to one line of the thumbnail width in the list's font.
#include <QAbstractListModel>
#include <QFont>
#include <string>
#include <vector>

class CFileListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit CFileListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  void SetItems(std::vector<std::string> paths, const QFont& font, int labelWidth);
  const std::vector<std::string>& Paths() const { return paths_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<std::string> paths_;
  std::vector<QString> labels_;
  QFont font_;  // of the labels
  int labelWidth_ = -1;
};
