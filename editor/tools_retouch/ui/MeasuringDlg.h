#pragma once
// "Measuring": the modeless dialog of the measuring tool. Defines the scale
// with a reference line and its typed length, measures distances, angles
// and areas live while the user draws, keeps unit and scale in the image's
// ".inf" side file and, with a label size, draws the dashed measuring lines
// and a dropped result label into the image (one undo entry "Measuring"
// per dialog). The view's mouse position shows beside "Mouse:".
#include <QImage>
#include <QPointer>
#include <functional>
#include <string>

#include "editor/tools_retouch/Measuring.h"
#include "editor/tools_retouch/ui/ToolDialog.h"
#include "editor/view/ui/ViewSurface.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

struct CRetouchWindows;

class CChildView;
class IHelp;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

class CMeasuringDlg : public CToolDialog {
 public:
  CMeasuringDlg(IViewSurface& surface, plat::SettingsStore& store, plat::Prompter* prompter, IHelp* help,
                QWidget* parent = nullptr);
  ~CMeasuringDlg() override;

  static CMeasuringDlg* Instance();
  CMeasuring& Model() { return model_; }
  const MeasuringValues& Values() const { return values_; }
  void SetTextSize(int size);

  // Buttons 738, 741, 858, 746: one input on the view each.
  void DefineScale();
  void MeasureDistance();
  void MeasureAngle();
  void MeasurePlane();

  // The typed reference length (string 321); false when cancelled.
  std::function<bool(std::string& text)> askLength;
  // Lets the user drop the label of text (dragged: the copy scaled to the
  // view); true with the image point it was dropped on, false when it went
  // elsewhere or was cancelled.
  std::function<bool(const std::string& text, const QImage& dragged, plat::Point& imagePoint)> placeLabel;
  // Called once when the tool closes.
  std::function<void()> onClosed;

  QLineEdit* ResultEdit(int id) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::string InfoPath() const;
  void ShowScale();
  void ScaleEdited(const QString& text);
  // The result label of text: drawn, dropped and copied into the image.
  void OfferLabel(const std::string& text, bool afterRelease);
  void Refresh();
  void Shutdown() override;

  IViewSurface& surface_;
  // Kept apart: at the program's end the widget may go before the tool.
  CChildView& doc_;
  QPointer<QWidget> port_;
  plat::SettingsStore& store_;
  plat::Prompter* prompter_;
  IHelp* help_;
  CMeasuring model_;
  MeasuringValues values_;
  QLineEdit* mouse_;
  QComboBox* unit_;
  QLineEdit* scale_;
  QScrollBar* textSize_;
  QLineEdit* textSizeText_;
  QPushButton *define_, *distance_, *angle_, *plane_;
  QLineEdit *distanceText_, *cw_, *ccw_, *planeText_;
  bool closed_ = false;
  bool showing_ = false;
};

// With the measuring tool open: its mouse line becomes "%4d,%4d" of the
// point and is shown at once. Nothing otherwise.
void ShowCursorPosition(const CRetouchWindows& tools, const QPoint& point);
