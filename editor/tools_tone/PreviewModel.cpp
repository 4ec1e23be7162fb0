/*
 * Renders what an adjustment dialog shows while its settings change. Attach prepares the reduced
 * copies; Compose then runs the dialog's operation on the reduced source or on a 1:1 crop, merges
 * the result through the mask and returns it with its placement. The mouse methods draw nothing
 * themselves: they change the mode and scroll offsets that the next Compose reads. Placement and
 * point conversion share FitPicture and DetailOrigin, so clicks keep matching the drawn picture
 * when these change. CPreviewRefresh is independent of the model and merges repaint requests
 * through a timer.
 */
#include "editor/tools_tone/PreviewModel.h"

#include <algorithm>
#include <cstring>

#include "editor/view/MaskEdit.h"
#include "imagelib/ops/Dib8Work.h"
#include "imagelib/ops/PixelRows.h"

namespace {
// Number of models that have attached successfully; m_bActive makes each model count once.
int g_activePreviews = 0;

// Copies w x h pixels of bytes-per-pixel bpp from src (sx, sy) to dst (dx, dy),
// both in picture rows; the caller keeps the rectangle inside both images.
void CopyBlock(const rastel::PixelRows& src, int sx, int sy, const rastel::PixelRows& dst, int dx, int dy, int w,
               int h, int bpp) {
  // CropAt can pass a zero or negative extent when the areas do not overlap; a negative w cast to
  // size_t would become a huge copy length.
  if (w <= 0 || h <= 0) return;
  for (int y = 0; y < h; ++y)
    std::memcpy(dst.Row(dy + y) + ptrdiff_t(dx) * bpp, src.Row(sy + y) + ptrdiff_t(sx) * bpp, size_t(w) * bpp);
}

// A new w x h image (black, or mask 0) holding src from origin on; null on failure.
std::unique_ptr<CDib> CropAt(CDib& src, plat::Point origin, int w, int h, int bits) {
  auto out = std::make_unique<CDib>();
  if (bits == 8 ? !out->CreateGray(w, h) : !out->Create(w, h, bits)) return nullptr;
  rastel::PixelRows s, d;
  if (!rastel::GetRows(src, bits, s) || !rastel::GetRows(*out, bits, d)) return nullptr;
  // Cleared first because CopyBlock may cover only part of the image; the margin has to stay
  // black, or unselected in a mask.
  for (int y = 0; y < d.height; ++y) std::memset(d.Row(y), 0, size_t(d.width) * (bits / 8));
  // A negative origin becomes a margin in the output, a positive one an offset into src. With
  // origin.x = -10 the copy starts at output column 10 and source column 0, and at most w - 10
  // columns are taken.
  const int x0 = std::max(0, -origin.x), y0 = std::max(0, -origin.y);
  const int sx = std::max(0, origin.x), sy = std::max(0, origin.y);
  CopyBlock(s, sx, sy, d, x0, y0, std::min(w - x0, s.width - sx), std::min(h - y0, s.height - sy), bits / 8);
  return out;
}
}  // namespace

bool PreviewActive() { return g_activePreviews > 0; }

CPreviewModel::~CPreviewModel() {
  if (m_bActive) --g_activePreviews;
}

