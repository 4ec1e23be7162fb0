#pragma once
// The colour button of the text tools: shows its colour as a swatch beside
// its text and opens the colour chooser ("More colors") when pressed.
#include <QComboBox>
#include <QPushButton>
#include <string>

#include "platform/BitmapTypes.h"

class CFontColorButton : public QPushButton {
  Q_OBJECT
 public:
  CFontColorButton(const QString& text, QWidget* parent);
  plat::ColorRef Color() const { return colour_; }
  void SetColor(plat::ColorRef colour);

 signals:
  void colorChanged(plat::ColorRef colour);

 private:
  void Choose();
  plat::ColorRef colour_ = 0;
};

// After FillFontNames: a face the list doesn't hold shows as the family it
// resolves to (the face itself stays the caller's).
void ShowResolvedFace(QComboBox& list, const std::string& face);
