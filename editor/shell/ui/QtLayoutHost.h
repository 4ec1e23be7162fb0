#pragma once
// The layout tree's view of a Qt dialog: controls found by their control id
// (ControlIds.h), rectangles in the dialog's client coordinates whatever
// widget a control sits in, the window rectangle of a top-level dialog
// (Qt's geometry, frame excluded).
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "editor/shell/LayoutHost.h"

class CQtLayoutControl : public ILayoutControl {
 public:
  CQtLayoutControl(QWidget* dialog, QWidget* control) : dialog_(dialog), control_(control) {}
  // A control never sized yet counts with its size hint.
  plat::Rect Geometry() const override;
  void MoveTo(const plat::Rect& r) override;
  LayoutControlKind Kind() const override;

 private:
  QPointer<QWidget> dialog_;
  QPointer<QWidget> control_;
};

class CQtLayoutHost : public ILayoutHost {
 public:
  explicit CQtLayoutHost(QWidget* dialog) : dialog_(dialog) {}
  ILayoutControl* FindControl(int id) override;
  plat::Rect ClientRect() const override;
  bool WindowRect(plat::Rect* r) const override;
  void SetWindowRect(const plat::Rect& r) override;
  void Invalidate() override;

 private:
  QWidget* dialog_;
  std::map<QWidget*, std::unique_ptr<CQtLayoutControl>> controls_;
};
