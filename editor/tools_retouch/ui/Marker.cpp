/*
 * Lets the user pick a shape, line width, colour and smoothing, then draws one shape per Execute.
 * The controls feed values_ through ReadDialog, the sample button previews it with the same
 * DrawShape strokes, and Execute tracks the shape on the view, converts it to image coordinates
 * and hands it to DrawMarker. Tracking runs nested event loops in which the dialog can be used or
 * closed, so running_ and closed_ guard each step. Shutdown stores the values and releases the
 * global pointers.
 */
#include "editor/tools_retouch/ui/Marker.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WaitForMessage.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/tools_retouch/ui/FontColorButton.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/LineTracker.h"
#include "editor/view/ui/SelTracker.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ui/SectionImage.h"

namespace {
CMarker* g_marker = nullptr;
// Radio buttons in template order: arrow, circle, double arrow, square.
constexpr int kTypeIds[4] = {804, 806, 805, 807};
const char* const kTypeTexts[4] = {"Arrow", "Doublearrow", "Circle", "Square"};
}  // namespace

// Button 644: the current shape drawn on the button face.
class CMarker::Sample : public QPushButton {
 public:
  // The sample takes neither focus nor the default role, so that Enter stays with Execute.
  Sample(CMarker& owner) : QPushButton(&owner), owner_(owner) {
    setMinimumSize(120, 80);
    setAutoDefault(false);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  // Replaces the button's own painting completely. The negative height makes the image top-down,
  // which the strokes can paint on directly. At 120 x 80 the side is 60 and left is 30, so circle
  // and square lie centred in 30..90 by 10..70.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int w = width(), h = height();
    std::unique_ptr<CDib> img = rastel::NewImage(w, -h, 24);
    if (!img) return;
    const QColor face = palette().color(QPalette::Button);
    img->Clear(plat::Rgb(uint8_t(face.red()), uint8_t(face.green()), uint8_t(face.blue())));
    const MarkerValues& v = owner_.values_;
    const MarkerPen pen{plat::ColorRef(v.colour), marker::LineWidth(v.line), v.smooth != 0, &owner_.strokes_};
    const int side = h - 20, left = (w - side) / 2;
    DrawShape(*img, v.type, {10, 10}, {w - 10, h - 10}, {left, 10, left + side, 10 + side}, pen);
    p.drawImage(0, 0, SectionToImage(*img));
  }

 private:
  CMarker& owner_;
};

CMarker::CMarker(IViewSurface& surface, plat::SettingsStore& store, IHelp* help, QWidget* parent)
    : CToolDialog(parent), surface_(surface), store_(store), help_(help) {
  setWindowTitle(QStringLiteral("Marker"));
  setModal(false);
  auto* typeBox = WithId(new QGroupBox(QStringLiteral("Type"), this), 1048);
  auto* typeLayout = new QVBoxLayout(typeBox);
  // Runs in step with kTypeIds and kTypeTexts: index 1 gives button 806, "Doublearrow" and
  // kDoubleArrow. types_ is indexed by the type value instead, which is why ReadDialog can store
  // its loop index as the type.
  const int order[4] = {marker::kArrow, marker::kDoubleArrow, marker::kCircle, marker::kSquare};
  for (int i = 0; i < 4; ++i) {
    const int type = order[i];
    auto* b = WithId(new QRadioButton(QString::fromUtf8(kTypeTexts[i]), typeBox), kTypeIds[i]);
    types_[type] = b;
    typeLayout->addWidget(b);
  }
  auto* attrBox = WithId(new QGroupBox(QStringLiteral("Attribute"), this), 1093);
  auto* attr = new QVBoxLayout(attrBox);
  line_ = WithId(new QComboBox(attrBox), 741);
  // The stored value is the list index, 0 to 7, not the width shown; marker::LineWidth turns it
  // into the pen width.
  for (int i = 1; i <= 8; ++i) line_->addItem(QString::number(i));
  colour_ = WithId(new CFontColorButton(QString::fromStdString(KalveroStrings().Get(IDS_MORE_COLORS)), attrBox), 678);
  smooth_ = WithId(new QCheckBox(QStringLiteral("Antialias"), attrBox), 1019);
  attr->addWidget(WithId(new QLabel(QStringLiteral("Linewidth"), attrBox), 1094));
  attr->addWidget(line_);
  attr->addWidget(WithId(new QLabel(QStringLiteral("Color"), attrBox), 1151));
  attr->addWidget(colour_);
  attr->addWidget(smooth_);
  sample_ = WithId(new Sample(*this), 644);

  auto* execute = WithId(new QPushButton(QStringLiteral("Execute"), this), 1);
  auto* close = WithId(new QPushButton(QStringLiteral("Close"), this), 2);
  DecorateButton(*execute, 186);
  DecorateButton(*close, 188);
  execute->setDefault(true);
  close->setAutoDefault(false);
  connect(execute, &QPushButton::clicked, this, [this] { Execute(); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  auto* top = new QHBoxLayout;
  top->addWidget(typeBox);
  top->addWidget(attrBox);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(execute);
  buttons->addWidget(close);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addWidget(sample_);
  root->addLayout(buttons);

  values_ = kMarker.Load(CToolSettings(store_, 0));
  adjustSize();
  MarkClicksIntoPicture(this);
  PlaceToolWindow(this, store_, "Marker", QPoint(values_.left, values_.top));
  // The controls are filled before the signals are connected. Otherwise the first change would run
  // ReadDialog and overwrite loaded values with those of controls not yet set.
  types_[values_.type]->setChecked(true);
  line_->setCurrentIndex(values_.line);
  smooth_->setChecked(values_.smooth);
  colour_->SetColor(plat::ColorRef(values_.colour));
  // Switching radio buttons toggles two of them; only the one going on triggers a read.
  for (QAbstractButton* b : types_)
    connect(b, &QAbstractButton::toggled, this, [this](bool on) {
      if (on) ReadDialog();
    });
  connect(line_, &QComboBox::currentIndexChanged, this, [this] { ReadDialog(); });
  connect(smooth_, &QCheckBox::toggled, this, [this] { ReadDialog(); });
  connect(colour_, &CFontColorButton::colorChanged, this, [this] { ReadDialog(); });
  g_marker = this;
  CModelessRegistry::Instance().m_pMarker = this;
}

// Child widgets are deleted later, by the base class, so Shutdown can still read the controls
// here.
CMarker::~CMarker() { Shutdown(); }

CMarker* CMarker::Instance() { return g_marker; }

void CMarker::ReadDialog() {
  for (int t = 0; t < 4; ++t)
    if (types_[t]->isChecked()) values_.type = t;
  // An empty selection has index -1 and is stored as 0.
  values_.line = std::max(0, line_->currentIndex());
  values_.smooth = smooth_->isChecked() ? 1 : 0;
  values_.colour = int(colour_->Color());
  sample_->update();
}

// The event is queued, so the caller returns before Execute starts its tracking loop. Qt deletes
// the posted event.
void CMarker::PostEnter() {
  QApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
}

void CMarker::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    CHelpTopic(help_, "Extras.htm", "Markierung");
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Execute();  // the default button
    return;
  }
  QDialog::keyPressEvent(event);
}

