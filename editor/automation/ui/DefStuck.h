#pragma once
// Dialog 527 "StuckPixel" (modeless): defines a camera's stuck-pixel map on
// the view's image. Clicks in the view centre the 10 x 10 zoom; a click in
// the zoom selects a cell; the buttons edit, load and save the map.
#include <QDialog>
#include <QWidget>
#include <functional>

#include "editor/automation/StuckPixelEditor.h"
#include "editor/view/ViewModes.h"
#include "platform/GeomTypes.h"

class CAppFolders;
class CChildView;
class IHelp;
class QListWidget;
class QPushButton;
namespace plat {
class FileChooser;
}

class CDefStuck : public QDialog, public CStuckPixelEditor, public IStuckPointTool {
  Q_OBJECT

 public:
  enum : int {
    IDC_ZOOM = 981, IDC_RESULT = 982, IDC_LIST = 939, IDC_NEW_DEFECT = 983, IDC_NEW_NEIGHBOUR = 984,
    IDC_DEL_NEIGHBOUR = 985, IDC_DEL_DEFECT = 986, IDC_LOAD = 987, IDC_SAVE = 988, IDC_UP = 989,
    IDC_DOWN = 992, IDC_LEFT = 875, IDC_RIGHT = 991
  };

  CDefStuck(CChildView& view, const CAppFolders& folders, plat::FileChooser* chooser, IHelp* help,
            QWidget* parent);
  ~CDefStuck() override;

  // The open dialog, or null.
  static CDefStuck* Open();
  // For the view's single and double left clicks: true (the click is taken,
  // it starts nothing else) while the dialog is open.
  static bool TakeViewClick(plat::Point client);

  // A click in the view (client coordinates): the new centre.
  void SetImagePoint(plat::Point client) override;
  void RefreshList();
  void OnListSelection(int line);
  void OnButton(int id);

  QListWidget* List() const { return list_; }
  QWidget* Zoom() const { return zoom_; }
  QWidget* Result() const { return result_; }
  QPushButton* Button(int id) const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void RepaintBoth();

  CChildView& view_;
  const CAppFolders& folders_;
  plat::FileChooser* chooser_;
  IHelp* help_;
  QWidget* zoom_;
  QWidget* result_;
  QListWidget* list_;
  bool filling_ = false;
};
