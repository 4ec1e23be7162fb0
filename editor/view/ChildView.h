#pragma once
// The image view's document side: the current image with everything that
// belongs to it (CImageDocument) and the zoom and scroll geometry
// (ViewGeometry). The widget that shows it feeds sizes and the mouse.
#include <functional>
#include <memory>
#include <string>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/view/MaskFigureList.h"
#include "editor/view/ColorMatrix.h"
#include "editor/view/WhiteBalance.h"
#include "editor/view/ImageDocument.h"
#include "editor/view/SaveAsAsker.h"
#include "editor/view/ViewPeers.h"
#include "editor/view/ViewGeometry.h"
#include "platform/GeomTypes.h"

class CChildView : public CImageDocument, public CColorMatrixWork {
 public:
  CChildView(const CServices& services, CProgramSettings& settings);

  // Opens an image file (asking to save a modified image first); the image
  // is converted to 24 bits, its EXIF read (a JPEG's own block, else the
  // block of a ".jpg" beside it under "ExifFromJPG"). Returns 1 (opened) or
  // 0 (not opened: failed, declined or cancelled; callers that used to tell
  // a cancel from a failure read 0 as "not opened"). A failed open changes
  // nothing and tells the file and the reason; a picture that decoded only
  // in part opens with a warning in the status bar. Messages name shownAs
  // where given (a camera picture opened from its downloaded copy).
  int OpenImage(const char* path, const std::string& shownAs = {});
  // A delivered image (a drop) with its path: after the save question the
  // image (converted to 24 bits) becomes the current one, modified, with
  // empty undo, EXIF and IPTC. 1 installed, 0 declined or failed.
  int InstallNewImage(std::unique_ptr<CDib> image, const std::string& path);
  // File/Import from file: a file of DevIL's formats chosen in the file
  // selector replaces the image with an undo step; 1 on success.
  int ImportFromFile();
  // The save question of a modified image: true to go on (No, or Yes and
  // saved), false for Cancel or a save that did not happen.
  bool AskSaveModified();
  // The save question before a scan; true when the scan may go on.
  bool PrepareScan() { return AskSaveModified(); }
  // A scanned image becomes the current one ("Scan%02d.jpg"); the undo
  // store stays. 1 on success.
  int InstallScan(std::unique_ptr<CDib> image);
  // View/Clear screen: 0 cleared (or nothing to clear), 2 when the save
  // question was cancelled or its save failed.
  int ClearScreen();
  // The picture opened again from its own file after a command rewrote
  // the file (no save question: the caller asked; undo emptied). 1 on
  // success; a file that can't be read leaves the image and its modified
  // flag as they were.
  int ReloadImage();
  // The picture's file was renamed or moved to path: the view takes the
  // name (the status panes follow); the image and its edit stay.
  void TakeNewPath(const std::string& path);
  // A picture opened from a copy (a camera's): the view takes the path it
  // is shown under, and while that stays its path and nothing was saved
  // there, the status bar gives size, the size of the picture it came from.
  void TakeStandInPath(const std::string& path, uint64_t size);
  // The size the status bar gives for the view's path when it is such a
  // stand-in; false otherwise.
  bool StandInSize(uint64_t& size) const;
  // After a save to path: the path becomes the picture's; the file list
  // reloads when it shows the path's folder, else under "ChangeSaveDir" the
  // tree selects that folder.
  void SetSavedPath(const char* path);
  // The fit request of the panes: fit under "FitScreen", else relayout.
  void OnFitRequest();
  // Saving. SaveImage writes the image to its path, or with askName to the
  // target the save-as dialog gives: 6 saved, 7 not saved (declined or the
  // write failed, "Write error" shown), 2 cancelled, 0 the dialog could not
  // start. A failed write tells the file and the reason and leaves an
  // existing file as it was.
  int SaveImage(int askName);
  // File/Save: SaveImage(0); a 7 posts File/Save as. Returns SaveImage's
  // result (0 without image).
  int OnFileSave();
  // File/Save as: with ctrl held, a pending print-service format and
  // "ProviderPath" set, a copy into "ProviderPath"/<format name>; otherwise
  // SaveImage(1), a 7 posting File/Save as again.
  int OnFileSaveAs(bool ctrl);
  void SetSaveAsAsker(ISaveAsAsker* asker) { saveAsAsker_ = asker; }
  // Name of the print-service photo format last chosen.
  std::string m_strFormatName;
  // The one path after the image (its pixels, size or file) changed: fits
  // when "FitScreen" is on, else lays it out again; hides the auxiliary
  // pane once there is no image; then onChanged (repaint, scroll bars,
  // status bar, histogram).
  void RefreshOrFit();
  void FitZoom();
  // View/Borderless: the image fills the client (no border left).
  void FillZoom();
  // Clamped zoom about the mouse position (when it is inside the client).
  void SetZoom(double zoom);
  void ScreenToImage(plat::Point& point) const { Synced().ScreenToImage(point); }
  void ScreenToImage(CPoly2D& polygon) const { Synced().ScreenToImage(polygon); }
  plat::Rect ImageRectOnScreen() const { return Synced().GetImageRectOnScreen(); }
  // Undo and redo of the current image, fitted again under "FitScreen".
  int Undo();
  int Redo();
  // "Reset View": asks, and on Yes has the workspace reset at the next start.
  void OnResetView();