int CMarker::Execute() {
  if (running_ || closed_) return 0;
  // Declared before done and therefore destroyed after it: running_ is cleared while the dialog is
  // still held.
  const Busy busy(*this);
  running_ = true;
  // Clears running_ on every way out, including the early returns; a flag left set would block all
  // later calls.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{running_};
  ReadDialog();
  CChildView& doc = surface_.Document();
  if (!doc.HasImage()) return 0;
  // A copy, so that changes made in the dialog during tracking do not affect the shape being
  // drawn.
  const MarkerValues v = values_;
  plat::Point a{0, 0}, b{0, 0};
  plat::Rect shape{0, 0, 0, 0};
  const plat::Rect bounds = doc.m_Geom.GetImageRectOnScreen();
  if (v.type == marker::kArrow || v.type == marker::kDoubleArrow) {
    CLineTracker tracker(surface_);
    if (!tracker.Track(nullptr)) return 0;
    a = tracker.m_ptStart;
    b = tracker.m_ptEnd;
    doc.ScreenToImage(a);
    doc.ScreenToImage(b);
  } else if (v.type == marker::kCircle || v.type == marker::kSquare) {
    const QCursor cross(Qt::CrossCursor);
    CSelTracker tracker(surface_);
    // The ratio applies only with ModeRatio, which is left out below when Ctrl is down at the
    // press.
    tracker.m_dRatio = 1.0;
    bool tracked = false;
    // The band starts where the button went down, run from the press itself
    // so that a quick drag's moves and release reach it.
    const auto track = [&](QEvent& e) {
      if (closed_) return;
      const auto& press = static_cast<QMouseEvent&>(e);
      unsigned mode = v.type == marker::kCircle ? unsigned(CSelTracker::ModeChord) : 0u;
      if (!(press.modifiers() & Qt::ControlModifier)) mode |= CSelTracker::ModeRatio;
      const QPoint at = surface_.Viewport()->mapFromGlobal(press.globalPosition().toPoint());
      // The first call draws the band, the second lets the user adjust it; giving up either one
      // leaves tracked false. The position is mapped from global coordinates, as both work in the
      // viewport's.
      tracked = tracker.TrackRubberBand(&bounds, mode, at) && tracker.Track(&bounds, mode);
    };
    if (!WaitForMessage(QEvent::MouseButtonPress, &cross, true, track) || closed_ || !tracked) return 0;
    shape = tracker.m_rect;
    // Dragging up or to the left gives swapped edges, which are put in order before the
    // conversion.
    if (shape.right < shape.left) std::swap(shape.left, shape.right);
    if (shape.bottom < shape.top) std::swap(shape.top, shape.bottom);
    doc.m_Geom.ScreenToImage(shape);
  } else {
    return 0;
  }
  // The arrow branch has no closed_ test of its own, so a dialog closed during line tracking is
  // caught here.
  if (closed_) return 0;
  if (!DrawMarker(doc, v, a, b, shape, KalveroStrings().Get(kMarker.undoTextId).c_str(), &strokes_)) return 0;
  if (doc.onChanged) doc.onChanged(false);
  surface_.Viewport()->update();
  if (onDrawn) onDrawn();
  return 1;
}

void CMarker::Shutdown() {
  // Cleared only while they still point here, so that another instance registered since then is
  // not lost.
  if (g_marker == this) g_marker = nullptr;
  if (CModelessRegistry::Instance().m_pMarker == this) CModelessRegistry::Instance().m_pMarker = nullptr;
  // From here on it runs once only: the destructor may follow an earlier close, and neither the
  // settings nor onClosed may be handled twice.
  if (closed_) return;
  closed_ = true;
  ReadDialog();
  values_.left = FramePlace(this).left();
  values_.top = FramePlace(this).top();
  CToolSettings settings(store_, 0);
  kMarker.Save(values_, settings);
  if (onClosed) onClosed();
}
