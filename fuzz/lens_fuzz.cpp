// Lens files: the lens curve (".kx") and colour-border table (".ckx") with
// the factors computed from them, and the per-photo colour-border (".crf")
// and reference-point (".ref") records, all from the same bytes.
#include "editor/tools_tone/LensCalibration.h"
#include "editor/tools_tone/RefPointsModel.h"
#include "editor/tools_tone/SaumFile.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = fuzz::FreshFolder("lens");
  if (!fuzz::WriteFile(folder + "/cal.kx", data, size) || !fuzz::WriteFile(folder + "/cal.ckx", data, size) ||
      !fuzz::WriteFile(folder + "/photo.crf", data, size) || !fuzz::WriteFile(folder + "/photo.ref", data, size))
    return 0;
  CLensCalibration cal(folder);
  if (cal.ReadCalCurve("cal")) {
    for (double focal : {-1.0, 0.0, 10.0, 35.5, 300.0}) GetLensFactor(cal, focal);
  }
  if (cal.ReadCalTable("cal")) {
    for (int channel = 0; channel < 3; ++channel) GetColorFactor(cal, 24.0, channel);
  }
  SaumRecord saum;
  ReadSaumFile(folder + "/photo.crf", saum);
  RefPointRecord ref;
  ReadRefFile(folder + "/photo.ref", ref);
  return 0;
}