int CPreviewModel::Attach(CDib* document, int clientWidth, int clientHeight) {
  // The old copies go before any check, so a failed Attach leaves Attached() false instead of
  // showing the previous document.
  m_bFirstHistogram = true;
  m_ScaledMask.reset();
  m_Scaled.reset();
  m_pDoc = document;
  m_cw = clientWidth;
  m_ch = clientHeight;
  if (!document || !document->Adr() || document->Bits() != 24) return 0;
  // The 4 pixels are the 2-pixel border on both sides; the document's own size is the upper limit,
  // which prevents enlargement.
  const int bw = std::min(m_cw - 4, DocWidth()), bh = std::min(m_ch - 4, DocHeight());
  if (bw <= 0 || bh <= 0) return 0;
  m_Scaled = Scale(*document, bw, bh, 1);
  if (!m_Scaled || !m_Scaled->Adr()) {
    m_Scaled.reset();
    return 0;
  }
  if (CMaskEdit* editor = OpenMaskEdit()) {
    CMaskFigureList& list = editor->m_list;
    // The mask is drawn again when it is stale or was made for another document size, since
    // scaling it would otherwise misplace the selection.
    if (!list.m_bMaskValid || list.m_mask.Width() != DocWidth() || list.m_mask.Lines() != DocHeight()) {
      if (!list.Render()) return m_Scaled.reset(), 0;
      list.m_bMaskValid = 1;
    }
    CDib8Work work8;
    // Uses the size the scaled source really got, not bw x bh, so that mask and source match pixel
    // for pixel.
    m_ScaledMask = work8.Scale(list.m_mask, m_Scaled->Width(), m_Scaled->Lines(), 0);
    if (!m_ScaledMask || !m_ScaledMask->Adr()) {
      m_ScaledMask.reset();
      m_Scaled.reset();
      return 0;
    }
  }
  // A repeated Attach must not count the model twice, because the destructor subtracts only one.
  if (!m_bActive) ++g_activePreviews;
  m_bActive = true;
  return 1;
}

bool CPreviewModel::ShowsFitted() const { return m_bFitMode || (DocWidth() < m_cw && DocHeight() < m_ch); }

// The result stays unmerged when no editor is open, m_bUseMask is off or there is no mask. A
// failed merge drops the whole result, so a half-merged picture is not shown.
std::unique_ptr<CDib> CPreviewModel::RenderMerged(const RenderFn& render, CDib& source, CDib* mask) {
  std::unique_ptr<CDib> result = render(source);
  if (!result || !result->Adr()) return nullptr;
  CMaskEdit* editor = OpenMaskEdit();
  if (editor && m_bUseMask && mask && !editor->ApplyMask(source, *result, mask)) return nullptr;
  return result;
}

std::unique_ptr<CDib> CPreviewModel::SplitRender(const RenderFn& render, CDib& source, CDib* mask) {
  std::unique_ptr<CDib> result = RenderMerged(render, source, mask);
  if (!result) return nullptr;
  // First unprocessed column: PreDiv 64 on a 400 pixel wide source gives 100, so columns 0 to 99
  // stay processed and the source is copied back from 100 on. The operation still runs on the full
  // width.
  const int a = std::max(m_nPreDiv, 1) * source.Width() / 256;
  rastel::PixelRows s, d;
  if (!rastel::GetRows(source, 24, s) || !rastel::GetRows(*result, 24, d)) return nullptr;
  CopyBlock(s, a, 0, d, a, 0, std::min(s.width, d.width) - a, std::min(s.height, d.height), 3);
  return result;
}

plat::Point CPreviewModel::FitPicture(int w, int h) const {
  return {std::max(0, (m_cw - w) / 2) + 2, std::max(0, (m_ch - h) / 2) + 2};
}

plat::Point CPreviewModel::DetailOrigin() const {
  const int dw = DocWidth(), dh = DocHeight();
  // On a side shorter than the control the origin is negative and the scroll offset is ignored:
  // 100 document pixels in a control of 300 give -100, which CropAt turns into a margin of 100.
  // Otherwise the offset is held at the last position that still fills the control.
  const int x = dw < m_cw ? -((m_cw - dw) / 2) : std::min(m_nScrollX, dw - m_cw);
  const int y = dh < m_ch ? -((m_ch - dh) / 2) : std::min(m_nScrollY, dh - m_ch);
  return {x, y};
}

