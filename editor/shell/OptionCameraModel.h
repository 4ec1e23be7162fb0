#pragma once
// The Camera settings page without its widgets: the camera source, the
// Olympus port and the external program and script, read from and written
// to the settings store.
#include <functional>
#include <string>
#include <vector>

#include "editor/shell/ProgramSettings.h"
#include "platform/SettingsStore.h"

// One entry of the page's camera list: the "CameraPort" value it writes
// ("port" or "port|model") and what the list shows.
struct CCameraChoice {
  std::string value, label;
};

struct COptionCameraModel {
  enum Source { kVirtualDrive = 0, kWia = 1, kOlympus = 2, kExternal = 3 };
  int camera = kVirtualDrive;  // "Camera"
  int port = 0;                // "OlymposPort", the slider position 0-5
  std::string externProgram;   // "CameraExtern"
  std::string externParams;    // "CameraExternPara"
  std::string vfac;            // "CameraVFac", as text
  std::string script;          // "CameraScript"
  bool useScript = false;      // "UseCameraScript"
  std::string cameraPort;      // "CameraPort": empty for the first camera found

  // The cameras and ports on this system, as the camera layer lists them
  // (it installs the lister); none until one is installed.
  static void SetCameraLister(std::function<std::vector<CCameraChoice>()> lister);
  static std::vector<CCameraChoice> ListCameras();
  // The camera list is usable for the camera import and the camera pane.
  bool CameraListEnabled() const { return camera == kWia || camera == kOlympus; }

  void Load(const plat::SettingsStore& store);
  // "Reset to default settings": source and port 0.
  void Reset();
  // The port slider and its labels are usable only for the Olympus source.
  bool PortGroupEnabled() const { return camera == kOlympus; }
  // Writes the keys; the program-wide focal-length factor takes the text's value.
  void Save(plat::SettingsStore& store, CProgramSettings& settings) const;
};
