/*
 * Limits a view rectangle to the document, has the overlay rendered at full-image coordinates and
 * returns just the cut.
 */
#include "editor/tools_retouch/OverlayDetail.h"

#include <algorithm>

#include "editor/browse/ImageCompose.h"

std::unique_ptr<CDib> RenderDetailCut(CDib& document, int x, int y, int width, int height,
                                      const std::function<std::unique_ptr<CDib>(CDib& full, const RECT& rect)>& render) {
  const int dw = document.Width(), dh = document.Lines();
  // The inner max keeps the clamp bounds in order for an empty document. With dw = 100, x = 90 and
  // width = 50, the rectangle spans 90 to 100.
  x = std::clamp(x, 0, std::max(0, dw - 1));
  y = std::clamp(y, 0, std::max(0, dh - 1));
  const RECT r{x, y, std::min(dw, x + width), std::min(dh, y + height)};
  if (r.right <= r.left || r.bottom <= r.top) return nullptr;
  std::unique_ptr<CDib> full = render(document, r);
  if (!full || !full->Adr()) return nullptr;
  return CopyImageRect(*full, &r);
}