bool CPreviewModel::Compose(const RenderFn& render, Picture& out) {
  if (!m_Scaled || !m_pDoc) return false;
  CMaskEdit* editor = OpenMaskEdit();
  std::unique_ptr<CDib> result;
  Picture pic;
  if (ShowsFitted()) {
    if (!(DocWidth() < m_cw && DocHeight() < m_ch)) {
      m_nScrollX = std::min(m_nScrollX, DocWidth() - m_cw);
      m_nScrollY = std::min(m_nScrollY, DocHeight() - m_ch);
    }
    result = m_nPreDiv >= 256 ? RenderMerged(render, *m_Scaled, m_ScaledMask.get())
                              : SplitRender(render, *m_Scaled, m_ScaledMask.get());
    if (!result) return false;
    // The operation may return a picture larger than its source, so the fit is checked again after
    // rendering.
    if (result->Width() > m_cw - 4 || result->Lines() > m_ch - 4) {
      result = HQScale(*result, m_cw - 4, m_ch - 4, 1);
      if (!result || !result->Adr()) return false;
    }
    const int w = result->Width(), h = result->Lines();
    pic.at = FitPicture(w, h);
    const int x0 = pic.at.x - 2, y0 = pic.at.y - 2;
    pic.frame = {x0, y0, std::min(m_cw, x0 + w + 2), std::min(m_ch, y0 + h + 2)};
    pic.clip = {0, 0, w, h};
  } else {
    m_nScrollX = std::min(m_nScrollX, DocWidth() - m_cw);
    m_nScrollY = std::min(m_nScrollY, DocHeight() - m_ch);
    const plat::Point origin = DetailOrigin();
    // Only the visible crop is processed, which keeps the cost tied to the control's size; the
    // operation sees the crop, margins included, as its whole image.
    std::unique_ptr<CDib> work = CropAt(*m_pDoc, origin, m_cw, m_ch, 24);
    if (!work) return false;
    std::unique_ptr<CDib> maskCrop;
    if (editor) {
      CMaskFigureList& list = editor->m_list;
      // The detail view cuts from the full-size mask, not from m_ScaledMask, and the mask may have
      // become stale since Attach.
      if (!list.m_bMaskValid || list.m_mask.Width() != DocWidth() || list.m_mask.Lines() != DocHeight()) {
        if (!list.Render()) return false;
        list.m_bMaskValid = 1;
      }
      maskCrop = CropAt(list.m_mask, origin, m_cw, m_ch, 8);
      if (!maskCrop) return false;
    }
    result = m_nPreDiv >= 256 ? RenderMerged(render, *work, maskCrop.get()) : SplitRender(render, *work, maskCrop.get());
    if (!result) return false;
    if (result->Width() > m_cw || result->Lines() > m_ch) {
      result = HQScale(*result, m_cw, m_ch, 1);
      if (!result || !result->Adr()) return false;
    }
    pic.at = {2, 2};
    pic.clip = {0, 0, std::min(result->Width(), m_cw - 4), std::min(result->Lines(), m_ch - 4)};
    pic.frame = {0, 0, m_cw, m_ch};
  }
  pic.image = std::move(result);
  // Handed over only here, after the last step that can fail, so out keeps its old content on an
  // error.
  out = std::move(pic);
  return true;
}

bool CPreviewModel::FeedHistogram(const RenderFn& render, IHistogramFeed* pane) {
  // A missing or hidden pane counts as success and leaves the first-histogram flag set for the
  // first real feed.
  if (!pane || !pane->Visible()) return true;
  if (!m_Scaled) return false;
  // Takes the whole scaled source without the split, so the histogram covers the fully processed
  // picture in detail mode too.
  std::unique_ptr<CDib> image = RenderMerged(render, *m_Scaled, m_ScaledMask.get());
  if (!image) return false;
  pane->SetImage(*image, m_bFirstHistogram);
  m_bFirstHistogram = false;
  return true;
}

void CPreviewModel::PreviewToImage(const plat::Point* in, plat::Point* out) const {
  if (!in || !out) return;
  if (ShowsFitted()) {
    const int sw = m_Scaled ? m_Scaled->Width() : 0, sh = m_Scaled ? m_Scaled->Lines() : 0;
    if (sw <= 0 || sh <= 0) {
      *out = {0, 0};
      return;
    }
    const plat::Point at = FitPicture(sw, sh);
    // With a 1000 pixel wide document scaled to 200 and at.x = 4, client x 104 gives (104 - 4) *
    // 1000 / 200 = 500. Points beside the picture are not clamped and can land outside the
    // document.
    out->x = (in->x - at.x) * DocWidth() / sw;
    out->y = (in->y - at.y) * DocHeight() / sh;
  } else {
    const plat::Point origin = DetailOrigin();
    out->x = in->x - 2 + origin.x;
    out->y = in->y - 2 + origin.y;
  }
}

