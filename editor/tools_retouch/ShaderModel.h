#pragma once
// The shading dialog's values: the start and end intensities (0..255) of an
// intensity-gradient figure, shown on sliders whose position is 255 minus
// the intensity, and the preview: the source multiplied by the ramp between
// the figure's first two points scaled from the mask's size to the source.
#include <memory>
#include <string>

#include "editor/view/MaskFigure.h"
#include "imagelib/core/Dib.h"

class CShaderModel {
 public:
  static int SliderPos(int intensity) { return 255 - intensity; }
  void OnStartSlider(int pos) { m_nStart = 255 - pos; }
  void OnEndSlider(int pos) { m_nEnd = 255 - pos; }
  // A typed number 0..255 is taken (true); anything else is ignored.
  bool OnStartText(const std::string& text) { return Take(text, m_nStart); }
  bool OnEndText(const std::string& text) { return Take(text, m_nEnd); }

  // null when the figure has fewer than two points or a step fails.
  std::unique_ptr<CDib> Render(CDib& source, const CMaskFigure& figure, int maskWidth, int maskHeight) const;

  int m_nStart = 0;
  int m_nEnd = 255;

 private:
  static bool Take(const std::string& text, int& value);
};
