#pragma once
// The Camera page: the camera source (each choice saying what it is on
// this system), the Olympus port slider with its labels, the camera of
// libgphoto2, the external program and the transfer script.
#include <QWidget>
#include <vector>

#include "editor/shell/OptionCameraModel.h"
#include "editor/shell/ui/OptionsContext.h"
#include "editor/shell/ui/SliderLabels.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class COptionCamera : public QWidget {
  Q_OBJECT
 public:
  COptionCamera(COptionsContext& ctx, QWidget* parent = nullptr);
  COptionCameraModel& Model() { return model_; }
  QRadioButton* Radio(int source) const { return radios_[source]; }
  // The "CameraPort" list: the first camera found, then what libgphoto2
  // detects and the ports it knows.
  QComboBox* CameraPort() const { return cameraPort_; }
  static constexpr int kCameraPortId = 1170;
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
  QComboBox* cameraPort_ = nullptr;
  QLabel* cameraLabel_ = nullptr;
};
