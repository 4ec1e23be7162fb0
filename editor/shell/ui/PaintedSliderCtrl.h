#pragma once
// The tool dialogs' slider: a QSlider whose channel, selection range and
// thumb the program paints in colours each dialog may set; the ticks are
// the style's. Ticks on both sides give the rectangular thumb, ticks below
// (or none) a thumb pointing down, ticks right on a vertical slider one
// pointing right. Colours are 0x00BBGGRR; system colours come from the
// application palette when the derived colours are computed.
#include <QSlider>

#include "editor/shell/SliderColors.h"

class CPaintedSliderCtrl : public QSlider {
  Q_OBJECT

 public:
  explicit CPaintedSliderCtrl(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

  // Takes effect at the next paint.
  void SetChannelColor(plat::ColorRef c);
  // Repaint at once.
  void SetThumbColor(plat::ColorRef c);
  void SetSelectionColor(plat::ColorRef c);
  const CSliderColors& Colors() const { return colors_; }

  // The selection range; shown when start < end.
  void SetSelection(int start, int end);
  int SelectionStart() const { return selStart_; }
  int SelectionEnd() const { return selEnd_; }

  // The thumb's size, along and across the slider (11 x 21 by default).
  void SetThumbSize(int along, int across);
  QRect ThumbRect() const;
  QRect ChannelRect() const;
  // The system colours as the palette maps them.
  static SliderSystemColors SystemColors();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void Recompute();

  class TrackbarStyle;
  TrackbarStyle* style_;
  CSliderColors colors_;
  int selStart_ = 0;
  int selEnd_ = 0;
};
