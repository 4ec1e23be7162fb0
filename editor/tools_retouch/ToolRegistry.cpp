#include "editor/tools_retouch/ToolRegistry.h"

#include "editor/tools_tone/Vignette.h"
#include "editor/tools_tone/ColorAdjust.h"
#include "editor/tools_tone/Contrast.h"
#include "editor/tools_tone/DeNoise.h"
#include "editor/tools_tone/Gamma.h"
#include "editor/tools_tone/GrayScale.h"
#include "editor/tools_tone/HueRotation.h"
#include "editor/tools_tone/SatuSpec.h"
#include "editor/tools_tone/Saturation.h"
#include "editor/tools_tone/Sharp.h"
#include "editor/tools_tone/SmartSharp.h"
// Retouch overlays
#include "editor/tools_retouch/BrightnessGradient.h"
#include "editor/tools_retouch/Copyright.h"
#include "editor/tools_retouch/LabelingModel.h"
#include "editor/tools_retouch/LogoModel.h"
#include "editor/tools_retouch/MaskImage.h"
// Geometry tools
#include "editor/tools_tone/CanvasModel.h"
#include "editor/tools_tone/FormatterModel.h"
#include "editor/tools_tone/ProjectiveModel.h"
#include "editor/tools_tone/ResizeModel.h"
// Colour curves and white balance.
#include "editor/tools_tone/ColorCurves.h"
#include "editor/view/WhiteBalance.h"
// Lens tools
#include "editor/tools_tone/CBorderModel.h"
#include "editor/tools_tone/GetPinCushionModel.h"
// Modeless view tools
#include "editor/tools_retouch/MarkerPainter.h"
#include "editor/tools_retouch/MeasuringModel.h"
#include "editor/tools_retouch/TouchUpEngine.h"
// The AVI tools' JPEG tile page
#include "editor/browse/JpgSplitterModel.h"

const std::vector<const CToolInfo*>& AllTools() {
  static const std::vector<const CToolInfo*> tools = {
      &kGamma,
      // Adjustment catalogue
      &kContrast, &kSaturation, &kSatuSpec, &kGrayScale, &kColorAdjust, &kHueRotation, &kSharp, &kSmartSharp,
      &kDeNoise, &kVignette,
      // Retouch overlays
      &kCopyright, &kBrightnessGradient, &kMaskImage, &kLogo, &kLabeling,
      // Geometry tools
      &kPerspective, &kResize, &kCanvas, &kFormatter,
      // Colour curves and white balance.
      &kColorCurves, &kWhiteBalance,
      // Lens tools
      &kPinCushion, &kCBorder,
      // Modeless view tools
      &kTouchUp, &kMarker, &kMeasuring,
      // The AVI tools' JPEG tile page
      &kJpgSplitter,
  };
  return tools;
}

const CToolInfo* ToolForCommand(int command) {
  if (command == 0) return nullptr;  // tools without a menu command
  for (const CToolInfo* t : AllTools())
    if (t->command == command) return t;
  return nullptr;
}
