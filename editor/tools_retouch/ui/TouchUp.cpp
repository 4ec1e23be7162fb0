#include "editor/tools_retouch/ui/TouchUp.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/tools_retouch/ui/FontColorButton.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/PolyTracker.h"
#include "imagelib/ops/Paint24.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ui/SectionImage.h"

namespace {
CTouchUp* g_touchUp = nullptr;

constexpr int kModeIds[7] = {784, 786, 787, 788, 791, 792, 793};
const char* const kModeTexts[7] = {"Brighten", "Darken", "Paint", "Clone", "Sharpen", "Unsharpen", "Red eye"};

QRect ToQ(const plat::Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

void UpdateViewCursor(IViewSurface& surface) {
  if (auto* widget = dynamic_cast<CChildViewWidget*>(&surface)) widget->UpdateCursor();
}
}  // namespace

// An owner-drawn preview control.
class CTouchUp::Preview : public QWidget {
 public:
  Preview(QWidget* parent, std::function<void(QPainter&, const QRect&)> paint) : QWidget(parent), paint_(paint) {
    setFixedSize(96, 96);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    p.save();
    p.setClipRect(inner);
    paint_(p, inner);
    p.restore();
    // The sunken edge.
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(1, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 1, width() - 1, height() - 1);
  }

 private:
  std::function<void(QPainter&, const QRect&)> paint_;
};

CTouchUp::CTouchUp(IViewSurface& surface, plat::SettingsStore& store, std::string& clonePath, const CDib* tile,
                   QWidget* parent)
    : CToolDialog(parent),
      surface_(surface),
      doc_(surface.Document()),
      port_(surface.Viewport()),
      store_(store),
      clonePath_(clonePath),
      engine_(surface.Document()) {
  SetHelpTopic(this, "Bild.htm", "Retusche");
  setWindowTitle(QStringLiteral("Touch up"));
  setModal(false);
  if (tile && tile->Adr()) tile_ = SectionToImage(*tile);

  auto* modeBox = new QVBoxLayout;
  for (int i = 0; i < 7; ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(kModeTexts[i]), this);
    SetControlId(b, kModeIds[i]);
    modes_[i] = b;
    connect(b, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) engine_.values.mode = i;
    });
    modeBox->addWidget(b);
  }
  auto* define = new QPushButton(QStringLiteral("define brush"), this);
  SetControlId(define, 864);
  DecorateButton(*define, 370);
  define->setAutoDefault(false);
  connect(define, &QPushButton::clicked, this, [this] { DefineBrush(); });

  brushPreview_ = new Preview(this, [this](QPainter& p, const QRect& r) {
    const QImage m = BrushImage();
    if (!m.isNull()) p.drawImage(r.center() - QPoint(m.width() / 2, m.height() / 2), m);
  });
  SetControlId(brushPreview_, 789);
  clonePreview_ = new Preview(this, [this](QPainter& p, const QRect& r) {
    p.drawImage(r.topLeft(), CloneImage(r.size()));
    QPen dots(Qt::white, 0, Qt::DotLine);
    p.setPen(dots);
    p.drawLine(r.left(), r.center().y(), r.right(), r.center().y());
    p.drawLine(r.center().x(), r.top(), r.center().x(), r.bottom());
  });
  SetControlId(clonePreview_, 790);

  freeBrush_ = WithId(new QCheckBox(QStringLiteral("free brush"), this), 862);
  soft_ = WithId(new QCheckBox(QStringLiteral("soft"), this), 865);
  transparent_ = WithId(new QCheckBox(QStringLiteral("transp."), this), 866);
  visible_ = WithId(new QCheckBox(QStringLiteral("visible"), this), 869);
  fix_ = WithId(new QCheckBox(QStringLiteral("fix"), this), 867);
  colour_ = WithId(new CFontColorButton(QString::fromStdString(KalveroStrings().Get(IDS_MORE_COLORS)), this), 678);
  size_ = WithId(new QScrollBar(Qt::Horizontal, this), 785);
  size_->setRange(0, touchup::kMaxPen);
  size_->setPageStep(32);
  size_->setSingleStep(1);
  sizeText_ = WithId(new QLineEdit(this), 909);
  sizeText_->setMaximumWidth(48);
  // The box shows half the brush size; a number typed into it is taken.
  connect(sizeText_, &QLineEdit::textEdited, this, [this](const QString& text) {
    bool ok = false;
    const int half = text.trimmed().toInt(&ok);
    if (ok && half > 0) SetBrushSize(2 * half);
  });

  for (QCheckBox* c : {freeBrush_, soft_, transparent_, visible_})
    connect(c, &QCheckBox::clicked, this, [this] { OptionsChanged(); });
  connect(fix_, &QCheckBox::clicked, this, [this](bool on) { engine_.SetCloneFix(on); });
  connect(colour_, &CFontColorButton::colorChanged, this, [this](plat::ColorRef c) { engine_.values.colour = int(c); });
  connect(size_, &QScrollBar::valueChanged, this, [this](int pos) {
    SetBrushSize(ScrollBrushSize(pos, engine_.values.pen - 2));
  });

  auto* previews = new QHBoxLayout;
  previews->addWidget(brushPreview_);
  previews->addWidget(clonePreview_);
  auto* options = new QGridLayout;
  options->addWidget(freeBrush_, 0, 0);
  options->addWidget(soft_, 0, 1);
  options->addWidget(transparent_, 0, 2);
  options->addWidget(visible_, 1, 0);
  options->addWidget(fix_, 1, 1);
  options->addWidget(colour_, 1, 2);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(size_, 1);
  sizeRow->addWidget(sizeText_);
  auto* right = new QVBoxLayout;
  right->addLayout(previews);
  right->addWidget(define);
  right->addLayout(options);
  right->addLayout(sizeRow);
  auto* root = new QHBoxLayout(this);
  root->addLayout(modeBox);
  root->addLayout(right);

  restTimer_.setSingleShot(true);
  restTimer_.setInterval(200);
  connect(&restTimer_, &QTimer::timeout, this, [this] {
    if (engine_.values.visible && engine_.values.mode == touchup::kClone && !stroke_ && !restore_)
      MoveCursorTo(rest_, true);
  });

  CChildView& doc = doc_;
  const TouchUpSettings settings = LoadTouchUpSettings(store_, doc.m_Image.Width(), doc.m_Image.Height());
  if (!engine_.Open(settings, clonePath_, KalveroStrings().Get(kTouchUp.undoTextId).c_str())) {
    closed_ = true;  // nothing to write back; the opener deletes the dialog
    return;
  }
  ready_ = true;
  g_touchUp = this;
  CModelessRegistry::Instance().m_pTouchUp = this;
  adjustSize();
  MarkClicksIntoPicture(this);
  PlaceToolWindow(this, store_, "Retu", QPoint(engine_.values.left, engine_.values.top));
  ShowValues();
  doc.m_nMode = viewmode::kTouchUp;
  UpdateViewCursor(surface_);
  surface_.SetOverlay(this);
  port_->setFocus(Qt::OtherFocusReason);
}

