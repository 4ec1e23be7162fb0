#pragma once
// A stand-alone scrollable top-level window "CPicView" that shows one
// bitmap section it does not own (the section must outlive the window).
// The image constructor throws an int when the window can't be made: the
// one exception out of Rastel. User-interface thread only.
#include <memory>

#include "imagelib/core/Dib.h"
#include "platform/GeomTypes.h"

class QWidget;

class CPicView {
 public:
  CPicView();
  explicit CPicView(CDib& dib);  // throws int
  ~CPicView();
  CPicView(const CPicView&) = delete;
  CPicView& operator=(const CPicView&) = delete;

  // Opens the window: the given rectangle or (0, 0, width + 1, height + 1)
  // plus the frame, shrunk to the screen, centred without a rectangle. 1 on
  // success, 0 when the bitmap is unknown or the window can't be made.
  int Init(plat::HSection bitmap, const plat::Rect* rect, const char* title, int exStyle = 0);

  QWidget* Window() const;
  // The window's picture area (its viewport), null without a window.
  QWidget* PictureArea() const;
  plat::Point ScrollPos() const;
  // Shows the section again after its pixels changed.
  void Refresh();

 private:
  class PicWindow;
  plat::HSection m_hBitmap = nullptr;
  std::unique_ptr<PicWindow> m_Window;
};
