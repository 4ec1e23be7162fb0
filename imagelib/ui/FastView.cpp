#include "imagelib/ui/FastView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imagelib/core/BitmapFileHeader.h"
#include "imagelib/core/BitmapInfo.h"
#include "imagelib/ui/FastViewAbort.h"
#include "imagelib/ui/MeasTime.h"
#include "platform/File.h"

namespace {

constexpr int kBand = 32;

int RoundPos(double v) { return int(v + 0.5); }

}  // namespace

CFastView::CFastView() = default;

CFastView::~CFastView() = default;

void CFastView::SymScale(int w, int h, int W, int H) {
  m_Scale = std::min(double(W) / w, double(H) / h);
  const int fw = RoundPos(w * m_Scale), fh = RoundPos(h * m_Scale);
  m_Dest.left = (W - fw) / 2;
  m_Dest.top = (H - fh) / 2;
  m_Dest.right = m_Dest.left + fw;
  m_Dest.bottom = m_Dest.top + fh;
}

int CFastView::Prepare(int w, int h, bool topDown) {
  const int W = m_Rect.right - m_Rect.left, H = m_Rect.bottom - m_Rect.top;
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return 0;
  m_SrcW = w;
  m_SrcH = h;
  SymScale(w, h, W, H);
  CDib none;  // detaches both surfaces from the images about to be replaced
  m_WorkPaint.Init(none);
  m_FitPaint.Init(none);
  // A work image of the same shape is reused: every row is written again.
  const bool same = m_Work.Adr() && m_Work.Width() == w && m_Work.Height() == (topDown ? -h : h) && m_Work.Bits() == 24;
  if ((!same && !m_Work.Create(w, topDown ? -h : h, 24)) || !m_WorkPaint.Init(m_Work)) return 0;
  if (m_Scale < 1.0) {
    m_Mode = -1;
  } else if (m_Scale > 1.0 && m_ScaleUp) {
    m_Mode = 1;
  } else {
    m_Mode = 0;
    m_Dest.left = (W - w) / 2;
    m_Dest.top = (H - h) / 2;
    m_Dest.right = m_Dest.left + w;
    m_Dest.bottom = m_Dest.top + h;
  }
  m_DstW = m_Dest.right - m_Dest.left;
  m_DstH = m_Dest.bottom - m_Dest.top;
  if (m_DstW <= 0 || m_DstH <= 0) return 0;
  if (!m_Fitted.Create(m_DstW, m_DstH, 24) || !m_FitPaint.Init(m_Fitted)) return 0;
  m_Cursor = 0;
  m_CurRow = 0;
  m_RowsIn = 0;
  if (m_Mode < 0) return PrepareShrinking();
  if (m_Mode > 0) return PrepareBlowup();
  return 1;
}

int CFastView::PrepareShrinking() {
  const int n = std::max(m_SrcW, m_SrcH);
  m_List1.clear();
  m_List2.clear();
  m_List3.clear();
  m_ColEntries = 0;
  double g = 0.0;
  auto add = [&](int f, int t, double weight) {
    m_List1.push_back(f);
    m_List2.push_back(t);
    m_List3.push_back(int32_t(weight * 4096));
    if (f < m_SrcW) ++m_ColEntries;
  };
  for (int f = 0; f < n; ++f, g += m_Scale) {
    const double l = g + m_Scale;
    const double fg = std::floor(g), fl = std::floor(l);
    if (fl == fg) {
      add(f, int(fg), m_Scale);
    } else {
      add(f, int(fg), 1.0 - (g - fg));
      add(f, int(fl), l - fl);
    }
  }
  m_Entries = int(m_List1.size());
  m_List1.push_back(0);  // closing entry
  m_List2.push_back(0);
  m_List3.push_back(0);
  m_RowStride = size_t(m_DstW + 1) * 3;
  m_Sums.assign(m_RowStride, 0);
  // The column entries as byte offsets, for the horizontal pass.
  m_Columns.clear();
  for (int i = 0; i < m_Entries; ++i) {
    if (m_List1[size_t(i)] >= m_SrcW || m_List2[size_t(i)] > m_DstW) continue;
    m_Columns.push_back({uint32_t(m_List1[size_t(i)]) * 3, uint32_t(m_List2[size_t(i)]) * 3,
                         uint32_t(m_List3[size_t(i)])});
  }
  return 1;
}

