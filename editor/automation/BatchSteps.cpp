#include "editor/automation/BatchSteps.h"

#include <algorithm>

#include "editor/automation/ExtensionManager.h"
#include "editor/automation/StepTable.h"
#include "editor/automation/StuckPixelMap.h"
#include "editor/browse/ImageCompose.h"
#include "editor/automation/OptimizerEngine.h"
#include "editor/shell/ImageHelpers.h"
#include "editor/tools_retouch/Copyright.h"
#include "editor/tools_retouch/LogoModel.h"
#include "editor/tools_tone/ColorAdjust.h"
#include "editor/tools_tone/Contrast.h"
#include "editor/tools_tone/DeNoise.h"
#include "editor/tools_tone/Gamma.h"
#include "editor/tools_tone/ResizeModel.h"
#include "editor/tools_tone/Saturation.h"
#include "editor/tools_tone/Sharp.h"
#include "editor/view/WhiteBalance.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/HSVWork.h"

namespace {
PageStep Make(std::unique_ptr<CDib> preview, int code, const std::vector<StepArg>& args) {
  PageStep s;
  if (!preview) return s;
  s.preview = std::move(preview);
  s.code = code;
  s.text = FormatStep(code, args);
  return s;
}

PageStep TextOnly(int code, const std::vector<StepArg>& args) {
  PageStep s;
  s.code = code;
  s.text = FormatStep(code, args);
  return s;
}
}  // namespace

PageStep GammaPageStep(CDib& image, const GammaValues& v) {
  CDib24Work ops;
  std::unique_ptr<CDib> preview = ApplyGamma(ops, image, v);
  if (v.mode == 0) return Make(std::move(preview), 0, StepArgsFromTool(0, kGamma, v));
  return Make(std::move(preview), 0, {GammaWeight(v.value), v.mode});
}

PageStep ContrastPageStep(CDib& image, const ContrastValues& v) {
  CDib24Work ops;
  ContrastValues run = v;
  if (run.method == 2) run.black = run.white = -1;
  std::unique_ptr<CDib> preview = ApplyContrastFound(ops, image, run);
  static const int kCodes[] = {1, 2, 3, 29, 31};
  const int code = kCodes[std::clamp(v.method, 0, 4)];
  return Make(std::move(preview), code, StepArgsFromTool(code, kContrast, v));
}

PageStep DeNoisePageStep(CDib& image, const DeNoiseValues& v) {
  CDib24Work ops;
  return Make(ApplyDeNoise(ops, image, v), 4, StepArgsFromTool(4, kDeNoise, v));
}

PageStep SaturationPageStep(CDib& image, const SaturationValues& v) {
  CDib24Work ops;
  return Make(ApplySaturation(ops, image, v), 5, StepArgsFromTool(5, kSaturation, v));
}

PageStep ColorAdjustPageStep(CDib& image, const ColorAdjustValues& v) {
  CDib24Work ops;
  const int code = v.negative ? 7 : 6;
  return Make(ApplyColorAdjust(ops, image, v), code, StepArgsFromTool(code, kColorAdjust, v));
}

PageStep SharpPageStep(CDib& image, const SharpValues& v) {
  CDib24Work ops;
  const bool all = v.red && v.green && v.blue;
  const int code = v.kind == 0 ? 10 : v.kind == 1 ? 8 : all ? 9 : 26;
  return Make(ApplySharp(ops, image, v, nullptr), code, StepArgsFromTool(code, kSharp, v));
}

PageStep WhiteBalancePageStep(CDib& image, const WhiteBalanceValues& v) {
  CDib24Work ops;
  return Make(ApplyWhiteBalance(ops, image, v), 23, StepArgsFromTool(23, kWhiteBalance, v));
}

PageStep OptimizerPageStep(CDib& image, int strength) { return Make(ApplyZt519(image, 100), 24, {strength}); }

