#pragma once
// The folders of the computer as a tree model: one top row "/", a folder's
// subfolders read when its row is first expanded (fetchMore) and read again
// only when asked (Reread), which inserts and removes just the rows that
// changed, so the rows that stay keep their persistent indexes. Nothing
// here watches the disk; the view decides when a folder is read again.
#include <QAbstractItemModel>
#include <QIcon>
#include <memory>
#include <string>
#include <vector>

#include "editor/browse/SubfolderScan.h"

class CFolderTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit CFolderTreeModel(QObject* parent = nullptr);
  ~CFolderTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // The row of a folder (an absolute path; "." and ".." and repeated or
  // trailing slashes are resolved), reading the folders on its way that
  // are not read yet; a hidden folder on the way gets its row. Invalid when
  // the path is no folder.
  QModelIndex IndexOf(const std::string& path);
  std::string FilePath(const QModelIndex& index) const;
  // Whether the folder's subfolders have been read.
  bool IsRead(const QModelIndex& index) const;
  // Reads the folder's subfolders again (a folder not read yet stays so);
  // false when it can't be read.
  bool Reread(const QModelIndex& index);
  // How often a folder has been read, first read included.
  int Reads(const QModelIndex& index) const;
  // Whether the folder has a row named name.
  bool HasChild(const QModelIndex& index, const std::string& name) const;

 private:
  struct Node;
  Node* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOfNode(const Node* node) const;
  std::string PathOf(const Node* node) const;
  bool Read(Node* node, const QModelIndex& index);
  // The child of node named name, read again once when it is not there
  // (a folder made a moment ago) and added when it is a hidden folder.
  Node* ChildFor(Node* node, const std::string& name);

  std::unique_ptr<Node> root_;
  QIcon icon_;
};
