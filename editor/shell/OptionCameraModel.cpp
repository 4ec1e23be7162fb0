/*
 * Moves the camera settings between the settings store and plain fields that a page can edit. Load
 * fills the fields, Save writes them under the same keys, and Reset changes only fields, so
 * nothing reaches the store before Save. The camera list comes from one process-wide callback that
 * all models share.
 */
#include "editor/shell/OptionCameraModel.h"

namespace {
constexpr const char* kSection = CProgramSettings::kSection;

std::function<std::vector<CCameraChoice>()>& Lister() {
  static std::function<std::vector<CCameraChoice>()> lister;
  return lister;
}
}  // namespace

void COptionCameraModel::SetCameraLister(std::function<std::vector<CCameraChoice>()> lister) {
  Lister() = std::move(lister);
}

std::vector<CCameraChoice> COptionCameraModel::ListCameras() {
  // Calling an empty std::function throws, so the test gives an empty list while no lister is
  // installed.
  return Lister() ? Lister()() : std::vector<CCameraChoice>();
}

void COptionCameraModel::Load(const plat::SettingsStore& store) {
  camera = store.GetInt(kSection, "Camera", 0);
  port = store.GetInt(kSection, "OlymposPort", 0);
  externProgram = store.GetString(kSection, "CameraExtern", "");
  externParams = store.GetString(kSection, "CameraExternPara", "");
  vfac = store.GetString(kSection, "CameraVFac", "");
  script = store.GetString(kSection, "CameraScript", "");
  useScript = store.GetInt(kSection, "UseCameraScript", 0) != 0;
  cameraPort = store.GetString(kSection, "CameraPort", "");
}

void COptionCameraModel::Reset() {
  camera = kVirtualDrive;
  port = 0;
}

void COptionCameraModel::Save(plat::SettingsStore& store, CProgramSettings& settings) const {
  // CProgramSettings::WriteBack leaves CameraVFac out, so the text written below stays as typed,
  // for example "1.60", while the running program gets 1.6.
  settings.CameraVFac = CProgramSettings::TextToDouble(vfac);
  store.WriteInt(kSection, "Camera", camera);
  store.WriteInt(kSection, "OlymposPort", port);
  store.WriteString(kSection, "CameraExtern", externProgram);
  store.WriteString(kSection, "CameraExternPara", externParams);
  store.WriteString(kSection, "CameraVFac", vfac);
  store.WriteInt(kSection, "UseCameraScript", useScript ? 1 : 0);
  store.WriteString(kSection, "CameraScript", script);
  store.WriteString(kSection, "CameraPort", cameraPort);
}
