#pragma once
// The perspective dialog's preview (control 644): the image warped into
// the quadrilateral over the tiled background, the NOT grid, the dotted
// target rectangle and outline with the corner and edge arcs. Mouse drags
// go to the model; Esc over it cancels the dialog.
#include <QImage>
#include <QWidget>
#include <memory>

#include "editor/tools_tone/ProjectiveModel.h"
#include "imagelib/core/Dib.h"

// A 24-bit image as an RGB32 picture (null for other depths).
QImage DibToQImage(const CDib& dib);

class CProjectivePreview : public QWidget {
  Q_OBJECT

 public:
  // image: the view's image; background: the tile (null: grey).
  CProjectivePreview(CProjectiveModel& model, CDib* image, CDib* background, QWidget* parent);

  // Fits the image into the control; false when it can't be made.
  bool MakePreviewImage();
  // The picture as it is painted (for tests and the benchmark).
  QImage Render();
  bool raster = false;

 signals:
  void Escaped();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  CProjectiveModel& model_;
  CDib* image_;
  CDib* background_;
  std::unique_ptr<CDib> preview_;
  bool initialised_ = false;
};
