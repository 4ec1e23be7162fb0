/*
 * A push button that keeps one colour and paints it as its icon, and a helper that selects a font
 * face in a list. Choose and outside callers both go through SetColor, so colour and swatch stay
 * in step.
 */
#include "editor/tools_retouch/ui/FontColorButton.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

#include "editor/shell/ui/FontHeight.h"

CFontColorButton::CFontColorButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setToolTip(text);
  SetColor(0);
  connect(this, &QPushButton::clicked, this, &CFontColorButton::Choose);
}

void CFontColorButton::SetColor(plat::ColorRef colour) {
  // Drops the top byte, leaving the three colour bytes.
  colour_ = colour & 0xFFFFFF;
  QPixmap swatch(16, 12);
  swatch.fill(QColor(plat::RedOf(colour_), plat::GreenOf(colour_), plat::BlueOf(colour_)));
  QPainter(&swatch).drawRect(0, 0, 15, 11);
  setIcon(QIcon(swatch));
}

void CFontColorButton::Choose() {
  const QColor c = QColorDialog::getColor(QColor(plat::RedOf(colour_), plat::GreenOf(colour_), plat::BlueOf(colour_)),
                                          this, tr("More colors"));
  // Qt returns an invalid colour when the chooser is cancelled.
  if (!c.isValid()) return;
  SetColor(plat::Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())));
  // Emitted for the user's choice only; SetColor alone stays silent.
  emit colorChanged(colour_);
}

void ShowResolvedFace(QComboBox& list, const std::string& face) {
  if (list.currentText() == QString::fromStdString(face)) return;
  const int i = list.findText(ResolvedFamily(face), Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Without a match the selection stays as it was.
  if (i >= 0) list.setCurrentIndex(i);
}
