#pragma once
// Cropping: the ratio and photo-format commands' state, the start
// rectangle of a Ctrl crop, the crop of a confirmed rectangle, and the
// lossless JPEG cut on the file's iMCU grid. Headless; the trackers run in
// view/ui/CropCommands.
#include <functional>
#include <string>

#include "editor/shell/ProgramSettings.h"
#include "editor/view/ToolWorker.h"
#include "platform/SettingsStore.h"
#include "platform/GeomTypes.h"

class CChildView;

// The print-service provider's photo formats (CProviderList's getters).
class IProviderFormats {
 public:
  virtual ~IProviderFormats() = default;
  // Makes provider n current; the number of its formats.
  virtual int SelectProvider(int n) = 0;
  // Empty or 0 out of range; width and height in cm.
  virtual std::string GetFormatName(int i) = 0;
  virtual double GetFormatWidth(int i) = 0;
  virtual double GetFormatHeight(int i) = 0;
  virtual int GetFormatDPI(int i) = 0;
};

// What the crop commands keep between the command and the crop.
struct CropState {
  double m_dCropRatio = 0;  // width / height, 0 free
  bool m_bCtrlAtCommand = false;
  double m_dFormatWidth = 0;  // cm; 0 no format pending
  double m_dFormatHeight = 0;
  double m_dFormatDpi = 0;
};
// The view's crop state (program-wide: there is one image view).
CropState& ViewCropState();

// After-crop scaling (off until its resize dialog says OK); the size is
// the view's m_CropWidth x m_CropHeight.
struct AfterCropScale {
  bool on = false;
};
AfterCropScale& AfterCropScaling();

// The ratio of a ratio command id (32883 free = 0); -1 for another id.
double RatioForCommand(int id);
// Photo-format commands 32781..32800 (landscape) and 32802..32821
// (portrait): reads format n of provider "provider" into state and name.
// False for another id.
bool SelectPhotoFormat(int id, int provider, IProviderFormats& formats, CropState& state, std::string& name);

// The largest rectangle of ratio a in v, centred; a free ratio (0) gives v.
plat::Rect CtrlStartRect(const plat::Rect& v, double a);
// trunc(pixels / cm * 2.54 + 0.5); 0 without a format.
int FormatDpi(int pixels, double cm);

// The crop of rect (view client coordinates) once the tracker confirmed
// it: steps from the undo entry "Cut" to the refresh, the print file when
// ctrlConfirm with a pending format (saved by saveCopy), else after-crop
// scaling and the format's resolution. The state's format ends on every
// path, as do the Ctrl flag and the mode. 1 when the image was cropped.
struct CropEnv {
  ToolWorkerEnv worker;
  std::function<void()> waitRightUp;       // lets the confirming right button come up
  std::function<int()> saveCopy;           // the print-service copy; empty: OnFileSaveAs(true)
  const plat::SettingsStore* store = nullptr;  // "FMTTol" (1) and "FMTFilter" (0), read at each use
};
int ApplyCrop(CChildView& view, CropState& state, plat::Rect rect, bool ctrlConfirm, const CProgramSettings& settings,
              const CropEnv& env);
// Ends a crop that did not come to ApplyCrop (tracker cancelled).
void EndCrop(CChildView& view, CropState& state, const CropEnv& env);

// The iMCU size of a JPEG file (8 or 16 per side); false when it can't be read.
bool JpegMcuSize(const std::string& path, int& mcuWidth, int& mcuHeight);
// Each edge to the nearest multiple of the iMCU size; right and bottom the
// image's edge when the snapped value is not below it.
plat::Rect SnapToMcu(plat::Rect r, int mcuWidth, int mcuHeight, int imageWidth, int imageHeight);

// Cuts src losslessly to rect (image pixels, on the iMCU grid) into target:
// the cut goes to a temporary file beside target that is renamed over it,
// so a failure leaves target as it was. The EXIF image information is
// refreshed when src has EXIF. False on failure.
bool CutLosslessFile(const std::string& src, const std::string& target, const plat::Rect& rect, int thumbQuality);

// The lossless cut once the tracker confirmed rect (view coordinates): the
// rectangle snapped to the file's iMCU grid, the view shows that part (no
// undo entry, the modified flag stays), then the file selector ("Save
// lossless", "RecentDirs", save mode) names the target, which gets the cut
// of the file; "Write error" when that fails. 1 when the file was written.
int CutLosslessTracked(CChildView& view, plat::Rect rect, const CropEnv& env);
