/*
 * Builds the page for tile size, JPEG quality and output file, and moves its values between the
 * fields and the model. The constructor sets up the model first and fills the fields from it;
 * TakeValues copies the fields back, and SaveSettings writes what the model then holds. Edits made
 * since the last TakeValues are therefore not saved.
 */
#include "editor/browse/ui/JpgSplitter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "editor/browse/AviSplitterModel.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"

CJpgSplitter::CJpgSplitter(QWidget* parent, const plat::SettingsStore* store, plat::FileChooser* files,
                           const std::string& imagePath, int programJpegQuality)
    : CAviToolsPage(parent) {
  SetControlId(this, 1090);
  // Without a store only the output name is set, the image's path with .jpg, and
  // programJpegQuality goes unused.
  if (store) model_.Load(*store, programJpegQuality, imagePath);
  else model_.values.file = WithExtension(imagePath, ".jpg");
  auto* grid = new QGridLayout(this);
  width_ = WithId(new QLineEdit(ToQ(model_.values.tileWidth), this), 992);
  height_ = WithId(new QLineEdit(ToQ(model_.values.tileHeight), this), 994);
  grid->addWidget(new QLabel(tr("Width"), this), 0, 0);
  grid->addWidget(width_, 0, 1);
  grid->addWidget(new QLabel(tr("Height"), this), 1, 0);
  grid->addWidget(height_, 1, 1);
  quality_ = AddQualityRow(this, grid, 2, tr("Jpeg-Quality"), 100, 10, 10, model_.values.quality);
  file_ = AddFileRow(this, grid, 3, tr("Jpeg-File"), model_.values.file, files, ".jpg", "RecentJPGSplitDirs");
  grid->setRowStretch(4, 1);
}

std::string CJpgSplitter::TakeValues() {
  model_.values.tileWidth = FromQ(width_->text());
  model_.values.tileHeight = FromQ(height_->text());
  model_.SetQuality(quality_.slider->value());
  model_.values.file = FromQ(file_.edit->text());
  return model_.Check();
}

bool CJpgSplitter::SaveSettings(plat::SettingsStore& store) const { return model_.SaveSettings(store); }
