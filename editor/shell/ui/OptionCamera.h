#pragma once
// The Camera page: the camera source, the Olympus port slider with its
// labels, the external program and the transfer script.
#include <QWidget>
#include <vector>

#include "editor/shell/OptionCameraModel.h"
#include "editor/shell/ui/OptionsContext.h"
#include "editor/shell/ui/SliderLabels.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class COptionCamera : public QWidget {
  Q_OBJECT
 public:
  COptionCamera(COptionsContext& ctx, QWidget* parent = nullptr);
  COptionCameraModel& Model() { return model_; }
  QRadioButton* Radio(int source) const { return radios_[source]; }
  void Save();

 private:
  void Show();
  void Take();
  void EnablePortGroup();
  void Browse(QLineEdit* edit, bool script);

  COptionsContext& ctx_;
  COptionCameraModel model_;
  SliderLabels labels_;
  std::vector<int> portGroup_;
  QRadioButton* radios_[4];
  QLineEdit *vfac_, *extern_, *params_, *script_;
  QCheckBox* useScript_;
};