int CFastView::PrepareBlowup() {
  const int n = std::max(m_DstW, m_DstH);
  const double step = double(m_SrcW) / m_DstW;
  m_List1.assign(size_t(n), 0);
  m_List2.assign(size_t(n), 0);
  m_List3.assign(size_t(n), 0);
  m_Side.assign(size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    const double g = (i + 0.5) * step;
    const double h = std::floor(g);
    const double d = std::fabs((g - h) - 0.5);
    m_List1[size_t(i)] = int32_t(d * 4096);
    m_List2[size_t(i)] = int32_t((1.0 - d) * 4096);
    m_List3[size_t(i)] = int32_t(h);
    m_Side[size_t(i)] = (g - h >= 0.5) ? 1 : 0;
  }
  return 1;
}

void CFastView::StoreRow(int y, const uint32_t* sums) {
  unsigned char* out = FittedRow(y);
  for (int x = 0; x < m_DstW * 3; ++x) out[x] = uint8_t(sums[x] >> 24);
  PaintRows(y, 1);
}

void CFastView::PaintRows(int y, int n) {
  if (m_pDC && n > 0)
    m_Fitted.BitBlt(m_pDC, m_Dest.left, m_Dest.top + y, m_DstW, n, 0, y, plat::kSrcCopy);
}

void CFastView::FinishShrinkRow() {
  if (m_CurRow < m_DstH) StoreRow(m_CurRow, m_Sums.data());
}

void CFastView::ShowShrinkLine(int entry) {
  const int target = m_List2[size_t(entry)];
  if (target != m_CurRow) {
    FinishShrinkRow();
    m_CurRow = target;
    std::fill(m_Sums.begin(), m_Sums.end(), 0u);
    if (m_CurRow % kBand == 0) CheckAbort();
  }
  // The source row shrunk horizontally once (ShrinkBand) times the row
  // weight gives exactly the sum of the per-pixel weight products.
  const uint32_t w = uint32_t(m_List3[size_t(entry)]);
  const uint32_t* r = m_RowSums;
  uint32_t* s = m_Sums.data();
  const int n = (m_DstW + 1) * 3;
  for (int i = 0; i < n; ++i) s[i] += r[i] * w;
}

void CFastView::ShowBlowLine(int y) {
  const int lastX = m_SrcW - 1, lastY = m_SrcH - 1;
  auto clampIdx = [](int v, int last) { return v < 0 ? 0 : (v > last ? last : v); };
  const size_t yi = size_t(y);
  const int ny = clampIdx(m_List3[yi], lastY);
  const int by = clampIdx(m_List3[yi] + (m_Side[yi] ? 1 : -1), lastY);
  const uint32_t wny = uint32_t(m_List2[yi]), wby = uint32_t(m_List1[yi]);
  const unsigned char* rn = WorkRow(ny);
  const unsigned char* rb = WorkRow(by);
  unsigned char* out = FittedRow(y);
  for (int x = 0; x < m_DstW; ++x) {
    const size_t xi = size_t(x);
    const int nx = clampIdx(m_List3[xi], lastX);
    const int bx = clampIdx(m_List3[xi] + (m_Side[xi] ? 1 : -1), lastX);
    const uint32_t wnx = uint32_t(m_List2[xi]), wbx = uint32_t(m_List1[xi]);
    const uint32_t w00 = wnx * wny, w10 = wbx * wny, w01 = wnx * wby, w11 = wbx * wby;
    for (int c = 0; c < 3; ++c) {
      const uint32_t v = rn[nx * 3 + c] * w00 + rn[bx * 3 + c] * w10 + rb[nx * 3 + c] * w01 +
                         rb[bx * 3 + c] * w11;
      out[x * 3 + c] = uint8_t(v >> 24);
    }
  }
  PaintRows(y, 1);
  ++m_CurRow;
  if (m_CurRow % kBand == 0) CheckAbort();
}

void CFastView::ShrinkColumns(const unsigned char* src, uint32_t* r) const {
  std::fill(r, r + m_RowStride, 0u);
  for (const ColumnEntry& e : m_Columns) {
    const unsigned char* p = src + e.src;
    uint32_t* s = r + e.dst;
    s[0] += p[0] * e.weight;
    s[1] += p[1] * e.weight;
    s[2] += p[2] * e.weight;
  }
}

void CFastView::ShrinkBand(int first, int last, uint32_t* out) const {
  for (int y = first; y < last; ++y) ShrinkColumns(WorkRow(y), out + size_t(y - first) * m_RowStride);
}

void CFastView::RowsArrived(int first, int last) {
  if (m_Mode < 0 && last > first) {
    m_BandSums.resize(size_t(last - first) * m_RowStride);
    ShrinkBand(first, last, m_BandSums.data());
  }
  ApplyRows(first, last, m_BandSums.data());
}

