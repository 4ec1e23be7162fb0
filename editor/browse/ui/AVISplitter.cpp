#include "editor/browse/ui/AVISplitter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <climits>

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {
// A count edit whose arrows add or take one but never go below 2.
class CCountSpin : public QSpinBox {
 public:
  CCountSpin(QWidget* parent, int value) : QSpinBox(parent) {
    setRange(INT_MIN, INT_MAX);
    setValue(value);
  }
  void stepBy(int steps) override { setValue(CAviSplitterModel::StepCount(value(), steps)); }

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};
}  // namespace

CAVISplitter::CAVISplitter(QWidget* parent, const plat::SettingsStore* store, plat::FileChooser* files,
                           const std::string& imagePath)
    : CAviToolsPage(parent) {
  SetControlId(this, 556);
  if (store) model_.Load(*store, imagePath);
  else model_.path = WithExtension(imagePath, ".avi");
  auto* grid = new QGridLayout(this);
  columns_ = WithId(new CCountSpin(this, model_.columns), 992);
  rows_ = WithId(new CCountSpin(this, model_.rows), 994);
  grid->addWidget(new QLabel(tr("Horizontal"), this), 0, 0);
  grid->addWidget(columns_, 0, 1);
  grid->addWidget(new QLabel(tr("Vertical"), this), 1, 0);
  grid->addWidget(rows_, 1, 1);
  speed_ = WithId(new QComboBox(this), 998);
  MakeTypedCombo(*speed_);
  for (const char* s : CAviSplitterModel::kSpeeds) speed_->addItem(QString::fromLatin1(s));
  speed_->setCurrentText(ToQ(model_.speed));
  grid->addWidget(new QLabel(tr("AVI-Speed (1/sec)"), this), 2, 0);
  grid->addWidget(speed_, 2, 1);
  quality_ = AddQualityRow(this, grid, 3, tr("AVI-Quality"), 10000, 1000, 10, model_.quality);
  file_ = AddFileRow(this, grid, 4, tr("AVI-File"), model_.path, files, ".avi", "RecentAVISplitterDirs");
  grid->setRowStretch(5, 1);
}

std::string CAVISplitter::TakeValues() {
  model_.columns = columns_->value();
  model_.rows = rows_->value();
  model_.speed = FromQ(speed_->currentText());
  model_.quality = quality_.slider->value();
  model_.path = FromQ(file_.edit->text());
  return model_.Check();
}

bool CAVISplitter::SaveSettings(plat::SettingsStore& store) const { return model_.Save(store); }
