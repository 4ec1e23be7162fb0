/*
 * Places a clipboard image into the document or puts it in place of the document's image.
 * PasteStartRect proposes a rectangle in view coordinates, while PasteIntoImage expects one in
 * image pixels, so the caller has to convert between them. Both changing functions do the scaling
 * or conversion first and save the undo entry after it, so a failure there leaves no entry behind.
 */
#include "editor/view/Clipboard.h"

#include <cstring>

#include "editor/browse/ImageCompose.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/Dib32Work.h"
#include "imagelib/ops/Paint32.h"

plat::Rect PasteStartRect(const ViewGeometry& geom, int clipWidth, int clipHeight) {
  plat::Rect s{0, 0, clipWidth, clipHeight};
  geom.ImageToScreen(s);
  const plat::Rect b = geom.GetImageRectOnScreen();
  int sw = s.right - s.left, sh = s.bottom - s.top;
  const int bw = b.right - b.left, bh = b.bottom - b.top;
  // With 1200 x 600 on screen and bounds of 600 x 600, the fit gives 600 x 300 and the shrinking
  // 200 x 100, placed at 200, 250 plus the offsets. The products are 64-bit because two int sizes
  // multiplied can overflow.
  if (sw > bw || sh > bh) {
    // Into the bounds keeping the aspect, then a third off every side.
    if (int64_t(sw) * bh > int64_t(sh) * bw) {
      sh = int(int64_t(sh) * bw / sw);
      sw = bw;
    } else {
      sw = int(int64_t(sw) * bh / sh);
      sh = bh;
    }
    // The integer division keeps small sizes alive: 1 stays 1 and 2 stays 2, so a side never
    // shrinks to 0 here.
    sw -= 2 * (sw / 3);
    sh -= 2 * (sh / 3);
  }
  const int x = (bw - sw) / 2 + geom.m_nOffsetX, y = (bh - sh) / 2 + geom.m_nOffsetY;
  return {x, y, x + sw, y + sh};
}

int PasteIntoImage(CImageDocument& doc, CDib& clip, const plat::Rect& rect) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!doc.HasImage() || w <= 0 || h <= 0) return 0;
  if (clip.Bits() == 32) {
    CDib32Work ops;
    std::unique_ptr<CDib> scaled = ops.HQScale(clip, w, h, 0);
    CPaint32 paint;
    if (!scaled || !paint.Init(*scaled)) return 0;
    doc.SaveUndo(385);
    return paint.AlphaBlt(doc.m_Image, rect.left, rect.top, w, h, 0, 0);
  }
  CDib24Work ops;
  std::unique_ptr<CDib> scaled = ops.HQScale(clip, w, h, 0);
  if (!scaled) return 0;
  doc.SaveUndo(385);
  // Clipped to the image.
  plat::Rect dst{rect.left, rect.top, rect.right, rect.bottom};
  const plat::Rect whole{0, 0, doc.m_Image.Width(), doc.m_Image.Lines()};
  if (!plat::IntersectRects(dst, dst, whole)) return 1;
  // The source starts where the clipping cut: with rect.left at -30, dst.left is 0 and copying
  // begins at column 30 of the scaled image.
  return doc.m_Image.BitBlt(dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, *scaled,
                            dst.left - rect.left, dst.top - rect.top, plat::kSrcCopy);
}

int ReplaceWithClipboard(IClipboard& clipboard, CImageDocument& doc, const std::string& newPath) {
  std::unique_ptr<CDib> clip = UnpackImage(clipboard.GetDib());
  if (!clip || (clip->Bits() != 24 && !clip->Convert(24))) return 0;
  const bool had = doc.HasImage();
  const bool wasModified = doc.m_bModified;
  if (had && !doc.SaveUndoTaking(391)) return 0;
  // Replace owns the bitmap only when it returns true. So release() follows success, here and for
  // the undo entry, and after a failure the unique_ptr still frees it.
  if (!doc.m_Image.Replace(clip.get())) {
    UndoEntry entry;
    // The entry just saved is popped again to put the former image back, so the failed load leaves
    // no undo step.
    if (had && doc.m_Undo.PopUndo(&entry) && entry.bitmap && doc.m_Image.Replace(entry.bitmap.get()))
      entry.bitmap.release();
    doc.m_bModified = wasModified;
    return 0;
  }
  clip.release();
  doc.m_bModified = true;
  // The metadata and colour profile described the former image and must not be saved with the new
  // one.
  doc.m_Exif.Read(std::vector<uint8_t>());
  doc.m_Iptc.clear();
  doc.m_Icc.clear();
  doc.m_szPath = newPath;
  return 1;
}
