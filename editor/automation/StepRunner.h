#pragma once
// Carries out one step of the step language on an image: the operation of
// its code with the parameters its text gives (read through the step
// table). The batch and the macro differ in resizing, and the macro skips
// the batch-only codes; the file-level work (rename, lossless rotation of
// undecoded files) is the batch runner's.
#include <atomic>
#include <memory>
#include <string>

#include "editor/browse/ImageCompose.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/Exif.h"
#include "imagelib/ops/RowParallel.h"

class CExtensionManager;
class CLensCalibration;
struct CProgramSettings;
class ITextRaster;

enum class StepMode { Batch, Macro };

// Stops the row loops (and the JPEG decoding) of its scope once the flag is set.
class StepCancelSink : public rastel::RowSink {
 public:
  explicit StepCancelSink(const std::atomic<bool>* flag) : flag_(flag) {}
  bool Stop() override { return flag_ && flag_->load(); }

 private:
  const std::atomic<bool>* flag_;
};

// What the steps reach beyond the image; null members make the steps that
// need them fail (the lens curve: factor 0).
struct StepEnv {
  const CProgramSettings* settings = nullptr;  // ScaleMode, PAutoCut
  const CLensCalibration* lens = nullptr;
  const CExtensionManager* extensions = nullptr;
  ITextRaster* raster = nullptr;
  ImageDateText dateText;
  // Set (from any thread) to stop: no step begins, and a running operation
  // stops between its row bands and fails.
  const std::atomic<bool>* cancel = nullptr;
};

// The interpreter's state for one image.
struct StepState {
  std::unique_ptr<CDib> image;  // 24 bits; null when the batch did not decode
  // Read in place of image while image is null (never changed): the macro's
  // picture, copied only when a step changes it in place or none replaced it.
  CDib* source = nullptr;
  std::string path;             // the file the steps read facts of
  CExif* exif = nullptr;        // batch: the file's EXIF (null none)
  bool exifChanged = false;
  std::string targetExt;        // batch: the extension to save as
};

// True when code is carried out by mode (the macro skips batch-only codes,
// rename and convert, and every code above 34).
bool StepRuns(StepMode mode, int code);

// Carries out the step; false when it fails (the image then stays) or its
// text fails CheckStep. A skipped code does nothing and succeeds.
bool RunStep(StepMode mode, int code, const std::string& text, StepState& state, const StepEnv& env);

// The new size of resize step (W, H) on a w0 x h0 image by mode.
void ResizeTarget(StepMode mode, int w0, int h0, int& W, int& H);
