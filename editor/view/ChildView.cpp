/*
 * Carries the current image through its life in the view: opening, importing, scanning, saving
 * under a new path, clearing, and undo. New pictures are prepared aside and enter through
 * TakeImage, which swaps the pixels and empties the metadata; the caller then sets path, modified
 * flag and undo to suit its case. RefreshOrFit follows once that state is complete, because it
 * lays out the geometry and notifies the widget. Changes of name alone skip the layout and only
 * notify.
 */
#include "editor/view/ChildView.h"

#include <filesystem>
#include <memory>

#include "editor/browse/DevILImport.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/FileSelector.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/view/FileFailure.h"
#include "editor/view/Iptc.h"
#include "editor/view/LabelPlace.h"
#include "editor/view/NewImageNames.h"

// The settings are held by reference and must outlive the view.
CChildView::CChildView(const CServices& services, CProgramSettings& settings)
    : CImageDocument(settings.ImageUndo), services_(services), settings_(settings) {}

namespace {

// 24 bits with the metadata kept: a depth change alone would drop the EXIF,
// IPTC and resolution of grey, palette and 32-bit files.
bool To24Bits(CDib& image) {
  if (image.Bits() == 24) return true;
  CDib meta;
  meta.CopyMeta(image);
  if (!image.Convert(24)) return false;
  image.CopyMeta(meta);
  return true;
}

const char kDevILFormats[] = ".cut|.dcx|.dds|.ico|.lbm|.lif|.mdl|.pcd|.pcx|.pic|.pnm|.psd|.psp|.raw|.sgi|.tga|.wal|.act|.pal";

// Links and ".." are resolved even when the file doesn't exist yet; on an error the path is used
// as given.
std::string ParentFolder(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
  return (ec ? std::filesystem::path(path) : p).parent_path().string();
}

// Trailing slashes go so that "/a/b/" equals the "/a/b" ParentFolder gives for "/a/b/c.jpg"; a
// lone "/" stays.
std::string Canonical(const std::string& folder) {
  std::error_code ec;
  std::string c = std::filesystem::weakly_canonical(std::filesystem::path(folder), ec).string();
  if (ec) c = folder;
  while (c.size() > 1 && c.back() == '/') c.pop_back();
  return c;
}

}  // namespace

