#include "editor/view/ChildView.h"

#include <algorithm>
#include <cmath>

#include "editor/shell/KalveroStrings.h"

CChildView::CChildView(const CServices& services, CProgramSettings& settings)
    : services_(services), settings_(settings) {}

int CChildView::OpenImage(const char* path) {
  if (!path || !*path) return 0;
  if (HasImage() && m_Modified) {
    const int answer = plat::MessageBox(services_.prompter, KalveroStrings().Get(IDS_IMAGE_MODIFIED), "",
                                        plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
    if (answer == plat::IDCANCEL) return 0;
    if (answer == plat::IDYES && SaveImage(0) != plat::IDYES) return 0;
  }
  CDib loaded;
  if (!loaded.LoadFile(path)) return 0;
  if (loaded.Bits() != 24 && !loaded.Convert(24)) return 0;
  m_Undo.Clear();
  m_Dib.Exit();
  m_Dib.m_App1.clear();
  m_Dib.m_App13.clear();
  m_Dib.Copy(loaded);
  m_Dib.m_JpegSubsample = loaded.m_JpegSubsample;
  m_Path = path;
  m_Modified = false;
  m_Scroll = {0, 0};
  RefreshOrFit();
  return 1;
}

int CChildView::SaveImage(int askName) {
  if (!HasImage()) return plat::IDNO;
  std::string target = m_Path;
  if (askName || target.empty()) {
    if (!services_.files) return plat::IDCANCEL;
    plat::FileRequest req;
    req.title = "Save as";
    req.fileName = m_Path;
    req.save = true;
    std::vector<std::string> chosen;
    if (!services_.files->ChooseFiles(req, &chosen) || chosen.empty()) return plat::IDCANCEL;
    target = chosen.front();
  }
  m_Dib.m_JpegSubsample = settings_.JPEGColorSubSample ? 1 : 0;
  if (!m_Dib.SaveFile(target.c_str(), 0, settings_.JPEGQual)) return plat::IDNO;
  m_Path = target;
  m_Modified = false;
  return plat::IDYES;
}

double CChildView::FitFactor() const {
  if (!HasImage() || m_Client.cx <= 0 || m_Client.cy <= 0) return 0.0;
  return std::min(double(m_Client.cx) / m_Dib.Width(), double(m_Client.cy) / m_Dib.Lines());
}

plat::Point CChildView::CentringOffset() const {
  const int w = int(m_Dib.Width() * m_Zoom);
  const int h = int(m_Dib.Lines() * m_Zoom);
  return {w < m_Client.cx ? (m_Client.cx - w) / 2 : 0, h < m_Client.cy ? (m_Client.cy - h) / 2 : 0};
}

void CChildView::SetClientSize(int width, int height) {
  m_Client = {std::max(0, width), std::max(0, height)};
  ClampScroll();
}

void CChildView::ClampScroll() {
  const int maxX = std::max(0, int(m_Dib.Width() * m_Zoom) - m_Client.cx);
  const int maxY = std::max(0, int(m_Dib.Lines() * m_Zoom) - m_Client.cy);
  m_Scroll.x = std::clamp(m_Scroll.x, 0, maxX);
  m_Scroll.y = std::clamp(m_Scroll.y, 0, maxY);
}

void CChildView::RefreshOrFit() {
  if (settings_.FitScreen && HasImage()) {
    const double fit = FitFactor();
    if (fit > 0) m_Zoom = fit;
  }
  ClampScroll();
}

void CChildView::SetZoom(double zoom) {
  const double fit = FitFactor();
  const double lo = fit > 0 ? std::min(fit, 1.0) : 1.0;
  zoom = std::clamp(zoom, lo, 10.0);
  const plat::Point c0 = CentringOffset();
  const double px = (m_Scroll.x + m_Mouse.x - c0.x) / m_Zoom;
  const double py = (m_Scroll.y + m_Mouse.y - c0.y) / m_Zoom;
  m_Zoom = zoom;
  const plat::Point c1 = CentringOffset();
  m_Scroll = {int(std::lround(px * zoom - m_Mouse.x + c1.x)), int(std::lround(py * zoom - m_Mouse.y + c1.y))};
  ClampScroll();
}

void CChildView::ScreenToImage(plat::Point& point) const {
  const plat::Point c = CentringOffset();
  point.x = int(std::lround((m_Scroll.x + point.x - c.x) / m_Zoom));
  point.y = int(std::lround((m_Scroll.y + point.y - c.y) / m_Zoom));
}

void CChildView::OnResetView() {
  if (plat::MessageBox(services_.prompter, KalveroStrings().Get(IDS_RESET_VIEW), "", plat::MB_YESNO) == plat::IDYES &&
      services_.settings)
    services_.settings->WriteInt(CProgramSettings::kSection, "ResetMenu", 1);
}
