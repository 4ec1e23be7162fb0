#pragma once
// "Reference points": modeless; while it is open every right click on the
// image view sets the reference point of the ninth of the image it falls
// in (the middle ninth sets none); left drags still reach the view, which
// pans the picture.
// OK writes the ".ref" file beside the photograph and closes; the window
// deletes itself when closed.
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/tools_tone/RefPointsModel.h"

class IViewSurface;
class CChildView;

class CGetRefPoints : public QDialog {
  Q_OBJECT

 public:
  // viewport: the view's widget that receives the mouse; doc: its document.
  CGetRefPoints(const CServices& services, const CProgramSettings& settings, CChildView& doc, QWidget* viewport,
                QWidget* parent = nullptr);
  ~CGetRefPoints() override;

  // One right click at a global screen position: the point set, or -1.
  int TakePoint(QPoint screen);
  QLineEdit* Edit(int point) const { return edits_[point]; }
  const CRefPointsModel& Model() const { return model_; }

  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  CServices services_;
  const CProgramSettings& settings_;
  CChildView& doc_;
  QPointer<QWidget> viewport_;
  CRefPointsModel model_;
  QLineEdit* edits_[8];
  QPushButton* ok_;
  QPushButton* cancel_;
};
