#include <QGuiApplication>
#include <QPalette>

#include "platform/Edge3D.h"

namespace plat {

namespace {

ColorRef ToColorRef(const QColor& c) { return Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())); }

}  // namespace

Colors3D SystemColors3D() {
  Colors3D c;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return c;
  const QPalette p = QGuiApplication::palette();
  c.face = ToColorRef(p.color(QPalette::Button));
  c.highlight = ToColorRef(p.color(QPalette::Light));
  c.light = ToColorRef(p.color(QPalette::Midlight));
  c.shadow = ToColorRef(p.color(QPalette::Dark));
  c.darkShadow = ToColorRef(p.color(QPalette::Shadow));
  return c;
}

}  // namespace plat
