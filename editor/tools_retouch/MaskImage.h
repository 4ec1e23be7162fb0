#pragma once
// The mask image overlay: a grey picture, turned and mirrored, stretched over
// the image; where it is black the mask colour shows, where white the image,
// mixed with the unchanged image by the strength. It always covers the whole
// image, whatever the selection mask.
#include <memory>

#include "editor/shell/ToolParams.h"
#include "imagelib/ops/OpTypes.h"
#include "platform/BitmapTypes.h"

class CDib;

struct MaskImageValues {
  int strength = 256;     // 0 image unchanged .. 256 full mask effect
  int rotation = 0;       // 0, 1, 2, 3: 0, 90, 180, 270 degrees
  int mirrorH = 0;
  int mirrorV = 0;
  plat::ColorRef colour = 0xFFFFFF;
  CDib* picture = nullptr;  // 24 bits; none: the image stays as it is
};

extern const CToolDecl<MaskImageValues> kMaskImage;

// The blend flags: 90 degrees 1, 180 2, 270 4, mirror H 8, mirror V 16.
int MaskImageFlags(int rotation, bool mirrorH, bool mirrorV);

// A new image: src with the mask picture laid over it, limited to rect when
// given (null: the whole image); a plain copy without a picture. Null on
// failure.
std::unique_ptr<CDib> RenderMaskImage(CDib& src, const MaskImageValues& values, const RECT* rect = nullptr);
