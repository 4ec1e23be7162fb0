#include "editor/tools_tone/CBorderModel.h"

#include <algorithm>
#include <cmath>

#include "editor/shell/TextIO.h"
#include "editor/tools_tone/LensDistortion.h"
#include "editor/view/ViewGeometry.h"
#include "imagelib/ops/Dib24Work.h"

namespace {
const ToolSlot<CBorderValues> kCBorderSlots[] = {
    {{"value", "CBorder", -2000, 2000, 0, "1/1000000", KeepRule::WithSaveSettings}, &CBorderValues::value},
};
}  // namespace

const CToolDecl<CBorderValues> kCBorder(CToolInfo("CBorder", 32971, false, 430, ToolInstall::Copy,
                                                  ToolEnd::RefreshOrFit, false, -1, ""),
                                        kCBorderSlots, &ApplyCBorder);

std::unique_ptr<CDib> ApplyCBorder(CDib24Work&, CDib& src, const CBorderValues& v) {
  CLensDistortion lens;
  lens.m_nCrop = v.autoCut;
  const double k = v.value * 1e-6;
  return lens.CorrectRGB(src, -k, 0, k);
}

plat::Rect VisibleImageRect(const ViewGeometry& geometry, int clientWidth, int clientHeight) {
  plat::Rect r{0, 0, clientWidth, clientHeight};
  geometry.ScreenToImage(r);
  geometry.ClampToImage(r);
  return r;
}

std::unique_ptr<CDib> RenderRegionFitted(CDib24Work& ops, const CDib& image, const double k[3],
                                         const plat::Rect& region, int width, int height) {
  if (region.right <= region.left || region.bottom <= region.top || width <= 0 || height <= 0) return nullptr;
  CLensDistortion lens;
  std::unique_ptr<CDib> part = lens.CorrectRGBRect(image, k[0], k[1], k[2], &region);
  if (!part || !part->Adr()) return nullptr;
  return ops.Scale(*part, width, height, 1);
}

void CCBorderModel::Load(const CToolSettings& settings) {
  values.value = settings.Keeps(KeepRule::WithSaveSettings) ? kCBorder.Load(settings).value : 0;
}

void CCBorderModel::OnSlider(int pos) { values.value = std::clamp(kRange - pos, -kRange, kRange); }

bool CCBorderModel::OnEdit(const std::string& text) {
  const double a = std::trunc(textio::TextToDouble(text.c_str()) * 1000);
  if (!(kRange - a >= 0 && kRange - a <= 2 * kRange)) return false;
  values.value = int(a);
  return true;
}

std::string CCBorderModel::EditText() const { return textio::FormatC("%.3f", values.value * 0.001); }
