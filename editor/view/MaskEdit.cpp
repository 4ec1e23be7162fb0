/*
 * Merges an edited image with its earlier state through a mask, and passes clicks and file steps
 * on to the figure list. MergeThroughMask looks up the registered editor and leaves the result as
 * it is when there is none. ApplyMask then uses the caller's mask or the list's own, rendering the
 * latter only when it is stale.
 */
#include "editor/view/MaskEdit.h"

#include <algorithm>

#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"

namespace {
CMaskEdit* g_openMaskEdit = nullptr;  // user-interface thread only
}  // namespace

CMaskEdit::CMaskEdit() {
  // The first instance keeps the entry; a second one made meanwhile leaves it alone, and its
  // destructor does too.
  if (!g_openMaskEdit) g_openMaskEdit = this;
}

CMaskEdit::~CMaskEdit() {
  if (g_openMaskEdit == this) g_openMaskEdit = nullptr;
}

CMaskEdit* OpenMaskEdit() { return g_openMaskEdit; }

int MergeThroughMask(CDib& before, CDib& result, CDib* mask) {
  CMaskEdit* edit = OpenMaskEdit();
  return edit ? edit->ApplyMask(before, result, mask) : 1;
}

int CMaskEdit::ApplyMask(CDib& before, CDib& result, CDib* mask) {
  using rastel::PixelRows;
  CMaskFigureList& list = m_list;
  CPaint8 own;
  CPaint8* m = &own;
  if (mask) {
    if (!own.Init(*mask)) return 0;
  } else {
    // Out of date, or made for an image of another size (an undo that
    // restored one): rendered again for the current image.
    if (!list.m_bMaskValid || list.m_paintMask.width != before.Width() || list.m_paintMask.height != before.Lines()) {
      if (!list.Render()) return 0;
      // Render does not set this flag, and its SizeMask clears it when the size changes, so it is
      // set only after a successful Render.
      list.m_bMaskValid = 1;
    }
    m = &list.m_paintMask;
    if (!m->bits) return 0;
  }
  PixelRows b, r;
  if (!rastel::GetRows(before, 24, b) || !rastel::GetRows(result, 24, r)) return 0;
  // Checked before the first write, since the loops below index all three images with one width
  // and height.
  if (b.width != r.width || b.height != r.height || m->width != b.width || m->height != b.height) return 0;
  plat::Rect box{0, 0, 0, 0};
  // Without a rectangle the box is empty, so each row takes the copy path and result ends up equal
  // to before.
  if (!m->GetRect(&box)) box = plat::Rect{0, 0, 0, 0};
  const int w = b.width;
  // A call writes only rows first to last - 1 of result; everything else it shares is only read.
  rastel::ForRows(b.height, w, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* src = b.Row(y);
      uint8_t* dst = r.Row(y);
      if (y < box.top || y >= box.bottom) {
        std::copy(src, src + 3 * w, dst);
        continue;
      }
      std::copy(src, src + 3 * box.left, dst);
      std::copy(src + 3 * box.right, src + 3 * w, dst + 3 * box.right);
      const uint8_t* mk = m->Adr(0, y);
      for (int x = box.left; x < box.right; ++x) {
        const int a = mk[x];
        uint8_t* d = dst + 3 * x;
        const uint8_t* s = src + 3 * x;
        // Weighted mean per channel: result 200, before 100 and mask 128 give (200 * 128 + 100 *
        // 127) / 255 = 150.
        for (int c = 0; c < 3; ++c) d[c] = uint8_t((d[c] * a + s[c] * (255 - a)) / 255);
      }
    }
  });
  return 1;
}

int CMaskEdit::FillAtClick(const plat::Rect& sample, bool subtract) {
  CDib* image = m_list.Image();
  if (!image) return 0;
  CPaint24 paint;
  if (!paint.Init(*image)) return 0;
  const plat::Rect s{std::clamp(sample.left, 0, paint.width), std::clamp(sample.top, 0, paint.height),
                     std::clamp(sample.right, 0, paint.width), std::clamp(sample.bottom, 0, paint.height)};
  plat::ColorRef mean = 0;
  CDib24Work work;
  if (!work.GetRGBMedium(*image, mean, &s)) return 0;
  // The range starts at the mean colour and widens to take in each sampled pixel, so both limits
  // enclose the whole sample.
  _HSV low = RGB2HSV(mean), high = low;
  for (int y = s.top; y < s.bottom; ++y)
    for (int x = s.left; x < s.right; ++x) {
      const _HSV v = RGB2HSV(paint.GetPixel(x, y));
      low.hue = std::min(low.hue, v.hue);
      low.saturation = std::min(low.saturation, v.saturation);
      low.value = std::min(low.value, v.value);
      high.hue = std::max(high.hue, v.hue);
      high.saturation = std::max(high.saturation, v.saturation);
      high.value = std::max(high.value, v.value);
    }
  // Comes after the early returns, so a click that can't be sampled saves no undo step.
  PushUndo();
  return m_list.FillArea((s.left + s.right) / 2, (s.top + s.bottom) / 2, low, high, subtract);
}

int CMaskEdit::OnSaveMask(const std::string& path) {
  if (m_list.m_figures.GetSize() == 0) return 0;
  if (!m_list.WriteMaskFile(path.c_str())) return 0;
  m_bUnsaved = 0;
  return 1;
}

int CMaskEdit::OnLoadMask(const std::string& path) { return m_list.ReadMaskFile(path.c_str()); }
