#include "editor/automation/StepRunner.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "editor/automation/ExtensionManager.h"
#include "editor/automation/StepTable.h"
#include "editor/automation/StuckPixelMap.h"
#include "editor/shell/ExifTexts.h"
#include "editor/automation/OptimizerEngine.h"
#include "editor/shell/ImageHelpers.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/tools_retouch/LogoModel.h"
#include "editor/view/ColorMatrix.h"
#include "editor/view/ImageInfoFields.h"
#include "editor/tools_tone/LensCalibration.h"
#include "editor/tools_tone/LensDistortion.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/HSVWork.h"

namespace {
constexpr int kIfd0 = 1;

// a * b / c, cut to an int's range (no image has such a size, so the step
// then fails).
int Ratio(int a, int b, int c) { return int(std::clamp<int64_t>(int64_t(a) * b / c, INT_MIN, INT_MAX)); }

bool Replace(StepState& s, std::unique_ptr<CDib> result) {
  if (!result) return false;
  s.image = std::move(result);
  return true;
}

std::unique_ptr<CDib> SoftenSharpen(CDib24Work& ops, CDib& img, int v, bool hsv) {
  if (v + 128 > 63) {
    if (hsv) {
      CHSVWork h;
      return h.UnsharpMask(img, v + 64, nullptr);
    }
    return ops.UnsharpMask(img, v + 64, nullptr);
  }
  return ops.Blur(img, -v - 63, nullptr);
}

bool WriteAscii(StepState& s, int tag, const std::string& value, int count) {
  if (!s.exif || !s.exif->HasExif()) return true;
  if (!s.exif->WriteTag(kIfd0, tag, value.data(), count)) return false;
  s.exifChanged = true;
  return true;
}

bool WriteComment(StepState& s, const std::string& text) {
  if (!s.exif || !s.exif->HasExif()) return true;
  std::string body;
  for (char c : text) body += c == '|' ? std::string("\r\n") : std::string(1, c);
  if (!WriteExifUserComment(*s.exif, body)) return false;
  s.exifChanged = true;
  return true;
}

double FocalLength(const std::string& path, const CProgramSettings* settings) {
  if (!settings) return 0;
  ImageInfoText info;
  GetImageFileInfo(path.c_str(), info, *settings);
  return std::atof(info.focalLength.c_str());
}

bool LensStep(StepState& s, CDib& img, const StepEnv& env) {
  const double focal = FocalLength(s.path, env.settings);
  const double k = env.lens ? GetLensFactor(*env.lens, focal) : 0;
  if (k == 0) return true;
  CLensDistortion lens;
  lens.m_nCrop = env.settings ? env.settings->PAutoCut : 0;
  return Replace(s, lens.Correct(img, k));
}

// Overlays 22, 25, 27: the placement fields at first of their table, then
// the overlay mixed in through the logo tool's engine.
bool OverlayStep(int code, const std::vector<StepValue>& v, StepState& s, CDib& img, const StepEnv& env) {
  std::unique_ptr<CDib> overlay;
  const size_t p = code == 22 ? 1 : 0;  // index of the size field
  if (code == 22) {
    overlay = std::make_unique<CDib>();
    if (!overlay->LoadFile(v[0].text.c_str()) || (overlay->Bits() != 24 && !overlay->Convert(24))) return false;
  } else {
    if (!env.raster) return false;
    const bool date = code == 25;
    const std::string& font = v[10].text;
    overlay = RenderTextImage(s.path.c_str(), plat::ColorRef(v[7].num), plat::ColorRef(v[5].num),
                              date ? v[8].num : 0, date ? nullptr : v[9].text.c_str(), font.c_str(), v[11].num,
                              v[12].num, v[13].num, env.dateText, *env.raster);
    if (!overlay) return false;
  }
  LogoValues lv;
  lv.size = v[p].num;
  lv.hpos = v[p + 1].num;
  lv.vpos = v[p + 2].num;
  lv.trans = v[p + 3].num;
  lv.overlay = overlay.get();
  lv.key = v[p + 4].num ? int32_t(v[p + 5].num) : -1;
  lv.soft = v[p + 6].num;
  CDib24Work ops;
  return Replace(s, MixLogo(ops, img, lv));
}
}  // namespace

void ResizeTarget(StepMode mode, int w0, int h0, int& W, int& H) {
  if (mode == StepMode::Macro) {
    if (W == 0 && h0) W = Ratio(w0, H, h0);
    if (H == 0 && w0) H = Ratio(h0, W, w0);
    return;
  }
  if (W == 0) {
    if (h0) W = Ratio(H, w0, h0);
  } else if (H == 0) {
    if (w0) H = Ratio(W, h0, w0);
  } else {
    const int big = std::max(W, H), small = std::min(W, H);
    if (w0 > h0) {
      W = big;
      H = small;
    } else {
      W = small;
      H = big;
    }
  }
}

bool StepRuns(StepMode mode, int code) {
  const StepDef* def = FindStepDef(code);
  if (!def) return false;
  return mode == StepMode::Batch || !def->batchOnly;
}

