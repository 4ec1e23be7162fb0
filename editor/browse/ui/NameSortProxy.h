#pragma once
// A file-system model's rows in the program's name order (NameOrder.h):
// the name column by name, size and date by value, type by its text, and
// equal values by name.
#include <QSortFilterProxyModel>

class QFileSystemModel;

class CNameSortProxy : public QSortFilterProxyModel {
 public:
  CNameSortProxy(QFileSystemModel* files, QObject* parent);

  QFileSystemModel* Files() const { return files_; }

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  QFileSystemModel* files_;
};
