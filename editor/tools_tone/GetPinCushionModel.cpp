#include "editor/tools_tone/GetPinCushionModel.h"

#include <algorithm>

#include "editor/shell/FileHelpers.h"
#include "editor/shell/TextIO.h"
#include "editor/tools_tone/LensDistortion.h"
#include "imagelib/ops/PixelRows.h"
#include "platform/SettingsStore.h"

namespace {
const ToolSlot<PinCushionValues> kPinCushionSlots[] = {
    {{"value", "PinCushion", 0, 344, 172, "1/32 %", KeepRule::WithSaveSettings}, &PinCushionValues::value},
};
const char kOptions[] = "Options";
}  // namespace

const CToolDecl<PinCushionValues> kPinCushion(CToolInfo("PinCushion", 32957, false, 432, ToolInstall::Copy,
                                                        ToolEnd::RefreshOrFit, false, -1, ""),
                                              kPinCushionSlots, &ApplyPinCushion);

double PinCushionPercent(int value) { return 100 + (value - 172) * 0.03125; }

std::unique_ptr<CDib> ApplyPinCushion(CDib24Work&, CDib& src, const PinCushionValues& v) {
  CLensDistortion lens;
  lens.m_nCrop = v.autoCut;
  return lens.Correct(src, PercentToLensFactor(src, PinCushionPercent(v.value)));
}

void DrawNotGrid(CDib& image, int ox, int oy) {
  rastel::PixelRows rows;
  if (!rastel::GetRows(image, 24, rows)) return;
  const int w = rows.width, h = rows.height;
  auto invert = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = rows.Row(y) + 3 * x;
    p[0] = uint8_t(~p[0]);
    p[1] = uint8_t(~p[1]);
    p[2] = uint8_t(~p[2]);
  };
  for (int i = (w % 32) / 2; i < w; i += 32)
    for (int y = std::max(oy, 0); y < std::min(h + oy, h); ++y) invert(ox + i, y);
  for (int j = (h % 32) / 2; j < h; j += 32)
    for (int x = std::max(ox, 0); x < std::min(w + ox, w); ++x) invert(x, oy + j);
}

void CGetPinCushionModel::Load(const CToolSettings& settings) {
  values.value = settings.Keeps(KeepRule::WithSaveSettings) ? kPinCushion.Load(settings).value : kNeutral;
}

bool CGetPinCushionModel::SaveValue(CToolSettings& settings) const { return kPinCushion.Save(values, settings); }

bool CGetPinCushionModel::SaveClose(plat::SettingsStore& store) const {
  bool ok = store.WriteInt(kOptions, "PinCushionRaster", raster ? 1 : 0);
  ok = store.WriteString(kOptions, "CalFile", curveName) && ok;
  return store.WriteString(kOptions, "CCalFile", tableName) && ok;
}

void CGetPinCushionModel::OnSlider(int pos) { values.value = std::clamp(kMax - pos, 0, kMax); }

bool CGetPinCushionModel::OnEdit(const std::string& text) {
  const int v = textio::TextToInt(text.c_str());
  if (v < -kNeutral || v > kNeutral) return false;
  values.value = v + kNeutral;
  return true;
}

std::string CGetPinCushionModel::EditText() const { return textio::FormatC("%d", values.value - kNeutral); }

std::unique_ptr<CDib> CGetPinCushionModel::Render(const CDib& source, int ox, int oy) const {
  CLensDistortion lens;
  std::unique_ptr<CDib> out = lens.Correct(source, PercentToLensFactor(source, PinCushionPercent(values.value)));
  if (out && raster) DrawNotGrid(*out, ox, oy);
  return out;
}

std::vector<std::string> CGetPinCushionModel::CalibrationNames(const std::string& folder, const char* ext) {
  std::vector<std::string> files;
  FindFiles(files, {std::string("*") + ext}, folder);
  std::vector<std::string> names;
  for (const std::string& f : files) {
    const size_t slash = f.rfind('/');
    std::string name = slash == std::string::npos ? f : f.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    names.push_back(name);
  }
  return names;
}

std::unique_ptr<CDib> AutoLensCorrect(const CDib& image, const CLensCalibration& cal, double focal, bool withColor,
                                      int autoCut) {
  CLensDistortion lens;
  lens.m_nCrop = autoCut;
  if (!withColor) {
    const double k = GetLensFactor(cal, focal);
    return k == 0 ? nullptr : lens.Correct(image, k);
  }
  const double r = GetColorFactor(cal, focal, 0), g = GetColorFactor(cal, focal, 1), b = GetColorFactor(cal, focal, 2);
  if (r == 0 || g == 0 || b == 0) return nullptr;
  return lens.CorrectRGB(image, r, g, b);
}
