#pragma once
// Scales a dialog and all its child widgets in proportion to a new size and
// optionally gives them a scaled font; centres windows. Not copyable: the
// font it made belongs to exactly one object. User-interface thread only.
#include <memory>

#include "platform/DrawContext.h"

class QFont;
class QWidget;

class CScaleWin {
 public:
  CScaleWin();
  virtual ~CScaleWin();
  CScaleWin(const CScaleWin&) = delete;
  CScaleWin& operator=(const CScaleWin&) = delete;

  // Factors = new size / the reference's size (1 when both are 0). The
  // first call makes a font: the reference font's pixel height times the
  // vertical factor (cut), the weight (100..900) and face, sans-serif
  // family. Then the dialog and every child at any depth are scaled and get
  // the font. 0 when the reference is missing.
  int ScaleWindow(plat::HWnd dlg, plat::HWnd ref, int width, int height, int weight, const char* face, int flags);
  // The same without making a font (one made earlier is still applied).
  int ScaleOnlyWindow(plat::HWnd dlg, plat::HWnd ref, int width, int height);
  // Centres the window over the reference (or the screen when null), kept on
  // the screen; only the position changes. 0 for no window.
  static int CenterWindow(plat::HWnd wnd, plat::HWnd ref);

  double ScaleX() const { return m_ScaleX; }
  double ScaleY() const { return m_ScaleY; }
  int Flags() const { return m_Flags; }
  const QFont* Font() const { return m_Font.get(); }

 private:
  int Factors(QWidget* ref, int width, int height);
  void ScaleWin(QWidget* w, bool top);

  std::unique_ptr<QFont> m_Font;
  double m_ScaleX = 1.0;
  double m_ScaleY = 1.0;
  int m_Flags = 0;
};
