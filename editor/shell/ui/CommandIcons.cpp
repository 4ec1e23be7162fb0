/*
 * Finds an image for a command id and hands it out as a QIcon that puts off the costly look-up.
 * CommandIcon checks that an image exists, wraps the id in a CCommandIconEngine and caches the
 * icon; the engine calls Resolved when it is first asked for pixels or sizes. Resolved tries the
 * theme, then the resource image, then a drawing from kDrawn, which Drawn renders at three sizes.
 * The drawing functions share a 24 x 24 grid with y growing downward and start from a fresh
 * painter.
 */
#include "editor/shell/ui/CommandIcons.h"

#include <QFile>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>
#include <map>

namespace {
// Standard actions: the theme's icon names, first found wins.
const std::map<int, const char*> kThemeNames = {
    {32884, "document-save"},       {33187, "document-save-as"},     {32891, "document-print"},
    {32872, "preferences-system"},  {32865, "camera-photo"},         {32881, "edit-undo"},
    {32882, "edit-redo"},           {32901, "edit-copy"},            {32873, "object-rotate-right"},
    {32874, "object-rotate-left"},  {32942, "object-flip-horizontal"}, {32943, "object-flip-vertical"},
    {32878, "zoom-fit-best"},       {32879, "zoom-in"},              {33003, "view-fullscreen"},
};

const QColor kInk(46, 52, 54);  // the theme's symbolic grey

using Painter = std::function<void(QPainter&)>;

// The width is in grid units and grows with the painter's scale: 1.6 becomes 3.2 pixels in the
// 48-pixel image.
QPen Pen(qreal width = 1.6, QColor color = kInk) {
  QPen pen(color, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

void Frame(QPainter& p) {  // a picture: rounded frame with a horizon
  p.setPen(Pen());
  // The pen and the empty brush stay set on return; callers draw on with this pen and must set a
  // brush before filling.
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
}

// The photo tools, drawn on a 24 x 24 grid.
const std::map<int, Painter> kDrawn = {
    {32885, [](QPainter& p) {  // gamma: a bent tone curve in a box
       p.setPen(Pen(1.2));
       p.drawRect(QRectF(3.5, 3.5, 17, 17));
       QPainterPath curve(QPointF(4, 20));
       // Both control points lie above the straight line from corner to corner, so the curve
       // bulges towards the top left.
       curve.cubicTo(QPointF(6, 9), QPointF(11, 5), QPointF(20, 4));
       p.setPen(Pen(2));
       p.drawPath(curve);
     }},
    {32875, [](QPainter& p) {  // half turn: an arc with an arrow head
       p.setPen(Pen(2));
       p.setBrush(Qt::NoBrush);
       // Angles are sixteenths of a degree, counter-clockwise from three o'clock, so this is the
       // upper half of the circle. It ends at (5, 12), where the arrow head's point sits.
       p.drawArc(QRectF(5, 5, 14, 14), 0, 180 * 16);
       p.drawPolyline(QPolygonF({QPointF(2, 9), QPointF(5, 12.5), QPointF(8.5, 9.5)}));
       p.setPen(Pen(1.2));
       p.drawRect(QRectF(8.5, 14.5, 7, 6));
     }},
    {32888, [](QPainter& p) {  // contrast: half-filled circle
       p.setPen(Pen());
       p.setBrush(Qt::NoBrush);
       p.drawEllipse(QRectF(4, 4, 16, 16));
       p.setBrush(kInk);
       // Starts at twelve o'clock and sweeps 180 degrees counter-clockwise, which fills the left
       // half.
       p.drawPie(QRectF(4, 4, 16, 16), 90 * 16, 180 * 16);
     }},
    {32889, [](QPainter& p) {  // saturation: a colour wheel
       const QColor colors[] = {{230, 60, 60}, {240, 200, 40}, {60, 190, 80}, {40, 170, 220}, {70, 90, 220}, {200, 70, 200}};
       p.setPen(Qt::NoPen);
       for (int i = 0; i < 6; ++i) {
         p.setBrush(colors[i]);
         // Sector i starts at i * 60 degrees: i = 2 covers 120 to 180, and the six together close
         // the circle.
         p.drawPie(QRectF(3, 3, 18, 18), i * 60 * 16, 60 * 16);
       }
       // The white disc covers the middle, where the sectors meet, and leaves a ring of colour.
       p.setBrush(Qt::white);
       p.drawEllipse(QRectF(9, 9, 6, 6));
     }},
    {32890, [](QPainter& p) {  // colour correction: three overlapping discs
       p.setPen(Qt::NoPen);
       // Multiply darkens only where discs overlap; on the transparent ground a disc keeps its own
       // colour. Red over green gives about (85, 71, 39).
       p.setCompositionMode(QPainter::CompositionMode_Multiply);
       p.setBrush(QColor(240, 90, 90));
       p.drawEllipse(QRectF(3, 3, 12, 12));
       p.setBrush(QColor(90, 200, 110));
       p.drawEllipse(QRectF(9, 3, 12, 12));
       p.setBrush(QColor(90, 140, 240));
       p.drawEllipse(QRectF(6, 9, 12, 12));
     }},
    {33002, [](QPainter& p) {  // colour curves: an S-curve over a grid
       p.setPen(Pen(0.8, QColor(46, 52, 54, 120)));
       for (int i = 1; i < 3; ++i) {
         // The 17-unit box is cut in thirds: the lines fall at about 9.17 and 14.83 in both
         // directions.
         p.drawLine(QPointF(3.5 + i * 17 / 3.0, 3.5), QPointF(3.5 + i * 17 / 3.0, 20.5));
         p.drawLine(QPointF(3.5, 3.5 + i * 17 / 3.0), QPointF(20.5, 3.5 + i * 17 / 3.0));
       }
       p.setPen(Pen(1.2));
       p.drawRect(QRectF(3.5, 3.5, 17, 17));
       QPainterPath curve(QPointF(4, 20));
       // The control points are level with the end points, so the curve leaves and arrives
       // horizontally, which makes the S.
       curve.cubicTo(QPointF(12, 20), QPointF(12, 4), QPointF(20, 4));
       p.setPen(Pen(2));
       p.drawPath(curve);
     }},
    {33038, [](QPainter& p) {  // optimiser: a picture with a spark
       Frame(p);
       p.drawLine(QPointF(5, 17), QPointF(10, 12));
       p.drawLine(QPointF(10, 12), QPointF(13, 15));
       p.setPen(Qt::NoPen);
       p.setBrush(QColor(245, 180, 20));
       QPainterPath star;
       for (int i = 0; i < 8; ++i) {
         // Eight points 45 degrees apart alternate between radius 5.5 and 2.2, giving a
         // four-pointed star around (17, 9); the first point is (22.5, 9).
         const double a = i * M_PI / 4, r = i % 2 ? 2.2 : 5.5;
         const QPointF pt(17 + r * std::cos(a), 9 + r * std::sin(a));
         // The first point needs moveTo, as a new path starts at (0, 0) and lineTo would draw an
         // edge from there.
         i ? star.lineTo(pt) : star.moveTo(pt);
       }
       star.closeSubpath();
       p.drawPath(star);
     }},
    {32886, [](QPainter& p) {  // sharpen: a hard edge beside a soft one
       p.setPen(Qt::NoPen);
       // The gradient uses the same coordinates as the rectangle below and must span its x range,
       // 3 to 12, to fade across the full width.
       QLinearGradient soft(QPointF(3, 0), QPointF(12, 0));
       soft.setColorAt(0, QColor(46, 52, 54, 0));
       soft.setColorAt(1, kInk);
       p.setBrush(soft);
       p.drawRect(QRectF(3, 4, 9, 16));
       p.setBrush(kInk);
       p.drawRect(QRectF(13, 4, 8, 16));
     }},
    {32945, [](QPainter& p) {  // de-noise: scattered dots thinning out
       p.setPen(Qt::NoPen);
       p.setBrush(kInk);
       const QPointF dots[] = {{5, 5}, {9, 7}, {6, 11}, {11, 12}, {5, 17}, {9, 18}, {14, 6}, {13, 17}};
       for (const QPointF& d : dots) p.drawEllipse(d, 1.3, 1.3);
       p.setPen(Pen());
       p.setBrush(Qt::NoBrush);
       p.drawLine(QPointF(17, 5), QPointF(17, 19));
       p.drawLine(QPointF(20, 5), QPointF(20, 19));
     }},
    {32880, [](QPainter& p) {  // red eyes: an eye with a red pupil
       QPainterPath eye(QPointF(2, 12));
       // A quadratic curve goes only halfway to its control point: the upper lid peaks at y = 7,
       // not 2, and the lower one at 17. The iris, from 7.8 to 16.2, just fits between them.
       eye.quadTo(QPointF(12, 2), QPointF(22, 12));
       eye.quadTo(QPointF(12, 22), QPointF(2, 12));
       p.setPen(Pen());
       p.setBrush(Qt::white);
       p.drawPath(eye);
       p.setPen(Qt::NoPen);
       p.setBrush(QColor(215, 30, 30));
       p.drawEllipse(QPointF(12, 12), 4.2, 4.2);
       p.setBrush(kInk);
       p.drawEllipse(QPointF(12, 12), 1.6, 1.6);
     }},
    {32898, [](QPainter& p) {  // labelling: a T over a baseline
       p.setPen(Pen(2.4));
       p.drawLine(QPointF(6, 5), QPointF(18, 5));
       p.drawLine(QPointF(12, 5), QPointF(12, 17));
       p.setPen(Pen(1.2));
       p.drawLine(QPointF(4, 20.5), QPointF(20, 20.5));
     }},
    {33035, [](QPainter& p) {  // logo: a picture with a stamp in its corner
       Frame(p);
       // The pen left by Frame also outlines the stamp, making it slightly larger than its
       // rectangle.
       p.setBrush(kInk);
       p.drawRoundedRect(QRectF(12, 11, 7, 6), 1, 1);
     }},
    {32887, [](QPainter& p) {  // resizing: a small frame inside a large one, arrow out
       p.setPen(Pen(1.2));
       p.drawRect(QRectF(3.5, 3.5, 17, 17));
       p.setPen(Pen());
       p.drawRect(QRectF(4.5, 12.5, 7, 7));
       p.drawLine(QPointF(11, 13), QPointF(18, 6));
       p.drawLine(QPointF(18, 6), QPointF(13.5, 6));
       p.drawLine(QPointF(18, 6), QPointF(18, 10.5));
     }},
    {32883, [](QPainter& p) {  // crop: the two crop angles
       p.setPen(Pen(2));
       p.drawPolyline(QPolygonF({QPointF(7, 2), QPointF(7, 17), QPointF(22, 17)}));
       p.drawPolyline(QPolygonF({QPointF(2, 7), QPointF(17, 7), QPointF(17, 22)}));
     }},
    {1107, [](QPainter& p) {  // masking: a dashed selection over a shaded half
       p.setPen(Qt::NoPen);
       p.setBrush(QColor(46, 52, 54, 90));
       p.drawRect(QRectF(3, 3, 18, 18));
       // The white disc hides the shade inside the circle, so only the surroundings stay dark.
       p.setBrush(Qt::white);
       p.drawEllipse(QRectF(6, 6, 12, 12));
       QPen dash = Pen(1.4);
       // Dash lengths count in pen widths: 2 is 2.8 units here. The round caps add 0.7 at either
       // end, leaving visible gaps of about 1.4.
       dash.setDashPattern({2, 2});
       p.setPen(dash);
       p.setBrush(Qt::NoBrush);
       p.drawEllipse(QRectF(6, 6, 12, 12));
     }},
    {32780, [](QPainter& p) {  // histogram: bars
       p.setPen(Qt::NoPen);
       p.setBrush(kInk);
       const int heights[] = {4, 9, 14, 11, 16, 8, 5};
       // Bars stand on y = 20, so the height is subtracted: 16 starts at y = 4. A step of 2.6 with
       // a width of 2.2 leaves a gap of 0.4.
       for (int i = 0; i < 7; ++i) p.drawRect(QRectF(3 + i * 2.6, 20 - heights[i], 2.2, heights[i]));
       p.setPen(Pen(1.2));
       p.drawLine(QPointF(2, 20.5), QPointF(22, 20.5));
     }},
    {32839, [](QPainter& p) {  // folder tree
       p.setPen(Pen(1.2));
       p.drawLine(QPointF(6, 8), QPointF(6, 18));
       p.drawLine(QPointF(6, 12), QPointF(10, 12));
       p.drawLine(QPointF(6, 18), QPointF(10, 18));
       p.setPen(Qt::NoPen);
       p.setBrush(kInk);
       p.drawRoundedRect(QRectF(3, 3, 8, 5), 1, 1);
       p.drawRoundedRect(QRectF(11, 10, 9, 4.5), 1, 1);
       p.drawRoundedRect(QRectF(11, 16, 9, 4.5), 1, 1);
     }},
    {32849, [](QPainter& p) {  // preview pane: a picture with mountains
       Frame(p);
       QPainterPath hills(QPointF(4, 18));
       hills.lineTo(QPointF(9, 11));
       hills.lineTo(QPointF(13, 15));
       hills.lineTo(QPointF(16, 12));
       hills.lineTo(QPointF(20, 18));
       hills.closeSubpath();
       p.setPen(Qt::NoPen);
       p.setBrush(kInk);
       p.drawPath(hills);
       p.drawEllipse(QPointF(16, 8.5), 1.6, 1.6);
     }},
};

QIcon Drawn(const Painter& paint) {
  QIcon icon;
  for (int size : {16, 24, 48}) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit grid onto the pixmap: a factor of 0.67 for 16 pixels and 2 for 48.
    p.scale(size / 24.0, size / 24.0);
    paint(p);
    // Painting must be finished before the pixmap is shared with the icon.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QString OwnImage(int commandId) { return QStringLiteral(":/kalvero/cmd/%1").arg(commandId); }

QIcon Resolved(int commandId) {
  QIcon icon;
  if (auto it = kThemeNames.find(commandId); it != kThemeNames.end()) {
    // Must come before fromTheme. A fallback theme already chosen is kept, unless it is the bare
    // hicolor.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
      QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    icon = QIcon::fromTheme(QString::fromLatin1(it->second));
  }
  // The program's own image, in both toolbar sizes.
  const QString own = OwnImage(commandId);
  if (icon.isNull() && QFile::exists(own)) {
    icon.addFile(own, QSize(16, 16));
    icon.addFile(own + QStringLiteral("_24"), QSize(24, 24));
  }
  // Reached when neither the theme nor the resources gave an image; an id missing from kDrawn too
  // leaves the icon null.
  if (icon.isNull())
    if (auto it = kDrawn.find(commandId); it != kDrawn.end()) icon = Drawn(it->second);
  return icon;
}

// Looks the image up when it is first drawn: the theme's look-ups and the
// decodes cost the start more than the window's first paint needs.
class CCommandIconEngine : public QIconEngine {
 public:
  explicit CCommandIconEngine(int commandId) : id_(commandId) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return false; }  // made only for commands that have an image
  QString key() const override { return QStringLiteral("CCommandIconEngine"); }
  // The copy takes only the id and does its own look-up when first used.
  QIconEngine* clone() const override { return new CCommandIconEngine(id_); }

 private:
  const QIcon& Icon() {
    // The separate flag also remembers a null result, so a failed look-up is not repeated at every
    // paint.
    if (!resolved_) icon_ = Resolved(id_), resolved_ = true;
    return icon_;
  }

  int id_;
  bool resolved_ = false;
  QIcon icon_;
};
}  // namespace

QIcon CommandIcon(int commandId) {
  static std::map<int, QIcon> made;
  if (auto it = made.find(commandId); it != made.end()) return it->second;
  // Every themed command has an image of its own too.
  QIcon icon;
  // Only existence is tested here; nothing is decoded or asked of the theme yet.
  if (QFile::exists(OwnImage(commandId)) || kDrawn.count(commandId)) icon = QIcon(new CCommandIconEngine(commandId));
  // Null icons are cached as well, so an id without an image costs one check.
  made[commandId] = icon;
  return icon;
}
