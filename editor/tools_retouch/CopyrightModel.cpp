#include "editor/tools_retouch/CopyrightModel.h"

#include "editor/shell/ExifTexts.h"
#include "editor/tools_retouch/OverlayDetail.h"
#include "editor/shell/ImageInfoText.h"
#include "imagelib/ops/PixelRows.h"

void CCopyrightModel::Load(const CToolSettings& settings) {
  values.strength = LoadField(*kCopyright.Find("strength"), settings);
}

bool CCopyrightModel::Save(CToolSettings& settings) const {
  return SaveField(*kCopyright.Find("strength"), values.strength, settings);
}

// Inverted scale: position 0 gives strength 256, position 256 gives 0 and position 512 gives -256.
void CCopyrightModel::OnSlider(int pos) { values.strength = ClampField(*kCopyright.Find("strength"), 256 - pos); }

bool CCopyrightModel::TakeExifCopyright(const std::string& path, const CProgramSettings& settings) {
  if (path.empty()) return false;
  ImageInfoText info;
  GetImageFileInfo(path.c_str(), info, settings);
  // Returning before the assignment keeps the text typed so far.
  if (info.photographer.empty()) return false;
  values.text = info.photographer;
  return true;
}

std::unique_ptr<CDib> CCopyrightModel::Render(CDib& source, CDib* document, bool fitted, int scrollX,
                                              int scrollY) const {
  std::unique_ptr<CDib> out;
  if (fitted || !document)
    out = RenderCopyright(source, values);
  else
    out = RenderDetailCut(*document, scrollX, scrollY, source.Width(), source.Lines(),
                          [&](CDib& full, const RECT& r) {
                            // The relief is drawn 2 pixels to either side of the text (and
                            // 1 down): the text beyond the rectangle reaches into it.
                            const RECT grown{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
                            return RenderCopyright(full, values, &grown);
                          });
  // Without a raster, for example, there is no overlay, and the preview shows the plain source as
  // 24 bits.
  if (!out || !out->Adr()) out = rastel::CopyOf(source, 24);
  return out;
}
