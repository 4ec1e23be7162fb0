/*
 * Changes the saturation of pixels whose hue lies in a band, and paints a hue strip with a band
 * marked on it. SatuSpecBand turns centre and width into the low and high hue that ApplySatuSpec
 * passes on; PaintHueStrip takes its two bounds ready made and draws low above high as a band
 * running through 360.
 */
#include "editor/tools_tone/SatuSpec.h"

#include "editor/shell/ImageHelpers.h"
#include "imagelib/ops/HSV.h"
#include "imagelib/ops/Paint24.h"

namespace {
// With centre and width held to 0..360 a single wrap is enough in SatuSpecBand: 360 and 360 give
// high 540, which becomes 180.
const ToolSlot<SatuSpecValues> kSatuSpecSlots[] = {
    {{"saturation", "SatuSpecV", 0, 400, 100, "1/100", KeepRule::WithSaveSettings}, &SatuSpecValues::saturation},
    {{"centre", "SatuSpecP", 0, 360, 180, "degree", KeepRule::WithSaveSettings}, &SatuSpecValues::centre},
    {{"width", "SatuSpecR", 0, 360, 15, "degree", KeepRule::WithSaveSettings}, &SatuSpecValues::width},
};
}  // namespace

void SatuSpecBand(const SatuSpecValues& v, int& low, int& high) {
  // Centre 5 and width 15 give half 7, so low is -2 and becomes 358, and high is 12.
  const int half = v.width / 2;
  low = v.centre - half;
  if (low < 0) low += 360;
  high = v.centre + half;
  if (high > 360) high -= 360;
}

std::unique_ptr<CDib> ApplySatuSpec(CDib24Work&, CDib& src, const SatuSpecValues& v) {
  int low, high;
  SatuSpecBand(v, low, high);
  return SaturateHueRange(src, low, high, v.saturation * 0.01);
}

std::unique_ptr<CDib> PaintHueStrip(int width, int height, int low, int high) {
  // The minimum height also keeps c above 0 for the division by it below.
  if (width < 8 || height < 4) return nullptr;
  auto strip = std::make_unique<CDib>();
  CPaint24 p;
  if (!strip->Create(width, height, 24, nullptr) || !p.Init(*strip)) return nullptr;
  const int c = height - 1;
  for (int i = 0; i < height; ++i) {
    // The last row reaches 360 degrees, 49152 units, which still fits in 16 bits.
    const int hue = (i * 360 / c) * 8192 / 60;
    p.HLine(0, width, i, HSV2RGB(_HSV{uint16_t(hue), 255, 255}));
  }
  // Columns 2 and width - 3 lie just inside the two-pixel edge, which is painted last and covers
  // band lines falling in the outer two rows.
  const int right = width - 3;
  const int yLow = c * low / 360, yHigh = c * high / 360;
  p.HLine(2, right, yLow, 0);
  p.HLine(2, right, yHigh, 0);
  for (int x : {2, right}) {
    if (low < high) {
      p.VLine(yLow, yHigh, x, 0);
    } else {
      p.VLine(0, yHigh, x, 0);
      p.VLine(yLow, c, x, 0);
    }
  }
  // Sunken edge: dark rings on the top and left, light ones on the bottom and right.
  const plat::ColorRef outerDark = 0x808080, innerDark = 0x404040, outerLight = 0xFFFFFF, innerLight = 0xDFDFDF;
  for (int ring = 0; ring < 2; ++ring) {
    const int l = ring, t = ring, r = width - 1 - ring, b = height - 1 - ring;
    const plat::ColorRef dark = ring ? innerDark : outerDark, light = ring ? innerLight : outerLight;
    p.HLine(l, r + 1, t, dark);
    p.VLine(t, b + 1, l, dark);
    p.HLine(l, r + 1, b, light);
    p.VLine(t, b + 1, r, light);
  }
  return strip;
}

const CToolDecl<SatuSpecValues> kSatuSpec(CToolInfo("SatuSpec", 33023, true, 412, ToolInstall::TakeOver,
                                                    ToolEnd::Refresh, true, -1, ""),
                                          kSatuSpecSlots, &ApplySatuSpec);
