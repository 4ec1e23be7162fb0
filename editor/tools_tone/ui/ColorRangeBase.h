#pragma once
// The twin range pickers of the mask editor: a window of hues
// (CGetColorRange) or of brightness levels (CGetLightRange) chosen with a
// centre and a width beside the painted scale; the preview shows the
// pixels inside in a signal colour. Nothing is kept between runs but the
// placement; after OK the caller reads Window().
#include <QLineEdit>

#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/tools_tone/RangeWindow.h"
#include "editor/tools_tone/ui/PreviewDialog.h"

class CColorRangeBase : public CPreviewDialog {
  Q_OBJECT

 public:
  enum : int { IDC_SCALE = 660, IDC_CENTRE = 654, IDC_CENTRE_EDIT = 665, IDC_WIDTH = 651, IDC_WIDTH_EDIT = 675 };

  const RangeWindow& Window() const { return window_; }
  CPaintedSliderCtrl* CentreSlider() const { return centre_; }
  CPaintedSliderCtrl* WidthSlider() const { return width_; }
  QLineEdit* CentreEdit() const { return centreEdit_; }
  QLineEdit* WidthEdit() const { return widthEdit_; }
  QWidget* ScaleControl() const;

  std::unique_ptr<CDib> Render(CDib& source) override;
  void OnClick(plat::Point* point) override;

 protected:
  CColorRangeBase(const AdjustDialogEnv& env, bool hue, const QString& caption, std::string placementKey,
                  QWidget* parent);
  void BuildLayout() override;

 private:
  // The controls' first state, after the layout.
  void SetupControls();
  class Scale;
  // Sliders, selections and (but the one typed in) edits from the window.
  void ShowValues(QLineEdit* typing = nullptr);

  RangeWindow window_;
  Scale* scale_;
  CPaintedSliderCtrl* centre_;
  CPaintedSliderCtrl* width_;
  QLineEdit* centreEdit_;
  QLineEdit* widthEdit_;
};

class CGetColorRange : public CColorRangeBase {
  Q_OBJECT
 public:
  explicit CGetColorRange(const AdjustDialogEnv& env, QWidget* parent = nullptr);
};