namespace {
// The step's work, once its text is checked and it runs in this mode.
bool Carry(StepMode mode, int code, const std::string& text, StepState& s, const StepEnv& env) {
  const std::vector<StepValue> v = ParseStep(code, text);
  const StepDef* def = FindStepDef(code);
  CDib* img = s.image ? s.image.get() : s.source;
  if (def->needsImage && code != 16 && !img) return false;
  CDib24Work ops;
  switch (code) {
    case 0:
      if (v[1].num == 0) return Replace(s, ops.Gamma(*img, v[0].real, nullptr));
      if (v[1].num == 1) return Replace(s, ops.Mult(*img, int(v[0].real), nullptr));
      return Replace(s, ops.NegMult(*img, int(v[0].real), nullptr));
    case 1:
      return Replace(s, ops.LinContrast(*img, v[0].real, nullptr));
    case 2:
      return Replace(s, ops.ContrastUp(*img, v[0].num, nullptr));
    case 3: {
      CHSVWork hsv;
      int black = -1, white = -1;
      return Replace(s, hsv.AutoContrast(*img, black, white, nullptr));
    }
    case 4:
      return Replace(s, ops.DeNoise(*img, v[0].num, nullptr));
    case 5: {
      CColorMatrixWork cm;
      return Replace(s, cm.Saturation(*img, float(v[0].num * 0.01), nullptr));
    }
    case 6:
      return Replace(s, ops.AdjustRGB(*img, v[0].num + 128, v[1].num + 128, v[2].num + 128, nullptr));
    case 7:
      return Replace(s, ops.Negate(*img));
    case 8:
    case 9:
      return Replace(s, SoftenSharpen(ops, *img, v[0].num, code == 8));
    case 10: {
      const int value = v[0].num;
      if (value + 128 <= 63) return Replace(s, ops.Blur(*img, -value - 63, nullptr));
      if (value >= 0) return Replace(s, ops.GeoSharp(*img, value / 2));
      return Replace(s, ops.UnsharpMask(*img, value + 64, nullptr));
    }
    case 11: {
      int W = v[0].num, H = v[1].num;
      ResizeTarget(mode, img->Width(), img->Lines(), W, H);
      if (!plat::SectionFits(W, H, 24)) return false;
      if (mode == StepMode::Macro) return Replace(s, ops.HQScale(*img, W, H, 0));
      return Replace(s, ScaleWithFilter(*img, W, H, env.settings ? env.settings->ScaleMode : 0, 0));
    }
    case 12:
    case 13:
    case 14:
      if (!img) return false;  // undecoded files are the batch runner's
      return Replace(s, code == 12 ? ops.Rotate270(*img) : code == 13 ? ops.Rotate90(*img) : ops.Rotate180(*img));
    case 15:
      return true;  // the batch runner renames
    case 16:
      if (!v[0].text.empty()) s.targetExt = v[0].text;
      return true;
    case 17:
      return WriteAscii(s, 315, v[0].text, int(v[0].text.size()) + 1);
    case 30:
      return WriteAscii(s, 270, v[0].text, int(v[0].text.size()) + 1);
    case 18: {
      const std::vector<char> value = CopyrightBytes(v[0].text, v[1].text);
      return WriteAscii(s, 33432, std::string(value.begin(), value.end()), int(value.size()));
    }
    case 33:
      return WriteComment(s, v[0].text);
    case 19:
      return LensStep(s, *img, env);
    case 20: {
      const RECT r{v[0].num, v[1].num, v[0].num + v[2].num, v[1].num + v[3].num};
      return Replace(s, CopyImageRect(*img, &r));
    }
    case 21:
      if (!env.raster) return false;
      return Replace(s, ApplyTextWatermark(*img, v[1].text.c_str(), v[0].num, nullptr, *env.raster));
    case 22:
    case 25:
    case 27:
      return OverlayStep(code, v, s, *img, env);
    case 23:
      return Replace(s, ShiftRGB(*img, v[0].num, v[1].num, v[2].num, nullptr));
    case 24:
      return Replace(s, ApplyZt519(*img, v[0].num));
    case 26:
      return Replace(s, ops.UnsharpMask(*img, v[0].num + 64, v[1].num, v[2].num, v[3].num, nullptr));
    case 28: {
      CStuckPixelMap map;
      if (!map.Load(v[0].text)) return false;
      return Replace(s, std::unique_ptr<CDib>(map.Repair(*img)));
    }
    case 29:
      return Replace(s, ops.Dark_Light(*img, v[0].num, v[1].num, nullptr));
    case 31:
      return Replace(s, AdjustLocalContrast(*img, v[0].num / 6 + 1, v[1].num, v[2].num));
    case 32: {
      if (!env.extensions) return false;
      const int index = env.extensions->FindExport("Ex_DravosConv");
      if (index < 0) return false;
      return Replace(s, env.extensions->RunOnImage(*img, index));
    }
    case 34: {
      const double c = v[0].real;
      if (!(c > 0)) return false;
      if (!s.image) {
        s.image = std::make_unique<CDib>(*img);
        if (!s.image->Adr()) return false;
        img = s.image.get();
      }
      const int w = img->Width(), h = img->Lines();
      const int longest = h < w ? w : h;
      const int dpi = int(longest / (c * 0.39370078740157477));
      img->m_DpiX = dpi;
      img->m_DpiY = dpi;
      return true;
    }
    default:
      return true;
  }
}
}  // namespace

bool RunStep(StepMode mode, int code, const std::string& text, StepState& s, const StepEnv& env) {
  if (!CheckStep(code, text).empty()) return false;
  if (!StepRuns(mode, code)) return true;
  if (env.cancel && env.cancel->load()) return false;
  StepCancelSink sink(env.cancel);
  std::optional<rastel::RowSinkScope> scope;
  if (env.cancel) scope.emplace(&sink);
  // The engines outside Rastel let a cancelled row loop (and memory running
  // out) through; here the step fails instead of ending the worker thread.
  try {
    return Carry(mode, code, text, s, env);
  } catch (...) {
    return false;
  }
}
