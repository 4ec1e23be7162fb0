#pragma once
// The image view's document side: the current image with everything that
// belongs to it (CImageDocument) and the zoom and scroll geometry
// (ViewGeometry). The widget that shows it feeds sizes and the mouse.
#include <memory>
#include <string>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/tools_tone/ColorMatrix.h"
#include "editor/view/ImageDocument.h"
#include "editor/view/SaveAsAsker.h"
#include "editor/view/ViewGeometry.h"
#include "platform/GeomTypes.h"

class CChildView : public CImageDocument, public CColorMatrixWork {
 public:
  CChildView(const CServices& services, CProgramSettings& settings);

  // Opens an image file (asking to save a modified image first); the image
  // is converted to 24 bits. 1 on success, 0 when cancelled or when the
  // file can't be loaded (the current image is then kept).
  int OpenImage(const char* path);
  // Saving. SaveImage writes the image to its path, or with askName to the
  // target the save-as dialog gives: 6 saved, 7 not saved (declined or the
  // write failed, "Write error" shown), 2 cancelled, 0 the dialog could not
  // start. A failed write leaves an existing file as it was.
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
  // Fits the image when "FitScreen" is on, else lays it out again.
  void RefreshOrFit();
  void FitZoom();
  // Clamped zoom about the mouse position (when it is inside the client).
  void SetZoom(double zoom);
  void ScreenToImage(plat::Point& point) const { Synced().ScreenToImage(point); }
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
  void SetScrollPos(plat::Point pos);
  void SetMousePos(plat::Point pos) { m_Mouse = pos; }
  plat::Point ScrollPos() const { return {m_Geom.m_nScrollX, m_Geom.m_nScrollY}; }

  ViewGeometry m_Geom;
  // The names the shell's code uses for the document's members.
  CDib& m_Dib = m_Image;
  std::string& m_Path = m_szPath;
  bool& m_Modified = m_bModified;
  double& m_Zoom = m_Geom.m_dZoom;
  int m_CropWidth = 720;
  int m_CropHeight = 576;

 private:
  // Feeds the image size to the geometry and runs the layout.
  void Relayout();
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
