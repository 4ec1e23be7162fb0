#pragma once
// "Whitebalance": three channel offsets that turn a picked pixel's 3 x 3
// mean, or the mean of a region outlined on the preview, into grey;
// previewed live. After OK the caller reads Values().
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/view/WhiteBalance.h"
#include "editor/tools_tone/ui/PreviewDialog.h"

class CGetWhiteBalance : public CPreviewDialog {
  Q_OBJECT

 public:
  enum : int { IDC_PREDIV = 916, IDC_REGION = 864, IDC_RESET = 670 };

  CGetWhiteBalance(const AdjustDialogEnv& env, QWidget* parent = nullptr);

  const WhiteBalanceValues& Values() const { return values_; }
  CPaintedSliderCtrl* PreDivSlider() const { return preDiv_; }
  // Offsets from the polygon in preview client points; false (nothing
  // changed) for two points or fewer or a region without pixels.
  bool UseRegion(const CPoly2D& previewPolygon);

  std::unique_ptr<CDib> Render(CDib& source) override;
  void OnClick(plat::Point* point) override;

 protected:
  void BuildLayout() override;
  void AfterInit() override;

 private:
  void OnRegion();

  WhiteBalanceValues values_;
  CPaintedSliderCtrl* preDiv_;
  QPushButton* region_;
  QPushButton* reset_;
};
