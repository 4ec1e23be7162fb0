#include "editor/tools_tone/SaumModel.h"

#include <algorithm>

#include "editor/tools_tone/LensCalibration.h"
#include "editor/shell/TextIO.h"
#include "editor/tools_tone/LensDistortion.h"
#include "imagelib/ops/PixelRows.h"

double GetMeanBrightness(const CDib& image) {
  rastel::PixelRows rows;
  if (!rastel::GetRows(image, 24, rows)) return 0;
  double sum = 0;
  for (int y = 0; y < rows.height; ++y) {
    const uint8_t* p = rows.Row(y);
    uint64_t line = 0;
    for (int x = 0; x < rows.width; ++x, p += 3) line += std::max({p[0], p[1], p[2]});
    sum += double(line);
  }
  return sum / (double(rows.width) * rows.height);
}

bool CSaumModel::Start(const CLensCalibration& cal, double f) {
  focal = f;
  k0 = GetLensFactor(cal, f);
  red = green = blue = k0;
  greenValue = blueValue = kNeutral;
  return k0 != 0;
}

void CSaumModel::OnGreenSlider(int pos) {
  greenValue = std::clamp(kMax - pos, 0, kMax);
  green = (greenValue - kNeutral) * 5e-7 + k0;
}

void CSaumModel::OnBlueSlider(int pos) {
  blueValue = std::clamp(kMax - pos, 0, kMax);
  blue = (blueValue - kNeutral) * 5e-7 + k0;
}

std::string CSaumModel::GreenText() const { return textio::FormatC("%d", greenValue - kNeutral); }
std::string CSaumModel::BlueText() const { return textio::FormatC("%d", blueValue - kNeutral); }
std::string CSaumModel::BrightnessText() const { return textio::FormatC("%.3f", brightness); }

std::unique_ptr<CDib> CSaumModel::RenderPreview(const CDib& image, const plat::Rect& region) {
  CLensDistortion lens;
  std::unique_ptr<CDib> out = lens.CorrectRGBRect(image, red, green, blue, &region);
  if (!out || !out->Adr()) return nullptr;
  previous = brightness;
  brightness = GetMeanBrightness(*out);
  return out;
}
