#pragma once
// The image view's document and geometry: the current image, its path and
// modified flag, the zoom and scroll position, the undo store. The widget
// that shows it feeds the client size, scroll position and mouse position.
#include <string>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/view/ImageUndo.h"
#include "imagelib/core/Dib.h"
#include "platform/GeomTypes.h"

class CChildView {
 public:
  CChildView(const CServices& services, CProgramSettings& settings);

  // Opens an image file (asking to save a modified image first); the image
  // is converted to 24 bits. TRUE on success, FALSE when cancelled or when
  // the file can't be loaded (the current image is then kept).
  int OpenImage(const char* path);
  // Saves the image to its path, through the save-as chooser when askName is
  // set or it has none: 6 saved, 7 not saved, 2 cancelled.
  int SaveImage(int askName);
  // Fits the image when "FitScreen" is on.
  void RefreshOrFit();
  // Sets the zoom, clamped between the fit factor (at most 1) and 10, keeping
  // the image point under the mouse in place.
  void SetZoom(double zoom);
  // View client coordinates to image coordinates, in place.
  void ScreenToImage(plat::Point& point) const;
  // "Reset View": asks, and on Yes has the workspace reset at the next start.
  void OnResetView();

  bool HasImage() const { return m_Dib.Width() > 0; }
  // The factor that fits the image into the client area (0 without image).
  double FitFactor() const;
  plat::Point CentringOffset() const;

  void SetClientSize(int width, int height);
  void SetScrollPos(plat::Point pos) { m_Scroll = pos; }
  void SetMousePos(plat::Point pos) { m_Mouse = pos; }
  plat::Point ScrollPos() const { return m_Scroll; }

  CDib m_Dib;
  std::string m_Path;
  bool m_Modified = false;
  double m_Zoom = 1.0;
  CImageUndo m_Undo;
  int m_CropWidth = 720;
  int m_CropHeight = 576;

 private:
  void ClampScroll();

  CServices services_;
  CProgramSettings& settings_;
  plat::Size m_Client{0, 0};
  plat::Point m_Scroll{0, 0};
  plat::Point m_Mouse{0, 0};
};