void CFastView::ApplyRows(int first, int last, const uint32_t* band) {
  for (int y = first; y < last && !m_Aborted; ++y) {
    m_RowsIn = y + 1;
    if (m_Mode < 0) {
      m_RowSums = band + size_t(y - first) * m_RowStride;
      while (m_Cursor < m_Entries && m_List1[size_t(m_Cursor)] == y && !m_Aborted)
        ShowShrinkLine(m_Cursor++);
    } else if (m_Mode > 0) {
      while (m_CurRow < m_DstH && m_List3[size_t(m_CurRow)] < m_RowsIn - 1 && !m_Aborted)
        ShowBlowLine(m_CurRow);
    } else {
      std::memcpy(FittedRow(y), WorkRow(y), size_t(m_DstW) * 3);
    }
  }
}

int CFastView::Finish() {
  if (m_Aborted) return 0;
  if (m_Mode < 0) {
    FinishShrinkRow();
  } else if (m_Mode > 0) {
    while (m_CurRow < m_DstH && !m_Aborted) ShowBlowLine(m_CurRow);
  }
  if (m_Aborted) return 0;
  m_FullLoaded = 1;
  return 1;
}

int CFastView::ShowWhole() {
  RowsArrived(0, m_SrcH);
  if (m_Mode == 0) PaintRows(0, m_DstH);
  return Finish();
}

void CFastView::CheckAbort() {
  if ((m_Cancel && m_Cancel->load(std::memory_order_relaxed)) || (m_Watch && m_Watch->Pump())) m_Aborted = true;
}

int CFastView::Begin(plat::HWnd wnd, plat::DrawContext* dc, const plat::Rect& rect) {
  if (CFastViewAbort::Pumping()) return 0;  // no view inside another
  m_FullLoaded = 0;
  m_Aborted = false;
  m_hWnd = wnd;
  m_pDC = dc;
  m_Rect = rect;
  m_Denominator = 1;
  m_Watch.reset();
  if (wnd || dc) m_Watch = std::make_unique<CFastViewAbort>(wnd);
  return 1;
}

void CFastView::End() {
  if (m_Watch) m_Watch->Deliver();
  m_Watch.reset();
}

int CFastView::View(plat::HWnd wnd, plat::DrawContext* dc, const plat::Rect& rect, const char* path) {
  if (!path || !Begin(wnd, dc, rect)) return 0;
  CMeasTime clock;
  clock.Start();
  int result = 0;
  switch (CDib::IdentifyExtension(path)) {
    case FT_BMP: result = LoadBMP(path); break;
    case FT_JPEG: result = LoadJpeg(path); break;
    case FT_PNG: result = LoadPNG(path); break;
    case FT_TIFF: result = LoadTIF(path); break;
    case FT_JP2: result = LoadJpeg2K(path); break;
    default: break;
  }
  End();
  clock.Stop();
  m_Time = clock.Elapsed();
  return result;
}

int CFastView::View(plat::HWnd wnd, plat::DrawContext* dc, const plat::Rect& rect, const CDib& dib) {
  if (!dib.Adr() || !Begin(wnd, dc, rect)) return 0;
  CDib copy(dib);
  const int result = ShowImage(copy);
  End();
  return result;
}

int CFastView::ShowImage(CDib& image) {
  if (!image.Adr() || (image.Bits() != 24 && !image.Convert(24))) return 0;
  CPaint24 src;
  if (!src.Init(image) || !Prepare(image.Width(), image.Lines())) return 0;
  for (int y = 0; y < m_SrcH; ++y)
    std::memcpy(WorkRow(y), src.bits + src.rowOffset[y], size_t(m_SrcW) * 3);
  return ShowWhole();
}

int CFastView::LoadBMP(const char* path) {
  plat::File file;
  if (!file.OpenRead(path)) return 0;
  CBitmapFileHeader header;
  CBitmapInfo info;
  if (!header.LoadFile(&file) || !info.LoadFile(&file)) return 0;
  if (info.Bits() != 24 || info.Compression() != 0) return 0;
  const int64_t start = 14 + int64_t(info.BlockSize());  // file header + info block
  if (header.Offset() < start || !file.Seek(header.Offset())) return 0;
  if (!Prepare(info.Width(), info.Lines(), info.Height() < 0)) return 0;
  const size_t bytes = size_t(m_Work.BPL()) * size_t(m_Work.Lines());
  if (!file.ReadExact(m_Work.Adr(), bytes)) return 0;
  return ShowWhole();
}
