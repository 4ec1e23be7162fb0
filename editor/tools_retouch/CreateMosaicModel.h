#pragma once
// The values of the "create Mosaic" dialog: the loaded parts and their
// colour records, the part size, the parts across and the mixing, the
// display texts and the job they make.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/tools_retouch/MosaicBuilder.h"
#include "imagelib/core/MiniImage.h"

namespace plat {
class SettingsStore;
}

class CCreateMosaicModel {
 public:
  CCreateMosaicModel();

  // The current image's width and |height|.
  void SetImageSize(int width, int height);
  // Loads a parts file into a new collection and rebuilds the records
  // (progress(n, count) per part); false leaves everything as it was.
  bool LoadParts(const std::string& path, const std::function<void(int, int)>& progress = nullptr);
  // A parts file was loaded and it has a usable part.
  bool HasParts() const { return pw > 0 && ph > 0; }

  // Slider range of the parts across: 1 .. min(w, h) * M / max(w, h) with
  // M = min(32767 / pw, 32767 / ph).
  int MaxAcross() const;
  void SetAcross(int n);
  int W() const { return across * pw; }
  int H() const;
  int Down() const { return ph > 0 ? H() / ph : 0; }
  uint64_t Megabytes() const { return uint64_t(W()) * uint64_t(H()) * 3 / 1048576; }

  std::string SizeText() const;      // "%d x %d": W, H
  std::string PartsText() const;     // "%d x %d (%d)"
  std::string FileSizeText() const;  // "%u MB"
  std::string MixText() const;       // "%d %%"

  // "MosaikMix" with "SaveSettings", else 25.
  void ReadMix(plat::SettingsStore& settings, bool saveSettings);
  void WriteMix(plat::SettingsStore& settings, bool saveSettings) const;

  MosaicJob Job(CDib& source, const std::string& path, int previewWidth, int previewHeight);

  std::unique_ptr<CMiniImage> parts;
  std::string partsFile;
  std::vector<MosaicPartColors> records;
  int pw = 0, ph = 0;
  int across = 1;
  int mix = 25;
  int imageWidth = 0, imageHeight = 0;
};
