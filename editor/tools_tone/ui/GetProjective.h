#pragma once
// "Perspective": the four corners dragged over the warped preview, the grid
// switch and "0-Position". After OK the worker reads Corners() and
// ImageRect().
#include <QCheckBox>
#include <QPushButton>

#include "editor/shell/Services.h"
#include "editor/shell/ui/ResizableDialog.h"
#include "editor/tools_tone/ProjectiveModel.h"
#include "editor/tools_tone/ui/ProjectivePreview.h"

class CGetProjective : public CResizableDialog {
  Q_OBJECT

 public:
  enum : int { IDC_PREVIEW = 644, IDC_RESET = 670, IDC_RASTER = 638 };

  // image: the view's image; background: the main window's tile (may be null).
  CGetProjective(const CServices& services, CDib* image, CDib* background, QWidget* parent = nullptr);

  const CPoly2D& Corners() const { return model_.corners; }
  const plat::Rect& ImageRect() const { return model_.imageRect; }
  CProjectiveModel& Model() { return model_; }
  CProjectivePreview* Preview() const { return preview_; }
  QCheckBox* RasterCheck() const { return raster_; }

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  CServices services_;
  CProjectiveModel model_;
  CProjectivePreview* preview_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* reset_;
  QCheckBox* raster_;
};
