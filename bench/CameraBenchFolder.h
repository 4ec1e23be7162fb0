#pragma once
// The camera benches' folder: 200 copies of an 8 MB 12-megapixel JPEG
// without an EXIF thumbnail in <dir>/camera/DCIM/100, made once (libgphoto2's
// "Directory Browse" camera on "disk:<dir>/camera"), and the settings that
// name that camera.
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "bench/BenchProcess.h"
#include "platform/SettingsStore.h"

namespace bench {

// The camera folder, made on first use; "" when convert-im6.q16 is missing.
inline std::string CameraFolder() {
  static QTemporaryDir temp;
  const std::string card = temp.path().toStdString() + "/camera", folder = card + "/DCIM/100";
  std::filesystem::create_directories(folder);
  const std::string first = folder + "/P1000.JPG";
  if (!std::filesystem::exists(first)) {
    if (RunProgram({"convert-im6.q16", "-size", "4000x3000", "xc:gray", "+noise", "Random", "-quality", "88", first}) !=
        0)
      return {};
    for (int i = 1; i < 200; ++i)
      std::filesystem::copy_file(first, folder + "/P" + std::to_string(1000 + i) + ".JPG");
  }
  return card;
}

// Options "CameraPort" (and "Camera", when camera is set); other keys read
// their defaults, writes go nowhere.
class CameraSettings : public plat::SettingsStore {
 public:
  CameraSettings(std::string port, int camera = -1) : port_(std::move(port)), camera_(camera) {}
  int GetInt(const std::string&, const std::string& key, int def) const override {
    return key == "Camera" && camera_ >= 0 ? camera_ : def;
  }
  std::string GetString(const std::string&, const std::string& key, const std::string& def) const override {
    return key == "CameraPort" ? port_ : def;
  }
  bool WriteInt(const std::string&, const std::string&, int) override { return true; }
  bool WriteString(const std::string&, const std::string&, const std::string&) override { return true; }
  bool DeleteTree() override { return true; }

 private:
  std::string port_;
  int camera_;
};

}  // namespace bench
