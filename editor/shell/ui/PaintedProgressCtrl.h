#pragma once
// A progress bar whose filled part is painted as a shaded rod in the
// caller's colour (horizontal, or vertical with Qt::Vertical), followed by
// two shadow columns on a horizontal bar. Position and range are the
// QProgressBar's; an empty range shows the background only.
#include <QProgressBar>

#include "platform/BitmapTypes.h"

class CPaintedProgressCtrl : public QProgressBar {
  Q_OBJECT
 public:
  // The colours of the rod: per channel, lightening adds 51 where the sum
  // stays within 255 and darkening takes 51 from a channel of 51 or more
  // (other channels keep their value).
  struct Colors {
    plat::ColorRef bar, light1, light2, light3, dark1, dark2;
    plat::ColorRef darkShadow, midShadow, shadow;
  };
  static plat::ColorRef Lighten(plat::ColorRef c);
  static plat::ColorRef Darken(plat::ColorRef c);

  // The bar colour is the palette's highlight colour.
  explicit CPaintedProgressCtrl(QWidget* parent = nullptr);

  // Stores the colour, derives the others and repaints at once.
  void SetBarColor(plat::ColorRef c);
  const Colors& GetColors() const { return colors_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Derive(plat::ColorRef bar);

  Colors colors_{};
  plat::ColorRef face_ = 0;
};