  double FitFactor() const { return Synced().FitFactor(); }
  plat::Point CentringOffset() const {
    const ViewGeometry g = Synced();
    return {g.m_nOffsetX, g.m_nOffsetY};
  }

  void SetClientSize(int width, int height);
  // The widget's real sizes: the client (bars excluded), the window and the
  // two scroll bars' extents.
  void SetViewportGeometry(int clientW, int clientH, int windowW, int windowH, int vbarW, int hbarH);
  void SetScrollPos(plat::Point pos);
  void SetMousePos(plat::Point pos) { m_Mouse = pos; }
  plat::Point ScrollPos() const { return {m_Geom.m_nScrollX, m_Geom.m_nScrollY}; }

  ViewGeometry m_Geom;
  std::string m_StandInPath;  // see TakeStandInPath
  uint64_t m_StandInSize = 0;
  // The names the shell's code uses for the document's members.
  CDib& m_Dib = m_Image;
  std::string& m_Path = m_szPath;
  bool& m_Modified = m_bModified;
  double& m_Zoom = m_Geom.m_dZoom;
  // The offsets of the last white balance by area (m_nWbRed, m_nWbGreen,
  // m_nWbBlue).
  WhiteBalanceValues m_Wb;
  int m_CropWidth = 720;
  int m_CropHeight = 576;
  // A modeless tool's overlay, drawn on the image about to be shown.
  PaintHookSlot m_PaintHook;
  // The panes around the view (may be null).
  IViewBrowse* m_pBrowse = nullptr;
  IAuxImagePane* m_pAux = nullptr;
  IHistogramFeed* m_pHistogram = nullptr;
  // Called after the image or the layout changed (the widget repaints and
  // updates the status bar); relayout is false when only pixels changed.
  std::function<void(bool relayout)> onChanged;
  // The line of the status bar's free pane: a warning about the picture or
  // how to end a running input ("" none). SetStatusLine stores it and has
  // it shown (onStatusLine, may be null).
  std::string m_strStatusLine;
  void SetStatusLine(const std::string& text) {
    m_strStatusLine = text;
    if (onStatusLine) onStatusLine();
  }
  std::function<void()> onStatusLine;

  CProgramSettings& Settings() { return settings_; }
  const CServices& Services() const { return services_; }

 private:
  // Feeds the image size to the geometry and runs the layout.
  void Relayout();
  // Fit or fill once the client has a size, else the plain layout.
  void ZoomToClient(void (ViewGeometry::*zoom)());
  // The image (converted to 24 bits) replaces the current one with empty
  // EXIF and IPTC copy; false leaves everything as it was.
  bool TakeImage(std::unique_ptr<CDib> image);
  std::string CurrentFolder() const { return m_pBrowse ? m_pBrowse->CurrentFolder() : std::string(); }
  void Changed(bool relayout) {
    if (onChanged) onChanged(relayout);
  }
  // The geometry laid out for the current image, also when a tool replaced
  // the image without a new layout.
  ViewGeometry Synced() const;
  // Runs File/Save as from the event loop.
  void PostSaveAs();

  CServices services_;
  CProgramSettings& settings_;
  ISaveAsAsker* saveAsAsker_ = nullptr;
  // Posted commands check it, so none runs after the view is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  plat::Point m_Mouse{0, 0};
};

// The view's image path with its extension replaced by ".inf" (added when
// the name has none); false when the view holds no image.
bool GetInfoFilePath(const CChildView* view, std::string& out);
