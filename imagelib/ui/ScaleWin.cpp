/*
 * Resizes a dialog with its children and centres windows. Factors must come first, because it sets
 * the two ratios that ScaleWin applies to each widget; ScaleWindow also makes the font between
 * these steps. Ratios and font stay in the object, so a later ScaleOnlyWindow gets new ratios but
 * still applies the earlier font.
 */
#include "imagelib/ui/ScaleWin.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/WindowHandle.h"

CScaleWin::CScaleWin() = default;

CScaleWin::~CScaleWin() = default;

int CScaleWin::Factors(QWidget* ref, int width, int height) {
  if (!ref) return 0;
  // Only two zeros mean unscaled; a single zero gives its own direction the factor 0 if the
  // reference has an extent there.
  if (width == 0 && height == 0) {
    m_ScaleX = m_ScaleY = 1.0;
  } else {
    m_ScaleX = ref->width() ? double(width) / ref->width() : 1.0;
    m_ScaleY = ref->height() ? double(height) / ref->height() : 1.0;
  }
  return 1;
}

int CScaleWin::ScaleWindow(plat::HWnd dlg, plat::HWnd ref, int width, int height, int weight, const char* face,
                           int flags) {
  QWidget* d = plat::ToWidget(dlg);
  QWidget* r = plat::ToWidget(ref);
  if (!d || !Factors(r, width, height)) return 0;
  m_Flags = flags;
  // The font is made once, so later calls keep its size, weight and face whatever they pass.
  if (!m_Font) {
    const QFontMetrics metrics(r->font());
    auto font = std::make_unique<QFont>(QString::fromUtf8(face ? face : ""));
    // A metrics height of 15 at factor 1.5 is 22.5, cut to 22; at least 1 because Qt needs a
    // positive pixel size.
    font->setPixelSize(std::max(1, int(metrics.height() * m_ScaleY)));
    font->setWeight(QFont::Weight(std::clamp(weight == 0 ? 400 : weight, 1, 1000)));
    font->setStyleHint(QFont::SansSerif);
    m_Font = std::move(font);
  }
  ScaleWin(d, true);
  return 1;
}

int CScaleWin::ScaleOnlyWindow(plat::HWnd dlg, plat::HWnd ref, int width, int height) {
  QWidget* d = plat::ToWidget(dlg);
  if (!d || !Factors(plat::ToWidget(ref), width, height)) return 0;
  ScaleWin(d, true);
  return 1;
}

void CScaleWin::ScaleWin(QWidget* w, bool top) {
  if (m_ScaleX != 1.0 || m_ScaleY != 1.0) {
    const QRect g = w->geometry();
    const int l = int(std::lround(g.left() * m_ScaleX)), t = int(std::lround(g.top() * m_ScaleY));
    // Edges are rounded, not sizes, so widgets that share an edge still touch. QRect's right() is
    // left + width - 1, hence the + 1: left 3 and width 5 at 1.5 give edges 5 and 12, width 7.
    const int r = int(std::lround((g.right() + 1) * m_ScaleX)), b = int(std::lround((g.bottom() + 1) * m_ScaleY));
    w->setGeometry(l, t, r - l, b - t);
  }
  if (m_Font) w->setFont(*m_Font);
  if (!top) return;
  // findChildren already returns every depth; descending again from a child would scale its own
  // children twice.
  for (QWidget* child : w->findChildren<QWidget*>()) ScaleWin(child, false);
}

int CScaleWin::CenterWindow(plat::HWnd wnd, plat::HWnd ref) {
  QWidget* w = plat::ToWidget(wnd);
  if (!w) return 0;
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  QWidget* r = plat::ToWidget(ref);
  const QRect over = r ? r->frameGeometry() : area;
  const QSize size = w->frameGeometry().size();
  int x = over.left() + (over.width() - size.width()) / 2;
  int y = over.top() + (over.height() - size.height()) / 2;
  // The outer max wins when the window is wider than the screen, so its left edge stays visible.
  x = std::max(0, std::min(x, area.width() - size.width()));
  y = std::max(0, std::min(y, area.height() - size.height()));
  w->move(x, y);
  return 1;
}
