/*
 * Paints one month as a small framed calendar, drawn anew on each paint from grid_, which supplies
 * the month, the year, the date of each of the 6 by 7 cells and the framed day. The setters only
 * change grid_, so a visible calendar shows a new month at its next paint. Column widths come from
 * the font metrics, and the days stay centred in whatever width the widget has.
 */
#include "editor/shell/ui/MiniCalendar.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

// The right and bottom lines are drawn last, so the top right and bottom left corners take br.
void Frame3D(QPainter& p, const QRect& r, const QColor& tl, const QColor& br) {
  p.setPen(tl);
  p.drawLine(r.left(), r.top(), r.right(), r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom());
  p.setPen(br);
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

}  // namespace

CMiniCalendar::CMiniCalendar(QWidget* parent, const QLocale& locale) : QWidget(parent), grid_(locale) {
  backColor = palette().color(QPalette::Base);
  font_ = QFont(QStringLiteral("Tahoma"), 8);
  bold_ = font_;
  bold_.setBold(true);
}

QSize CMiniCalendar::sizeHint() const {
  // The height is eight text lines and 36 pixels of borders and gaps: a bold font 13 pixels high
  // gives 8 * 13 + 36 = 140.
  const QFontMetrics fm(bold_);
  const int day = fm.horizontalAdvance(QStringLiteral("00")), h = fm.height();
  return {std::max(7 * day + 60, fm.horizontalAdvance(QStringLiteral("September 2000")) + 30) + 6,
          h + 6 * (h) + 12 + h + 6 + 12 + 6};
}

void CMiniCalendar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QColor face = pal.color(QPalette::Button), text = pal.color(QPalette::ButtonText),
               window = pal.color(QPalette::Base), shadow = pal.color(QPalette::Dark);
  p.fillRect(rect(), backColor);
  const QRect r = rect();
  Frame3D(p, r, face, text);
  Frame3D(p, r.adjusted(1, 1, -1, -1), window, shadow);
  Frame3D(p, r.adjusted(2, 2, -2, -2), face, face);
  Frame3D(p, r.adjusted(3, 3, -3, -3), shadow, window);

  // The widest number of either font sets the column width, so the columns are the same in every
  // month.
  const QFontMetrics dm(font_), bm(bold_);
  int dayW = 0, dayH = 0;
  for (int d = 1; d <= 31; ++d) {
    const QString s = QString::asprintf("%02d", d);
    dayW = std::max({dayW, dm.horizontalAdvance(s), bm.horizontalAdvance(s)});
    dayH = std::max({dayH, dm.height(), bm.height()});
  }
  int weekH = 0;
  for (const char* l : {"S", "M", "T", "W", "F"}) {
    dayW = std::max(dayW, dm.horizontalAdvance(QString::fromLatin1(l)));
    weekH = std::max(weekH, dm.height());
  }
  const int headerH = bm.height() + 6;
  const int x = 4, y = 4, cellW = width() - 6;

  const QRect header(x, y, cellW - 1, headerH);
  p.fillRect(header, face);
  Frame3D(p, header, window, shadow);
  p.setFont(bold_);
  p.setPen(text);
  p.drawText(QRect(QPoint(x + 1, y + 1), QPoint(x + cellW - 10, y + headerH - 2)), Qt::AlignCenter,
             grid_.monthNames[size_t(grid_.month - 1)] + QLatin1Char(' ') + QString::number(grid_.year));
  const int mid = y + headerH / 2, q = headerH / 4, right = x + cellW - 10;
  p.setPen(Qt::black);
  // Each line runs from an arrow's tip to the next pixel of its base, which fills a triangle:
  // headerH 19 gives q 4 and nine lines.
  for (int k = mid - q; k <= mid + q; ++k) {
    p.drawLine(x + 6, mid, x + 6 + q, k);
    p.drawLine(right, mid, right - q, k);
  }

  // Seven columns with six gaps of 5 pixels, centred: dayW 12 makes 114 pixels, so gl lies 57 left
  // of the middle.
  const int gl = x + cellW / 2 - (7 * dayW + 30) / 2, gr = x + cellW / 2 + (7 * dayW + 30) / 2;
  p.setFont(font_);
  p.setPen(text);
  for (int i = 0; i < 7; ++i)
    p.drawText(QRect(gl + i * (dayW + 5), y + headerH + 1, dayW, weekH + 1), Qt::AlignRight | Qt::AlignBottom,
               grid_.dayInitials[size_t(i)]);
  p.setPen(shadow);
  p.drawLine(gl, y + headerH + weekH + 3, gr, y + headerH + weekH + 3);

  const int y2 = y + headerH + weekH + 4;
  for (int row = 0; row < 6; ++row)
    for (int c = 0; c < 7; ++c) {
      const QDate d = grid_.Cell(row, c);
      // Cells of the neighbouring months stay empty but keep their place.
      if (d.month() != grid_.month) continue;
      const QRect cell(gl + c * (dayW + 5), y2 + row * (dayH + 2), dayW, dayH);
      p.setPen(text);
      p.drawText(cell, Qt::AlignRight | Qt::AlignBottom, QString::number(d.day()));
      if (grid_.IsFramed(d)) {
        const QColor red(132, 0, 0);
        // The frame reaches 3 pixels left and 2 right of the cell, so it just fills the gap of 5
        // and never covers a neighbour's frame.
        Frame3D(p, QRect(cell.left() - 3, cell.top(), dayW + 5, dayH + 1), red, red);
      }
    }
}
