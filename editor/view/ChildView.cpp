#include "editor/view/ChildView.h"

#include <memory>

#include "editor/shell/KalveroStrings.h"

CChildView::CChildView(const CServices& services, CProgramSettings& settings)
    : CImageDocument(settings.ImageUndo), services_(services), settings_(settings) {}

int CChildView::OpenImage(const char* path) {
  if (!path || !*path) return 0;
  if (HasImage() && m_bModified) {
    const int answer = plat::MessageBox(services_.prompter, KalveroStrings().Get(IDS_IMAGE_MODIFIED), "",
                                        plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
    if (answer == plat::IDCANCEL) return 0;
    if (answer == plat::IDYES && SaveImage(0) != plat::IDYES) return 0;
  }
  auto loaded = std::make_unique<CDib>();
  if (!loaded->LoadFile(path)) return 0;
  if (loaded->Bits() != 24 && !loaded->Convert(24)) return 0;
  const int subsample = loaded->m_JpegSubsample;
  // The new image brings its own EXIF and IPTC blocks; the old ones go.
  if (!m_Image.Replace(loaded.get())) return 0;
  loaded.release();
  m_Image.m_JpegSubsample = subsample;
  m_Iptc = m_Image.m_App13;
  m_Undo.Clear();
  m_szPath = path;
  m_bModified = false;
  m_Geom.m_nScrollX = m_Geom.m_nScrollY = 0;
  RefreshOrFit();
  return 1;
}

void CChildView::Relayout() {
  m_Geom.SetImageSize(m_Image.Width(), m_Image.Lines());
  m_Geom.Layout();
}

ViewGeometry CChildView::Synced() const {
  ViewGeometry g = m_Geom;
  if (g.ImageWidth() != m_Image.Width() || g.ImageHeight() != m_Image.Lines()) {
    g.SetImageSize(m_Image.Width(), m_Image.Lines());
    g.Layout();
  }
  return g;
}

void CChildView::SetClientSize(int width, int height) {
  // Without scroll bars of its own the window is the client.
  m_Geom.SetClientSize(width, height);
  m_Geom.SetWindowSize(width, height);
  Relayout();
}

void CChildView::SetScrollPos(plat::Point pos) {
  m_Geom.m_nScrollX = pos.x;
  m_Geom.m_nScrollY = pos.y;
}

void CChildView::FitZoom() {
  m_Geom.SetImageSize(m_Image.Width(), m_Image.Lines());
  m_Geom.FitZoom();
}

void CChildView::RefreshOrFit() {
  if (settings_.FitScreen && HasImage())
    FitZoom();
  else
    Relayout();
}

void CChildView::SetZoom(double zoom) {
  m_Geom.SetImageSize(m_Image.Width(), m_Image.Lines());
  const plat::Rect c = m_Geom.GetClientRectNoScroll();
  const bool inside = m_Mouse.x >= 0 && m_Mouse.y >= 0 && m_Mouse.x < c.right && m_Mouse.y < c.bottom;
  m_Geom.SetZoom(zoom, m_Mouse, inside);
}

int CChildView::Undo() {
  if (!CImageDocument::Undo()) return 0;
  RefreshOrFit();
  return 1;
}

int CChildView::Redo() {
  if (!CImageDocument::Redo()) return 0;
  RefreshOrFit();
  return 1;
}

void CChildView::OnResetView() {
  if (plat::MessageBox(services_.prompter, KalveroStrings().Get(IDS_RESET_VIEW), "", plat::MB_YESNO) == plat::IDYES &&
      services_.settings)
    services_.settings->WriteInt(CProgramSettings::kSection, "ResetMenu", 1);
}