CTouchUp::~CTouchUp() { Shutdown(); }

CTouchUp* CTouchUp::Instance() { return g_touchUp; }

void CTouchUp::Shutdown() {
  restTimer_.stop();
  if (g_touchUp == this) g_touchUp = nullptr;
  if (CModelessRegistry::Instance().m_pTouchUp == this) CModelessRegistry::Instance().m_pTouchUp = nullptr;
  if (closed_) return;
  closed_ = true;
  if (port_) surface_.SetOverlay(nullptr);
  engine_.values.left = FramePlace(this).left();
  engine_.values.top = FramePlace(this).top();
  SaveTouchUpSettings(store_, TouchUpSettings{engine_.values, engine_.polygon});
  doc_.m_nMode = viewmode::kNormal;
  if (port_) UpdateViewCursor(surface_);
  if (onClosed) onClosed();
}

plat::Point CTouchUp::ToImage(plat::Point client) const {
  doc_.ScreenToImage(client);
  return client;
}

void CTouchUp::Repaint(const plat::Rect& imageRect) {
  if (!port_) return;
  plat::Rect r = imageRect;
  doc_.m_Geom.ImageToScreen(r);
  port_->repaint(ToQ(r).adjusted(-1, -1, 1, 1));
}

void CTouchUp::OnViewLButtonDown(const ViewEvent& e) {
  CChildView& doc = doc_;
  const plat::Point p = ToImage(e.pos);
  if (e.shift) {
    if (p.x < 0 || p.y < 0 || p.x >= doc.m_Image.Width() || p.y >= std::abs(doc.m_Image.Height())) {
      QApplication::beep();
      return;
    }
    CPaint24 paint;
    if (!paint.Init(doc.m_Image)) return;
    engine_.values.colour = int(paint.GetPixel(p.x, p.y));
    colour_->SetColor(plat::ColorRef(engine_.values.colour));
    return;
  }
  if (e.ctrl) {
    engine_.SetReference(p);
    clonePath_ = doc.m_szPath;
    clonePreview_->update();
    return;
  }
  preview_ = false;
  stroke_ = true;
  engine_.LeftDown(p);
  plat::Rect r;
  if (engine_.PaintDab(p, &r)) Repaint(r);
}

