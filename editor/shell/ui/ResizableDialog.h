#pragma once
// Base of the resizable tool dialogs: a sizable QDialog with a size grip in
// a bar at the bottom, icon 1121 and a layout tree (CDialogLayout) that
// places the controls on every resize and bounds the dialog's size. It keeps
// no placement: a derived dialog restores its place in OnInitDialog (after
// building its tree and calling UpdateLayout) and saves it in OnDestroy,
// calling the base's first and last respectively.
#include <QDialog>

#include "editor/shell/DialogLayout.h"
#include "editor/shell/ui/QtLayoutHost.h"

namespace plat {
class Prompter;
}

class CResizableDialog : public QDialog, public CDialogLayout {
  Q_OBJECT

 public:
  // prompter: where "Error - Statusbar" goes when the grip bar cannot be made.
  explicit CResizableDialog(QWidget* parent, bool gripper = true, plat::Prompter* prompter = nullptr);
  ~CResizableDialog() override;

  // Runs OnInitDialog once per showing; the first show calls it as well.
  void InitDialog();
  QWidget* GripBar() const { return gripBar_; }

  // The client rectangle; with the grip bar its bottom is the bar's top +
  // borderY + 5, so the tree ends 5 pixels inside the bar.
  plat::Rect GetLayoutRect() override;
  // Lays out and sets the window's smallest and largest size from the tree.
  void UpdateLayout() override;

 protected:
  virtual bool OnInitDialog();
  // Releases the tree; called once when the dialog closes.
  virtual void OnDestroy();
  // The bar with the size grip, or null when it cannot be made.
  virtual QWidget* CreateGripBar();
  virtual void OnSize(int cx, int cy);

  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 public:
  void done(int result) override;

 private:
  void PlaceGripBar();
  void ApplySizeLimits();

  CQtLayoutHost host_;
  plat::Prompter* prompter_;
  bool gripper_;
  QWidget* gripBar_ = nullptr;
  bool initialised_ = false;
};
