#pragma once
// "Shading": the start and end intensities of an intensity-gradient mask
// figure on two vertical sliders with their edit boxes, previewed as the
// image multiplied by the ramp between the figure being drawn's two points
// (no fit/detail toggle, no merge through the mask). On OK the caller reads
// m_nStart and m_nEnd.
#include <QLineEdit>

#include "editor/view/MaskFigureList.h"
#include "editor/tools_retouch/ShaderModel.h"
#include "editor/tools_tone/ui/PreviewDialog.h"

class CShader : public CPreviewDialog {
  Q_OBJECT
  CShaderModel model_;

 public:
  enum : int { IDC_START = 657, IDC_END = 672, IDC_START_EDIT = 662, IDC_END_EDIT = 675 };

  // env.image: the image the preview shows; list: its figure being drawn
  // is the figure shown. m_nStart / m_nEnd may be set before exec.
  CShader(const AdjustDialogEnv& env, CMaskFigureList& list, QWidget* parent = nullptr);

  CPaintedSliderCtrl* StartSlider() const { return start_; }
  CPaintedSliderCtrl* EndSlider() const { return end_; }
  QLineEdit* StartEdit() const { return startEdit_; }
  QLineEdit* EndEdit() const { return endEdit_; }

  std::unique_ptr<CDib> Render(CDib& source) override;

  int& m_nStart;
  int& m_nEnd;

 protected:
  void BuildLayout() override;
  void AfterInit() override;

 private:
  void ShowValues(QLineEdit* typed);

  CMaskFigureList& list_;
  CPaintedSliderCtrl* start_;
  CPaintedSliderCtrl* end_;
  QLineEdit* startEdit_;
  QLineEdit* endEdit_;
};