void CTouchUp::OnViewLButtonUp(const ViewEvent& e) {
  if (!stroke_) return;
  stroke_ = false;
  engine_.LeftUp();
  MoveCursorTo(QPoint(e.pos.x, e.pos.y), false);
}

void CTouchUp::OnViewRButtonDown(const ViewEvent& e) {
  const plat::Point p = ToImage(e.pos);
  preview_ = false;
  restore_ = true;
  engine_.RightDown(p);
  plat::Rect r;
  if (engine_.RestoreDab(p, &r)) Repaint(r);
}

void CTouchUp::OnViewRButtonUp(const ViewEvent& e) {
  if (!restore_) return;
  restore_ = false;
  engine_.RightUp();
  clonePreview_->update();
  MoveCursorTo(QPoint(e.pos.x, e.pos.y), false);
}

void CTouchUp::OnViewMouseMove(const ViewEvent& e) {
  const plat::Point p = ToImage(e.pos);
  engine_.Moved(p);
  rest_ = QPoint(e.pos.x, e.pos.y);
  restTimer_.start();
  plat::Rect r;
  if (stroke_) {
    if (engine_.PaintDab(p, &r)) Repaint(r);
    if (engine_.values.mode == touchup::kClone) clonePreview_->update();
  } else if (restore_) {
    if (engine_.RestoreDab(p, &r)) Repaint(r);
  }
  MoveCursorTo(rest_, false);
}

void CTouchUp::OnViewMouseWheel(const ViewEvent& e) { SetBrushSize(WheelBrushSize(engine_.values.pen, e.delta)); }

int CTouchUp::OnViewKeyDown(const ViewEvent& e) {
  switch (e.key) {
    case Qt::Key_Left: MoveCursor(-1, 0); return 1;
    case Qt::Key_Up: MoveCursor(0, -1); return 1;
    case Qt::Key_Right: MoveCursor(1, 0); return 1;
    case Qt::Key_Down: MoveCursor(0, 1); return 1;
    case Qt::Key_S: engine_.values.visible = !engine_.values.visible; break;
    case Qt::Key_T: engine_.values.transparent = !engine_.values.transparent; break;
    case Qt::Key_W: engine_.values.soft = !engine_.values.soft; break;
    default: return 0;
  }
  ShowValues();
  OptionsChanged();
  return 1;
}

