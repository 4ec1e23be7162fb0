/*
 * Draws text as seven-segment characters. DrawString sets pen and brush and steps from cell to
 * cell, DrawGlyph paints one cell, and GlyphAt computes its polygons without a painter. Setup has
 * to come first, since the cell size starts at 0 and the shapes collapse to points.
 */
#include "editor/print/ui/DigitStamp.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QPolygon>

namespace {

using Shape = std::vector<plat::Point>;

// Segment bits A..G.
enum : unsigned { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

unsigned SegmentsOf(unsigned char c) {
  static const unsigned kDigits[10] = {
      A | B | C | D | E | F, B | C, A | B | D | E | G, A | B | C | D | G, B | C | F | G,
      A | C | D | F | G,     A | C | D | E | F | G, A | B | C, A | B | C | D | E | F | G, A | B | C | D | F | G,
  };
  if (c >= '0' && c <= '9') return kDigits[c - '0'];
  if (c == '-' || c == '.' || c == ':') return G;
  return 0;
}

// The lowest byte is red, so 0x00FFC0 gives red 192, green 255, blue 0.
QColor ColourOf(uint32_t ref) { return QColor(int(ref & 0xFF), int(ref >> 8 & 0xFF), int(ref >> 16 & 0xFF)); }

}  // namespace

CDigitStamp::Glyph CDigitStamp::GlyphAt(unsigned char code, int x, int y) const {
  const int w = m_Width, h = m_Height;
  // All measures are integer fractions of the cell. For 40 x 80, the digit is a = 28 wide and q =
  // 56 high, its halves are p = 28, bars are t = 5 thick, and c = 2, e = 4 and m = 3 shape the bar
  // ends. A width below 8 makes t 0.
  const int a = 7 * w / 10, t = w / 8, p = 7 * h / 20, q = 2 * p, c = p / 12, e = p / 6, m = 3 * t / 5;
  const Shape leftBar = {{0, 0}, {t, t}, {t, p - t}, {0, p}};
  const Shape rightBar = {{-t, t}, {0, 0}, {0, p}, {-t, p - t}};
  const Shape topBar = {{c, 0}, {a - c, 0}, {a - c - t, t}, {c + t, t}};
  const Shape bottomBar = {{c + t, q - t}, {a - c - t, q - t}, {a - c, q}, {c, q}};
  const Shape middleBar = {{e, p},         {e + m, p - m}, {a - e - m, p - m},
                           {a - e, p},     {a - e - m, p + m}, {e + m, p + m}};
  struct Segment {
    unsigned bit;
    const Shape* shape;
    int dx, dy;
  };
  // In the order the segment table lists them for "8".
  const Segment segments[] = {
      {F, &leftBar, 0, 0}, {E, &leftBar, 0, p},   {B, &rightBar, a, 0},  {C, &rightBar, a, p},
      {A, &topBar, 0, -c}, {D, &bottomBar, 0, c}, {G, &middleBar, 0, 0},
  };
  // Centres the digit in its cell: 6 and 12 pixels in for 40 x 80.
  const int x0 = x + (w - a) / 2, y0 = y + (h - q) / 2;
  Glyph g;
  // Bit 7 only asks for the dot, so it is masked off: 0xB1 finds the segments of "1".
  const unsigned used = SegmentsOf(code & 0x7F);
  for (const Segment& s : segments) {
    if (!(used & s.bit)) continue;
    std::vector<plat::Point> poly;
    for (const plat::Point& v : *s.shape) {
      int dx = v.x + s.dx, dy = v.y + s.dy;
      if (m_Vertical) {  // 270 degrees about the glyph origin: (dx, dy) -> (dy, -dx)
        // dy is saved first because the next line overwrites it. The corner (28, 0) becomes (0,
        // -28).
        const int turned = dy;
        dy = -dx;
        dx = turned;
      }
      poly.push_back({x0 + dx, y0 + dy});
    }
    g.polygons.push_back(std::move(poly));
  }
  if (code & 0x80) {
    const int grow = w / 30, right = w - (w - a) / 4;
    g.hasDot = true;
    g.dot = {x0 + right - t - grow, y0 + q - grow, x0 + right + grow, y0 + q + t + grow};
  }
  return g;
}

void CDigitStamp::DrawGlyph(QPainter& painter, unsigned char code, int x, int y) const {
  const Glyph g = GlyphAt(code, x, y);
  for (const auto& poly : g.polygons) {
    QPolygon qp;
    for (const plat::Point& v : poly) qp << QPoint(v.x, v.y);
    painter.drawPolygon(qp, Qt::OddEvenFill);
  }
  // QRect takes its second corner as inside, while the dot's right and bottom lie outside, hence
  // the - 1.
  if (g.hasDot) painter.drawEllipse(QRect(QPoint(g.dot.left, g.dot.top), QPoint(g.dot.right - 1, g.dot.bottom - 1)));
}

void CDigitStamp::DrawString(QPainter& painter, const std::string& text, int x, int y) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(ColourOf(colour));
  pen.setWidth(0);
  painter.setPen(pen);
  painter.setBrush(QBrush(ColourOf(colour)));
  for (size_t i = 0; i < text.size(); ++i) {
    const int step = int(i) * m_Width;
    const unsigned char code = static_cast<unsigned char>(text[i]);
    // Vertical text moves up the page by the cell width. A blank with bit 7 set is not equal to '
    // ' and still gets its dot.
    if (code != ' ') DrawGlyph(painter, code, m_Vertical ? x : x + step, m_Vertical ? y - step : y);
  }
  painter.restore();
}
