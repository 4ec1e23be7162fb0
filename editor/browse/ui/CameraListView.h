#pragma once
// The camera pane's picture list (control 605): an icon view with border
// selection over a CCameraListModel, as the camera sources see it. A drag
// of an item is handed to onBeginDrag instead of Qt's drag and drop.
#include <QListView>
#include <functional>

#include "editor/browse/CameraTree.h"
#include "editor/browse/ui/CameraListModel.h"

class CCameraListView : public QListView, public ICameraList {
  Q_OBJECT
 public:
  enum : int { IDC_LIST = 605 };
  explicit CCameraListView(QWidget* parent = nullptr);

  CCameraListModel& Model() { return model_; }

  void DeleteAllItems() override { model_.Clear(); }
  void AppendItem(int index) override { model_.Append(index); }
  int Count() const override { return model_.rowCount(); }
  std::vector<int> SelectedIndexes() const override;
  int SelectedCount() const;

  // Called with the picture index of the item a drag starts on.
  std::function<void(int index)> onBeginDrag;

 protected:
  void startDrag(Qt::DropActions actions) override;
  // Page Up and Page Down go a page of rows of cells (the icon view's own
  // stays where it is).
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  CCameraListModel model_;
};
