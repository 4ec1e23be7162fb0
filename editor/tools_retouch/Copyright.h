#pragma once
// The copyright overlay: a text embossed along the image diagonal with a
// relief strength -256..256. It always covers the whole image, whatever the
// selection mask. The text is never stored.
#include <memory>
#include <string>

#include "editor/shell/ToolParams.h"
#include "imagelib/ops/OpTypes.h"

class CDib;
class ITextRaster;

struct CopyrightValues {
  int strength = 0;  // -256..256
  std::string text;  // UTF-8
  ITextRaster* raster = nullptr;
};

extern const CToolDecl<CopyrightValues> kCopyright;

// A new image: the text embossed into src, limited to rect when given; an
// unchanged copy for an empty text. Null on failure or without a raster.
std::unique_ptr<CDib> RenderCopyright(CDib& src, const CopyrightValues& values, const RECT* rect = nullptr);
