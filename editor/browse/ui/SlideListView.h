#pragma once
// The slide-show dialog's list: an icon view over the slide paths whose
// thumbnails are made when an item is drawn (one image at a time, none
// kept per slide), and a drag start reported to the dialog.
#include <QAbstractListModel>
#include <QListView>
#include <functional>
#include <string>
#include <vector>

class CSlideListModel : public QAbstractListModel {
 public:
  CSlideListModel(const std::vector<std::string>& slides, QObject* parent) : QAbstractListModel(parent), slides_(slides) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  std::function<QImage(const std::string&)> thumbnail;
  std::function<QString(int)> label;

 private:
  const std::vector<std::string>& slides_;
};

class CSlideListView : public QListView {
 public:
  explicit CSlideListView(QWidget* parent);
  // Called with the press point (viewport coordinates) when a drag starts.
  std::function<void(QPoint)> beginDrag;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  QPoint pressed_;
  bool armed_ = false;
};
