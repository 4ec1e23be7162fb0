#pragma once
// The scale dialog without its widgets: print width and height in cm and
// the resolution, kept consistent with the image's pixel size. Update bits
// say which texts a recompute rewrites, so the field being typed in is
// never rewritten.
#include <string>

class CScaleModel {
 public:
  enum Update : int { UpdWidth = 1, UpdHeight = 2, UpdDpi = 4, UpdAll = 7 };

  // The image's pixel size and horizontal resolution (0: none).
  void Init(int widthPx, int heightPx, int dpiX);
  // m_dDpi from the sizes; then the texts of the set update bits.
  void Recompute();

  void OnWidthTyped(const std::string& text);
  void OnHeightTyped(const std::string& text);
  void OnDpiTyped(const std::string& text);
  void OnDpiPicked(const std::string& text);
  // A photo format of w x h cm: landscape images take it as it is,
  // others turned.
  void OnFormatPicked(double w, double h);
  // true: the dialog closes with OK (resolution not 0).
  bool Ok();

  int widthPx = 0, heightPx = 0;
  double m_dWidthCm = 0, m_dHeightCm = 0, m_dDpi = 0;
  int m_nUpdate = UpdAll;
  std::string widthText, heightText, dpiText;

 private:
  void FromDpi(double v);
};