void CTouchUp::MoveCursor(int dx, int dy) {
  const double z = doc_.m_Geom.m_dZoom;
  const int zx = int(dx * z), zy = int(dy * z);
  if (std::abs(zx) > std::abs(dx)) dx = zx;
  if (std::abs(zy) > std::abs(dy)) dy = zy;
  QWidget* port = port_;
  if (!port) return;
  const QPoint from = cursor_.x() >= 0 ? cursor_ : port->mapFromGlobal(QCursor::pos());
  const QPoint to = from + QPoint(dx, dy);
  QCursor::setPos(port->mapToGlobal(to));  // best effort: some platforms ignore it
  QApplication::postEvent(port, new QMouseEvent(QEvent::MouseMove, QPointF(to), QPointF(port->mapToGlobal(to)),
                                                Qt::NoButton, Qt::NoButton, Qt::NoModifier));
}

void CTouchUp::SetBrushSize(int size) {
  engine_.values.pen = std::clamp(size, touchup::kMinPen, touchup::kMaxPen + 2);
  engine_.RebuildMask();
  ShowValues();
  brushPreview_->update();
  if (cursor_.x() >= 0) MoveCursorTo(cursor_, false);
}

void CTouchUp::OptionsChanged() {
  TouchUpValues& v = engine_.values;
  engine_.polyBrush = freeBrush_->isChecked() && !engine_.polygon.IsEmpty();
  v.soft = soft_->isChecked();
  v.transparent = transparent_->isChecked();
  v.visible = visible_->isChecked();
  engine_.RebuildMask();
  brushPreview_->update();
  clonePreview_->update();
  if (cursor_.x() >= 0) MoveCursorTo(cursor_, false);
}

void CTouchUp::ShowValues() {
  const TouchUpValues& v = engine_.values;
  if (v.mode >= 0 && v.mode < 7) modes_[v.mode]->setChecked(true);
  freeBrush_->setEnabled(!engine_.polygon.IsEmpty());
  freeBrush_->setChecked(engine_.polyBrush);
  soft_->setChecked(v.soft);
  transparent_->setChecked(v.transparent);
  visible_->setChecked(v.visible);
  fix_->setChecked(v.cloneFix);
  colour_->SetColor(plat::ColorRef(v.colour));
  {
    const QSignalBlocker block(size_);
    size_->setValue(v.pen - 2);
  }
  const QString half = QString::number(v.pen / 2);
  if (sizeText_->text() != half) sizeText_->setText(half);
}

void CTouchUp::DefineBrush() {
  if (!port_) return;
  const Busy busy(*this);
  CChildView& doc = doc_;
  preview_ = false;
  MoveCursorTo(QPoint(-1, -1), false);
  surface_.SetOverlay(nullptr);
  CPolyTracker tracker(surface_);
  const plat::Rect bounds = doc.m_Geom.GetImageRectOnScreen();
  const int done = tracker.Track(nullptr, &bounds);
  if (closed_) return;  // closed meanwhile
  surface_.SetOverlay(this);
  if (!done || tracker.m_poly.IsEmpty()) return;
  CPoly2D poly(tracker.m_poly);
  doc.m_Geom.ScreenToImage(poly);
  if (!engine_.DefinePolygon(poly)) return;
  clonePath_ = doc.m_szPath;
  ShowValues();
  brushPreview_->update();
  clonePreview_->update();
}

QRect CTouchUp::CursorRect(QPoint at) const {
  if (at.x() < 0) return {};
  const CChildView& doc = doc_;
  const double z = doc.m_Geom.m_dZoom;
  const TouchUpValues& v = engine_.values;
  QRect r;
  if (engine_.polyBrush && !engine_.polygon.IsEmpty()) {
    plat::Rect b;
    engine_.polygon.GetRect(b);
    const int w = int((b.right - b.left) * z) + 2, h = int((b.bottom - b.top) * z) + 2;
    r = QRect(at.x() - w / 2 - 1, at.y() - h / 2 - 1, w + 2, h + 2);
  } else {
    const int e = int((v.pen + 2) * z * 0.5);
    r = QRect(at.x() - e, at.y() - e, 2 * e + 1, 2 * e + 1);
  }
  if (preview_) {
    // The clone preview covers the brush rectangle in image pixels.
    const plat::Rect d = engine_.DabRect(ToImage({at.x(), at.y()}), false);
    plat::Rect s = d;
    doc.m_Geom.ImageToScreen(s);
    r = r.united(ToQ(s));
  }
  return r.adjusted(-2, -2, 2, 2);
}

