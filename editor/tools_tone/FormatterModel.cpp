#include "editor/tools_tone/FormatterModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "editor/shell/CalcFitRect.h"
#include "editor/browse/ImageCompose.h"
#include "editor/browse/Formatter.h"
#include "editor/view/ImageDocument.h"

namespace {
const ToolSlot<FormatterValues> kFormatterSlots[] = {
    {{"fitin", "FMTBorder", 0, 1, 1, "", KeepRule::Always}, &FormatterValues::fitIn},
    {{"border", "FMTTol", 0, 1, 1, "", KeepRule::Always}, &FormatterValues::cutBorder},
    {{"filter", "FMTFilter", 0, 9, 0, "", KeepRule::Always}, &FormatterValues::filter},
};

// The command needs the dialog's sizes; the engine alone has none.
std::unique_ptr<CDib> NoEngine(CDib24Work&, CDib&, const FormatterValues&) { return nullptr; }

std::string Fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

int W(const plat::Rect& r) { return r.right - r.left; }
int H(const plat::Rect& r) { return r.bottom - r.top; }
void Move(plat::Rect& r, int dx, int dy) { r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
}  // namespace

const CToolDecl<FormatterValues> kFormatter(CToolInfo("OutputFormat", 33267, false, 594, ToolInstall::TakeOver,
                                                      ToolEnd::RefreshOrFit, false, -1, ""),
                                            kFormatterSlots, &NoEngine);

void CFormatterModel::Load(const CToolSettings& s, const CDib* image) {
  widthText = s.ReadString("FMTWidth", "", KeepRule::Always);
  heightText = s.ReadString("FMTHeight", "", KeepRule::Always);
  dpiText = s.ReadString("FMTDPI", "", KeepRule::Always);
  values = kFormatter.Load(s);
  int wmm = 0, hmm = 0;
  if (image && image->m_DpiX > 0 && image->GetSizeMM(wmm, hmm)) {
    widthText = Fmt("%.1f", wmm * 0.1);
    heightText = Fmt("%.1f", hmm * 0.1);
  }
  m_dWidthCm = std::atof(widthText.c_str());
  m_dHeightCm = std::atof(heightText.c_str());
  m_dDpi = std::atof(dpiText.c_str());
}

bool CFormatterModel::Save(CToolSettings& s) const {
  bool ok = kFormatter.Save(values, s);
  if (Valid()) {
    ok = s.WriteString("FMTWidth", widthText, KeepRule::Always) && ok;
    ok = s.WriteString("FMTHeight", heightText, KeepRule::Always) && ok;
    ok = s.WriteString("FMTDPI", dpiText, KeepRule::Always) && ok;
  }
  return ok;
}

void CFormatterModel::OnWidthTyped(const std::string& text) {
  widthText = text;
  if (!text.empty()) m_dWidthCm = std::atof(text.c_str());
}

void CFormatterModel::OnHeightTyped(const std::string& text) {
  heightText = text;
  if (!text.empty()) m_dHeightCm = std::atof(text.c_str());
}

void CFormatterModel::OnDpiText(const std::string& text) {
  dpiText = text;
  m_dDpi = std::atof(text.c_str());
}

void CFormatterModel::DefaultSize(double w, double h) {
  if (!widthText.empty() || !heightText.empty()) return;
  m_dWidthCm = w;
  m_dHeightCm = h;
  widthText = Fmt("%.2f", w);
  heightText = Fmt("%.2f", h);
}

void CFormatterModel::PickFormat(double w, double h, int dpi, bool portrait) {
  m_dWidthCm = portrait ? h : w;
  m_dHeightCm = portrait ? w : h;
  m_dDpi = dpi;
}

void CFormatterModel::Recompute(int bits, int iw, int ih, int cw, int ch) {
  if (bits & UpdWidth) widthText = Fmt("%.2f", m_dWidthCm);
  if (bits & UpdHeight) heightText = Fmt("%.2f", m_dHeightCm);
  if (bits & UpdDpi) dpiText = std::to_string(int(std::lround(m_dDpi)));
  if (iw <= 0 || ih <= 0 || cw <= 0 || ch <= 0 || !Valid()) return;
  CalcFitRect(iw, ih, cw, ch, &m_rcImage);
  plat::Rect p, q;
  GetPixelRect(m_dWidthCm, m_dHeightCm, int(std::lround(m_dDpi)), &p, values.cutBorder);
  GetPixelRect(m_dWidthCm, m_dHeightCm, int(std::lround(m_dDpi)), &q, 0);
  if (W(p) <= 0 || H(p) <= 0 || W(m_rcImage) <= 0 || H(m_rcImage) <= 0) return;
  CalcFitRect(W(p), H(p), W(m_rcImage), H(m_rcImage), &m_rcFrame);
  const int iw2 = W(m_rcFrame) * W(q) / W(p), ih2 = H(m_rcFrame) * H(q) / H(p);
  m_rcInner = {m_rcFrame.left, m_rcFrame.top, m_rcFrame.left + iw2, m_rcFrame.top + ih2};
  Move(m_rcInner, (W(m_rcFrame) - iw2) / 2, (H(m_rcFrame) - ih2) / 2);
}

void CFormatterModel::ButtonDown(int x, int y) {
  if (values.fitIn) return;
  if (x >= m_rcImage.left && x < m_rcImage.right && y >= m_rcImage.top && y < m_rcImage.bottom) {
    m_bDragging = true;
    m_ptDrag = {x, y};
  }
}

bool CFormatterModel::MouseMove(int x, int y) {
  if (!m_bDragging || values.fitIn) return false;
  plat::Rect f = m_rcFrame;
  Move(f, x - m_ptDrag.x, y - m_ptDrag.y);
  m_ptDrag = {x, y};
  // The frame is relative to the image's rectangle: keep it in (0, 0, w, h).
  Move(f, std::max(0, -f.left), std::max(0, -f.top));
  if (f.right > W(m_rcImage)) Move(f, W(m_rcImage) - f.right, 0);
  if (f.bottom > H(m_rcImage)) Move(f, 0, H(m_rcImage) - f.bottom);
  const int dx = f.left - m_rcFrame.left, dy = f.top - m_rcFrame.top;
  if (dx == 0 && dy == 0) return false;
  Move(m_rcFrame, dx, dy);
  Move(m_rcInner, dx, dy);
  return true;
}

plat::Point CFormatterModel::CropOffset(int iw, int ih) const {
  const int w = W(m_rcImage), h = H(m_rcImage);
  return {w > 0 ? int(int64_t(iw) * m_rcFrame.left / w) : 0, h > 0 ? int(int64_t(ih) * m_rcFrame.top / h) : 0};
}

int DoOutputFormat(CImageDocument& doc, const std::function<bool(CFormatterModel&)>& dialog,
                   const std::function<void()>& refreshOrFit) {
  if (!doc.HasImage()) return 0;
  CFormatterModel m;
  if (!dialog || !dialog(m) || !m.Valid()) return 0;
  const plat::Point off = m.CropOffset(doc.m_Image.Width(), doc.m_Image.Lines());
  std::unique_ptr<CDib> r = MakeOutputFormat(doc.m_Image, m.m_dWidthCm, m.m_dHeightCm, m.m_dDpi, m.values.fitIn,
                                             m.values.cutBorder, m.values.filter, off.x, off.y);
  int ok = 0;
  if (r && r->Adr()) {
    doc.SaveUndo(594);
    if (doc.m_Image.Replace(r.get())) {
      r.release();
      ok = 1;
    }
  }
  if (refreshOrFit) refreshOrFit();
  return ok;
}