void CPreviewModel::GetVisibleRect(plat::Rect* out) const {
  if (!out) return;
  *out = {m_nScrollX, m_nScrollY, m_nScrollX + std::min(m_cw, DocWidth()), m_nScrollY + std::min(m_ch, DocHeight())};
}

void CPreviewModel::LeftDown(plat::Point p) {
  m_bDragging = true;
  m_Last = p;
}

bool CPreviewModel::MouseMove(plat::Point p, bool ctrl) {
  if (!m_bDragging) return false;
  const int dx = p.x - m_Last.x, dy = p.y - m_Last.y;
  if (ctrl) {
    m_nCtrlX = std::clamp(m_nCtrlX + dx, -32, 32);
    m_nCtrlY = std::clamp(m_nCtrlY + dy, -32, 32);
  }
  // The offset runs against the mouse, so the picture follows it: 10 pixels to the right lower the
  // offset by 10.
  m_nScrollX = std::max(0, m_nScrollX - dx);
  if (m_nScrollX >= DocWidth() - m_cw) m_nScrollX = DocWidth() - m_cw;
  m_nScrollY = std::max(0, m_nScrollY - dy);
  if (m_nScrollY >= DocHeight() - m_ch) m_nScrollY = DocHeight() - m_ch;
  m_Last = p;
  return true;
}

bool CPreviewModel::RightClick(plat::Point p) {
  if (!m_bRightToggle) return false;
  m_bFitMode = !m_bFitMode;
  if (!m_bFitMode && m_Scaled) {
    const int sw = m_Scaled->Width(), sh = m_Scaled->Lines();
    // The mode is already switched, but the click was made on the fitted picture, so it is
    // converted with the fitted placement. If it hits document column 500 and iw is 200, the view
    // starts at column 400.
    const plat::Point at = FitPicture(sw, sh);
    const int px = (p.x - at.x) * DocWidth() / sw, py = (p.y - at.y) * DocHeight() / sh;
    const int iw = m_cw - 4, ih = m_ch - 4;
    m_nScrollX = std::max(0, px - iw / 2);
    if (m_nScrollX >= DocWidth() - iw) m_nScrollX = DocWidth() - iw;
    m_nScrollY = std::max(0, py - ih / 2);
    if (m_nScrollY >= DocHeight() - ih) m_nScrollY = DocHeight() - ih;
  }
  return true;
}

CPreviewRefresh::CPreviewRefresh(IClock* clock, int delayMs, std::function<void()> invalidate)
    : m_clock(clock), m_delay(delayMs), m_invalidate(std::move(invalidate)), m_pending(std::make_shared<unsigned>(0)) {}

// The zero and the end of the shared counter both disarm timers still waiting in the clock, which
// hold a plain pointer to m_invalidate.
CPreviewRefresh::~CPreviewRefresh() { *m_pending = 0; }

void CPreviewRefresh::Kill() { *m_pending = 0; }

void CPreviewRefresh::Refresh() {
  Kill();
  if (m_delay <= 0 || !m_clock) {
    if (m_invalidate) m_invalidate();
    return;
  }
  // Steps over 0 when the counter wraps, because 0 means that nothing is pending.
  const unsigned gen = ++m_generation == 0 ? ++m_generation : m_generation;
  *m_pending = gen;
  std::weak_ptr<unsigned> pending = m_pending;
  std::function<void()>* invalidate = &m_invalidate;
  m_clock->SingleShot(m_delay, [pending, gen, invalidate] {
    const std::shared_ptr<unsigned> p = pending.lock();
    // Timers are not cancelled, only outdated. With a delay of 200 ms and calls at 0 and 150, the
    // timer at 200 finds a newer generation and does nothing; the one at 350 repaints.
    if (!p || *p != gen) return;
    *p = 0;
    // The pending mark is cleared before the call, so a Refresh made inside the callback keeps its
    // own new timer.
    if (*invalidate) (*invalidate)();
  });
}