PageStep CopyrightPageStep(CDib& image, const CopyrightValues& v, ITextRaster& raster) {
  std::vector<StepArg> args = StepArgsFromTool(21, kCopyright, v);
  args[1] = v.text;
  return Make(ApplyTextWatermark(image, v.text.c_str(), v.strength, nullptr, raster), 21, args);
}

PageStep LogoPageStep(CDib& image, const CLogoModel& m, CDib* overlay) {
  PageStep s;
  const int kind = m.kind;
  if (kind < 1 || kind > 4) return s;
  if (overlay) {
    CDib24Work ops;
    s.preview = MixLogo(ops, image, m.MixValues(overlay));
    if (!s.preview) return s;
  }
  const LogoValues& v = m.values;
  const int transparent = m.transparent ? 1 : 0, soft = m.soft ? 1 : 0;
  const int key = int(m.back), colour = int(m.textColour);
  const FontValues& f = m.font;
  if (kind == 1) {
    s.code = 22;
    s.text = FormatStep(22, {m.path, v.size, v.hpos, v.vpos, v.trans, transparent, key, soft});
  } else if (kind == 4) {
    s.code = 27;
    s.text = FormatStep(27, {v.size, v.hpos, v.vpos, v.trans, transparent, key, soft, colour, 0, m.text, f.face,
                             int(f.bold), int(f.italic), int(f.underline)});
  } else {
    s.code = 25;
    s.text = FormatStep(25, {v.size, v.hpos, v.vpos, v.trans, transparent, key, soft, colour, kind == 3 ? 1 : 0, 0,
                             f.face, int(f.bold), int(f.italic), int(f.underline)});
  }
  return s;
}

PageStep StuckPixelPageStep(CDib& image, const std::string& spdPath) {
  CStuckPixelMap map;
  if (!map.Load(spdPath)) return {};
  return Make(std::unique_ptr<CDib>(map.Repair(image)), 28, {spdPath});
}

PageStep DravosPageStep(CDib& image, const CExtensionManager& extensions) {
  const int index = extensions.FindExport("Ex_DravosConv");
  if (index < 0) return {};
  return Make(extensions.RunOnImage(image, index), 32, {});
}

PageStep ResizePageStep(CDib& image, const ResizeValues& v, int scaleMode) {
  int w = v.width, h = v.height;
  const int w0 = image.Width(), h0 = image.Lines();
  if (w == 0 && h0) w = int(int64_t(h) * w0 / h0);
  if (h == 0 && w0) h = int(int64_t(w) * h0 / w0);
  return Make(ScaleWithFilter(image, w, h, scaleMode, 0), 11, {v.width, v.height});
}

PageStep CutPageStep(CDib& image, int left, int top, int width, int height) {
  const RECT r{left, top, left + width, top + height};
  return Make(CopyImageRect(image, &r), 20, {left, top, width, height});
}

PageStep RotatePageStep(CDib& image, int code) {
  CDib24Work ops;
  std::unique_ptr<CDib> out = code == 12 ? ops.Rotate270(image) : code == 13 ? ops.Rotate90(image) : ops.Rotate180(image);
  return Make(std::move(out), code, {});
}

PageStep LongestSideStep(const std::string& typed) { return TextOnly(34, {typed}); }

PageStep PincushionStep() { return TextOnly(19, {}); }

PageStep RenameStep(const std::string& pattern) { return pattern.empty() ? PageStep{} : TextOnly(15, {pattern}); }

PageStep ConvertStep(const std::string& extension) { return TextOnly(16, {extension}); }

PageStep ExifTextStep(int code, const std::string& text) {
  std::string t;
  for (char c : text)
    if (c == '\n')
      t += '|';
    else if (c != '\r')
      t += c;
  return t.empty() ? PageStep{} : TextOnly(code, {t});
}

PageStep CopyrightTextStep(const std::string& photographer, const std::string& editor) {
  if (photographer.empty() && editor.empty()) return {};
  return TextOnly(18, {photographer, editor});
}