bool CChildView::AskSaveModified() {
  if (!HasImage() || !m_bModified) return true;
  const int answer = plat::MessageBox(services_.prompter, KalveroStrings().Get(IDS_IMAGE_MODIFIED), "",
                                      plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
  if (answer == plat::IDCANCEL) return false;
  // SaveImage returns IDYES (6) only for a written file, so a declined, failed or cancelled save
  // also stops the caller.
  return answer != plat::IDYES || SaveImage(0) == plat::IDYES;
}

// Everything that can fail comes before the metadata is emptied, so a false return leaves the
// current picture whole. Callers that want EXIF, IPTC or ICC data must fill them afterwards.
bool CChildView::TakeImage(std::unique_ptr<CDib> image) {
  if (!image || !image->Adr() || !To24Bits(*image)) return false;
  // Read before Replace and set again after it, so the new picture's value is the one that stays.
  const int subsample = image->m_JpegSubsample;
  if (!m_Image.Replace(image.get())) return false;
  // Let go only after Replace succeeded; on failure the unique_ptr still frees the image.
  image.release();
  m_Image.m_JpegSubsample = subsample;
  m_Exif.Cleanup();
  m_Iptc.clear();
  m_Icc.clear();
  return true;
}

int CChildView::OpenImage(const char* path, const std::string& shownAs) {
  if (!path || !*path) return 0;
  const std::string named = shownAs.empty() ? std::string(path) : shownAs;
  if (!AskSaveModified()) return 0;
  // Loaded aside first: a file that can't be read leaves everything as it
  // was, and the message says which file failed and why.
  auto loaded = std::make_unique<CDib>();
  if (!loaded->LoadFile(path) || !To24Bits(*loaded)) {
    plat::MessageBox(services_.prompter, OpenFailureText(path, shownAs), "", plat::MB_OK | plat::MB_ICONERROR);
    return 0;
  }
  // Read now, because the move below empties loaded.
  const bool damaged = loaded->m_Damaged != 0;
  if (!TakeImage(std::move(loaded))) return 0;
  m_Undo.Clear();
  ResetLabelingPlacement();
  m_szPath = path;
  m_StandInPath.clear();
  m_bModified = false;
  // The type comes from Identify, not from this code looking at the extension. A failed EXIF read
  // only costs the EXIF: the picture stays open.
  if (CDib::Identify(path) == FT_JPEG) {
    if (!m_Image.m_App1.empty()) {
      m_Exif.Read(m_Image.m_App1);
      if (!m_Exif.HasExif()) {
        m_Exif.Cleanup();
        plat::MessageBox(services_.prompter, KalveroStrings().Get(IDS_EXIF_READ_ERROR), "", plat::MB_OK);
      }
    }
    CopyIptcFromImage(m_Iptc, m_Image);
    m_Icc = m_Image.m_Icc;
  } else if (settings_.ExifFromJPG) {
    const std::string jpg = std::filesystem::path(path).replace_extension(".jpg").string();
    std::error_code ec;
    // jpg equals path when a file named ".jpg" was not identified as a JPEG; it is then not read
    // as its own companion. Cleanup drops whatever a failed read left behind.
    if (jpg != path && std::filesystem::is_regular_file(jpg, ec) && (!m_Exif.Read(jpg.c_str()) || !m_Exif.HasExif()))
      m_Exif.Cleanup();
  }
  m_Geom.m_nScrollX = m_Geom.m_nScrollY = 0;
  // This switches the setting itself, so fitting stays on for later pictures too.
  if (settings_.LoadFS) settings_.FitScreen = 1;
  RefreshOrFit();
  // A picture that decoded only in part is shown with a warning.
  SetStatusLine(damaged ? DamagedPictureText(named) : std::string());
  return 1;
}

int CChildView::InstallNewImage(std::unique_ptr<CDib> image, const std::string& path) {
  // Checked and converted before the save question, so an unusable image fails without asking the
  // user anything.
  if (!image || !image->Adr() || !To24Bits(*image)) return 0;
  if (!AskSaveModified()) return 0;
  if (!TakeImage(std::move(image))) return 0;
  m_Undo.Clear();
  ResetLabelingPlacement();
  m_szPath = path;
  m_bModified = true;
  m_Geom.m_nScrollX = m_Geom.m_nScrollY = 0;
  RefreshOrFit();
  SetStatusLine(std::string());
  return 1;
}

int CChildView::ImportFromFile() {
  CFileSelector selector(services_.files);
  selector.m_Title = KalveroStrings().Get(IDS_IMPORT_FROM_FILE);
  selector.m_RecentKey = "RecentImportDirs";
  selector.SetFilter(kDevILFormats);
  if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return 0;
  CDevILImport devil;
  const std::string& path = selector.m_Result.front();
  std::unique_ptr<CDib> imported = devil.LoadFile(path.c_str());
  if (!imported || !imported->Adr() || !To24Bits(*imported)) {
    plat::MessageBox(services_.prompter, ImportFailureText(path), "", plat::MB_OK | plat::MB_ICONERROR);
    return 0;
  }
  // The undo step needs the old image, so it is taken before TakeImage, but after the import is
  // known to be good: a failed import adds no step. No save question is asked.
  if (HasImage()) SaveUndo(IDS_IMPORT_FROM_FILE);
  if (!TakeImage(std::move(imported))) return 0;
  m_bModified = true;
  m_szPath = NextNewImagePath(CurrentFolder());
  RefreshOrFit();
  return 1;
}

// Asks nothing itself; the save question belongs to PrepareScan, before the scan.
int CChildView::InstallScan(std::unique_ptr<CDib> image) {
  if (!TakeImage(std::move(image))) return 0;
  m_bModified = true;
  m_szPath = NextScanImagePath(CurrentFolder());
  m_Geom.m_nScrollX = m_Geom.m_nScrollY = 0;
  RefreshOrFit();
  return 1;
}

int CChildView::ClearScreen() {
  if (!AskSaveModified()) return plat::IDCANCEL;
  m_Undo.Clear();
  m_Image.Exit();
  m_Exif.Cleanup();
  m_Iptc.clear();
  m_Icc.clear();
  m_szPath.clear();
  m_bModified = false;
  RefreshOrFit();
  return 0;
}

int CChildView::ReloadImage() {
  if (!HasImage() || m_szPath.empty()) return 0;
  const bool modified = m_bModified;
  // With the flag down AskSaveModified returns true at once, so OpenImage asks nothing. A failed
  // open puts the old flag back.
  m_bModified = false;
  // A copy, since OpenImage assigns m_szPath while it still uses its argument.
  const std::string path = m_szPath;
  if (OpenImage(path.c_str())) return 1;
  m_bModified = modified;
  return 0;
}

void CChildView::TakeNewPath(const std::string& path) {
  m_szPath = path;
  m_StandInPath.clear();
  Changed(false);
}

void CChildView::TakeStandInPath(const std::string& path, uint64_t size) {
  m_szPath = path;
  m_StandInPath = path;
  m_StandInSize = size;
  Changed(false);
}

bool CChildView::StandInSize(uint64_t& size) const {
  if (m_StandInPath.empty() || m_StandInPath != m_szPath) return false;
  size = m_StandInSize;
  return true;
}

// A null or empty path changes no name and only notifies.
void CChildView::SetSavedPath(const char* path) {
  if (path && *path) {
    m_StandInPath.clear();
    // The picture is the file it was saved to: a later Save writes there,
    // never over the file a Save as was meant to keep.
    m_szPath = path;
    const std::string folder = ParentFolder(path);
    const std::string current = CurrentFolder();
    // Both sides are in canonical form, so a folder reached through a link still counts as the one
    // shown.
    if (!current.empty() && Canonical(current) == folder) {
      if (m_pBrowse) m_pBrowse->RefreshFileList();
    } else if (services_.settings && services_.settings->GetInt(CProgramSettings::kSection, "ChangeSaveDir", 0)) {
      if (m_pBrowse) m_pBrowse->SelectFolder(folder);
    }
  }
  Changed(false);
}

void CChildView::OnFitRequest() { RefreshOrFit(); }

void CChildView::Relayout() {
  m_Geom.SetImageSize(m_Image.Width(), m_Image.Lines());
  m_Geom.Layout();
}

// Works on a copy: m_Geom keeps its old layout until the next Relayout or zoom, while const
// callers get coordinates that match the present image.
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

void CChildView::SetViewportGeometry(int clientW, int clientH, int windowW, int windowH, int vbarW, int hbarH) {
  m_Geom.SetClientSize(clientW, clientH);
  m_Geom.SetWindowSize(windowW, windowH);
  m_Geom.SetScrollBarExtents(vbarW, hbarH);
  Relayout();
}

// Only stores the position; neither a layout nor a notification follows.
void CChildView::SetScrollPos(plat::Point pos) {
  m_Geom.m_nScrollX = pos.x;
  m_Geom.m_nScrollY = pos.y;
}

// zoom is FitZoom or FillZoom of the geometry. The image size goes in first, so the zoom is worked
// out for the current picture and not the one before.
void CChildView::ZoomToClient(void (ViewGeometry::*zoom)()) {
  m_Geom.SetImageSize(m_Image.Width(), m_Image.Lines());
  // Before the window has a size there is nothing to fit into (zoom 0).
  const plat::Rect c = m_Geom.GetClientRectNoScroll();
  if (c.right <= 0 || c.bottom <= 0) {
    m_Geom.Layout();
    return;
  }
  (m_Geom.*zoom)();
}

void CChildView::FillZoom() { ZoomToClient(&ViewGeometry::FillZoom); }

void CChildView::FitZoom() { ZoomToClient(&ViewGeometry::FitZoom); }

// Changed comes last, so the widget sees the finished layout.
void CChildView::RefreshOrFit() {
  if (settings_.FitScreen && HasImage())
    FitZoom();
  else
    Relayout();
  if (!HasImage() && m_pAux) m_pAux->ShowImage(nullptr);
  Changed(true);
}

void CChildView::SetZoom(double zoom) {
  m_Geom.SetImageSize(m_Image.Width(), m_Image.Lines());
  const plat::Rect c = m_Geom.GetClientRectNoScroll();
  // The right and bottom edges are outside: a client 800 wide accepts x from 0 to 799.
  const bool inside = m_Mouse.x >= 0 && m_Mouse.y >= 0 && m_Mouse.x < c.right && m_Mouse.y < c.bottom;
  if (m_Geom.SetZoom(zoom, m_Mouse, inside)) Changed(true);
}

// The restored image may differ in size, so it is laid out again; with nothing to undo the view
// stays as it is.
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

// Resets nothing now; it only writes the "ResetMenu" flag, and without a settings store a Yes has
// no effect.
void CChildView::OnResetView() {
  if (plat::MessageBox(services_.prompter, KalveroStrings().Get(IDS_RESET_VIEW), "", plat::MB_YESNO) == plat::IDYES &&
      services_.settings)
    services_.settings->WriteInt(CProgramSettings::kSection, "ResetMenu", 1);
}

bool GetInfoFilePath(const CChildView* view, std::string& out) {
  if (!view || !view->HasImage() || view->m_Path.empty()) return false;
  const std::string ext = PathExtension(view->m_Path);
  // Cut by length from the end, so "/pics/a.jpg" becomes "/pics/a.inf". When false is returned,
  // out is untouched.
  out = view->m_Path.substr(0, view->m_Path.size() - ext.size()) + ".inf";
  return true;
}