void CTouchUp::MoveCursorTo(QPoint at, bool withPreview) {
  QWidget* port = port_;
  if (!port) return;
  const QRect old = CursorRect(cursor_);
  preview_ = withPreview;
  cursor_ = at;
  port->update(old.united(CursorRect(cursor_)));
}

void CTouchUp::PaintOverlay(QPainter& painter, const QRect& exposed) {
  if (cursor_.x() < 0 || closed_) return;
  const CChildView& doc = doc_;
  const double z = doc.m_Geom.m_dZoom;
  const TouchUpValues& v = engine_.values;
  const plat::Point ip = ToImage({cursor_.x(), cursor_.y()});
  // The cursor sits in the middle of the image pixel under the mouse.
  plat::Point c = ip;
  doc.m_Geom.ImageToScreen(c);
  const QPoint centre(c.x + int(z * 0.5), c.y + int(z * 0.5));
  painter.save();
  painter.setClipRect(exposed);
  if (preview_ && v.visible && v.mode == touchup::kClone) {
    if (std::unique_ptr<CDib> part = engine_.ClonePreview(ip)) {
      const int w = part->Width(), h = std::abs(part->Height());
      plat::Rect s{ip.x - w / 2, ip.y - h / 2, ip.x - w / 2 + w, ip.y - h / 2 + h};
      doc.m_Geom.ImageToScreen(s);
      painter.save();
      painter.setClipRect(ToQ(doc.m_Geom.GetImageRectOnScreen()), Qt::IntersectClip);
      painter.drawImage(ToQ(s), SectionToImage(*part));
      painter.restore();
    }
  }
  if (engine_.polyBrush && !engine_.polygon.IsEmpty()) {
    plat::Rect b;
    engine_.polygon.GetRect(b);
    QPolygon shown;
    for (const plat::Point& p : engine_.polygon) shown << QPoint(int(p.x * z), int(p.y * z));
    const QRect br = shown.boundingRect();
    shown.translate(centre - br.center());
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(shown);
  } else {
    const int e = int((v.pen + 2) * z * 0.5);
    double r = (v.pen - 1) * z * 0.5;
    if (r <= 0.5) r = 0.5;
    const QPoint corner = centre - QPoint(e, e);
    int n = 0;
    for (double t = 0; t < 2 * M_PI; t += 2 / r, ++n) {
      const int x = int(r * std::cos(t) + e + 0.5), y = int(e + r * std::sin(t) + 0.5);
      if (x < 0 || y < 0 || x > 2 * e || y > 2 * e) continue;
      painter.setPen((n & 4) ? Qt::white : Qt::black);
      painter.drawPoint(corner + QPoint(x, y));
    }
  }
  painter.restore();
}

QImage CTouchUp::BrushImage() const {
  if (!engine_.mask.Adr()) return {};
  return SectionToImage(engine_.mask);
}

QImage CTouchUp::CloneImage(QSize size) const {
  QImage out(size, QImage::Format_RGB32);
  {
    QPainter p(&out);
    p.fillRect(out.rect(), tile_.isNull() ? QBrush(palette().color(QPalette::Button)) : QBrush(tile_));
  }
  rastel::PixelRows src;
  if (!rastel::GetRows(engine_.CloneImage(), 24, src)) return out;
  const plat::Point m = engine_.CloneCentre();
  const int left = m.x - size.width() / 2, top = m.y - size.height() / 2;
  for (int y = 0; y < size.height(); ++y) {
    const int sy = top + y;
    if (sy < 0 || sy >= src.height) continue;
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const int sx = left + x;
      if (sx < 0 || sx >= src.width) continue;
      const uint8_t* s = src.Row(sy) + 3 * sx;
      row[x] = qRgb(s[2], s[1], s[0]);
    }
  }
  return out;
}
