/*
 * Switches the whole application between fixed looks, each a Qt style plus a palette tinted from
 * that style's standard one. The style has to be set before the palette is built, because Tinted
 * starts from whichever style is current.
 */
#include "editor/shell/ui/Looks.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

QPalette Tinted(QColor window, QColor button, QColor highlight, QColor highlightedText = Qt::white) {
  // Colours not set below keep the style's standard values.
  QPalette p = QApplication::style()->standardPalette();
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, highlightedText);
  // Disabled controls lose the highlight's colour: a grey of the window's.
  p.setColor(QPalette::Disabled, QPalette::Highlight, window.darker(125));
  // Disabled selected text takes the disabled label colour, so it does not stay in the active
  // highlight's white or black.
  p.setColor(QPalette::Disabled, QPalette::HighlightedText, p.color(QPalette::Disabled, QPalette::WindowText));
  return p;
}

}  // namespace

void ApplyLook(int lookCommand) {
  switch (lookCommand) {
    case 33208:  // the base look
      // The application takes ownership of the new style and deletes the one it replaces.
      QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
      QApplication::setPalette(Tinted(QColor(212, 208, 200), QColor(212, 208, 200), QColor(10, 36, 106)));
      break;
    case 33210:
      QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
      QApplication::setPalette(Tinted(QColor(219, 216, 209), QColor(239, 237, 222), QColor(49, 106, 197)));
      break;
    case 33212:
      QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
      QApplication::setPalette(Tinted(QColor(236, 233, 216), QColor(244, 243, 238), QColor(49, 106, 197)));
      break;
    // Catches unknown commands too, so some look is always applied. Its highlight is pale, hence
    // black selected text instead of the default white.
    default:  // 33214
      QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
      QApplication::setPalette(Tinted(QColor(196, 218, 250), QColor(227, 239, 255), QColor(251, 230, 148), Qt::black));
      break;
  }
  for (QWidget* w : QApplication::topLevelWidgets()) w->update();
}
