/*
 * Lets the user measure distances, angles and areas on the picture with a line or polygon tracker,
 * and set the scale they are reckoned in. A button runs its method, which blocks in the tracker
 * while a callback shows live values, then turns the screen points into image points and has
 * model_ work out the result. The result goes to the info file; with a text size above 0 the
 * figure is also drawn into the image and a label offered for dropping. The constructor loads the
 * settings, registers the window and filters the view's mouse moves, and Shutdown takes all that
 * back and saves the settings.
 */
#include "editor/tools_retouch/ui/MeasuringDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "editor/shell/FileHelpers.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/TextIO.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DragLabel.h"
#include "editor/shell/ui/FontHeight.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/shell/ui/WaitForMessage.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/tools_retouch/RetouchWindows.h"
#include "editor/view/ChildView.h"
#include "editor/view/ViewModes.h"
#include "editor/view/ui/LineTracker.h"
#include "editor/view/ui/PolyTracker.h"

namespace {
// Set at the end of the constructor, cleared in Shutdown.
CMeasuringDlg* g_measuring = nullptr;
constexpr int kPromptReference = 321;
constexpr int kBadReference = 64101;

// Handed to the trackers as a plain void pointer. It sits on the stack of the measuring method,
// which is long enough because Track returns only when the tracking is over.
struct LiveData {
  CMeasuringDlg* dlg;
  CChildView* doc;
};

QString Utf8(const std::string& s) { return QString::fromUtf8(s.c_str(), qsizetype(s.size())); }

// Checkable, so the button stays down while its tracker runs; each measuring method releases it
// after Track. An icon of 0 means none. Auto-default is off so that Enter in the scale field does
// not start a measurement.
QPushButton* PushCheck(QWidget* parent, const char* text, int id, int icon) {
  auto* b = WithId(new QPushButton(QString::fromUtf8(text), parent), id);
  b->setCheckable(true);
  b->setAutoDefault(false);
  if (icon) b->setIcon(QIcon(QStringLiteral(":/kalvero/%1").arg(icon)));
  return b;
}

QLineEdit* ReadOnly(QWidget* parent, int id) {
  auto* e = WithId(new QLineEdit(parent), id);
  e->setReadOnly(true);
  return e;
}

// The label: the text in black on white in "Arial" of the size, one pixel
// of margin round the text extent.
QImage LabelImage(const std::string& text, int size) {
  const QFont font = MakeHeightFont("Arial", -size, false, false, false);
  const QFontMetrics fm(font);
  const QString t = Utf8(text);
  const QSize extent(fm.horizontalAdvance(t), fm.height());
  // Empty text has no width and yields a null image, which OfferLabel takes as nothing to place.
  if (extent.isEmpty()) return {};
  // A text of 40 by 12 pixels gives an image of 42 by 14.
  QImage img(extent + QSize(2, 2), QImage::Format_RGB32);
  if (img.isNull()) return {};
  img.fill(Qt::white);
  QPainter p(&img);
  p.setFont(font);
  p.setPen(Qt::black);
  p.setRenderHint(QPainter::TextAntialiasing);
  // drawText takes the baseline, not the top, so the ascent is added to the margin of 1.
  p.drawText(1, 1 + fm.ascent(), t);
  return img;
}
}  // namespace

CMeasuringDlg::CMeasuringDlg(IViewSurface& surface, plat::SettingsStore& store, plat::Prompter* prompter, IHelp* help,
                             QWidget* parent)
    : CToolDialog(parent),
      surface_(surface),
      doc_(surface.Document()),
      port_(surface.Viewport()),
      store_(store),
      prompter_(prompter),
      help_(help) {
  setWindowTitle(QStringLiteral("Measuring"));
  setModal(false);

  mouse_ = ReadOnly(this, 1011);
  define_ = PushCheck(this, "Define scale", 738, 0);
  unit_ = WithId(new QComboBox(this), 854);
  MakeTypedCombo(*unit_);
  for (const char* u : measuring::kUnits) unit_->addItem(QString::fromUtf8(u));
  scale_ = WithId(new QLineEdit(this), 863);
  textSize_ = WithId(new QScrollBar(Qt::Horizontal, this), 1095);
  // The range is set before valueChanged is connected, and it matches the clamp in SetTextSize.
  textSize_->setRange(0, 255);
  textSize_->setSingleStep(1);
  textSize_->setPageStep(15);
  textSizeText_ = ReadOnly(this, 1069);
  distance_ = PushCheck(this, "Measure distance", 741, 368);
  distanceText_ = ReadOnly(this, 856);
  angle_ = PushCheck(this, "Measure angle", 858, 366);
  cw_ = ReadOnly(this, 859);
  ccw_ = ReadOnly(this, 860);
  plane_ = PushCheck(this, "Measure plane", 746, 370);
  planeText_ = ReadOnly(this, 857);

  auto* g = new QGridLayout(this);
  // Widgets of one row share the value of row; the last one of each row moves it on with row++.
  int row = 0;
  g->addWidget(new QLabel(QStringLiteral("Mouse:"), this), row, 0);
  g->addWidget(mouse_, row++, 1, 1, 2);
  g->addWidget(define_, row++, 0, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Unit per pixel"), this), row, 0);
  g->addWidget(unit_, row, 1);
  g->addWidget(scale_, row++, 2);
  g->addWidget(textSize_, row, 0);
  g->addWidget(new QLabel(QStringLiteral("Label"), this), row, 1);
  g->addWidget(textSizeText_, row++, 2);
  g->addWidget(distance_, row, 0);
  g->addWidget(distanceText_, row++, 1, 1, 2);
  g->addWidget(angle_, row, 0);
  g->addWidget(cw_, row, 1);
  g->addWidget(ccw_, row++, 2);
  g->addWidget(new QLabel(QStringLiteral("cw"), this), row, 1);
  g->addWidget(new QLabel(QStringLiteral("ccw"), this), row++, 2);
  g->addWidget(plane_, row, 0);
  g->addWidget(planeText_, row++, 1, 1, 2);

  // Each input: a close meanwhile ends it, and nothing more happens.
  const auto input = [this](void (CMeasuringDlg::*measure)()) {
    // The member pointer is copied into the slot, since input itself is gone when the button is
    // clicked. Busy spans the whole method, including the nested loops of the tracker and the
    // dialogs.
    return [this, measure] {
      const Busy busy(*this);
      (this->*measure)();
    };
  };
  connect(define_, &QPushButton::clicked, this, input(&CMeasuringDlg::DefineScale));
  connect(distance_, &QPushButton::clicked, this, input(&CMeasuringDlg::MeasureDistance));
  connect(angle_, &QPushButton::clicked, this, input(&CMeasuringDlg::MeasureAngle));
  connect(plane_, &QPushButton::clicked, this, input(&CMeasuringDlg::MeasurePlane));
  // activated comes only from a choice by the user, so the setEditText calls in this constructor
  // do not trigger it.
  connect(unit_, &QComboBox::activated, this, [this](int i) {
    model_.unit = unit_->itemText(i).toStdString();
    unit_->setEditText(unit_->itemText(i));
  });
  connect(scale_, &QLineEdit::textEdited, this, [this](const QString& t) { ScaleEdited(t); });
  connect(textSize_, &QScrollBar::valueChanged, this, [this](int v) { SetTextSize(v); });

  // On cancel text stays untouched and DefineScale stops without changing the scale.
  askLength = [this](std::string& text) {
    CGetTextInput input(kPromptReference, this);
    if (input.exec() != QDialog::Accepted) return false;
    text = input.text;
    return true;
  };
  placeLabel = [this](const std::string&, const QImage& dragged, plat::Point& at) {
    CDragLabel label;
    if (!label.CreateFromImage(dragged)) return false;
    QWidget* port = port_;
    // Posted, not sent: the move waits in the queue until the drag below handles events, so the
    // drag has a position even if the mouse rests.
    QApplication::postEvent(port, new QMouseEvent(QEvent::MouseMove, QPointF(port->mapFromGlobal(QCursor::pos())),
                                                  QPointF(QCursor::pos()), Qt::NoButton, Qt::NoButton,
                                                  Qt::NoModifier));
    QPoint drop = QCursor::pos();
    // Only a drop on the view itself counts; its place is then turned from screen to widget to
    // image coordinates.
    if (label.Drag(port, drop) != port) return false;
    const QPoint local = port->mapFromGlobal(drop);
    at = {local.x(), local.y()};
    doc_.ScreenToImage(at);
    return true;
  };

  // Loaded first, because the placement and the text size below come from these values.
  values_ = LoadMeasuringSettings(store_);
  adjustSize();
  MarkClicksIntoPicture(this);
  PlaceToolWindow(this, store_, "Meas", QPoint(values_.left, values_.top));
  // The info file is read before the unit and scale are shown, so the fields start with the values
  // of this picture.
  model_.ReadInfo(InfoPath());
  model_.m_ShowMouseText = [this](const std::string& t) { mouse_->setText(Utf8(t)); };
  unit_->setEditText(Utf8(model_.unit));
  ShowScale();
  SetTextSize(values_.textSize);
  {
    // SetTextSize has just stored the value, so the scroll bar follows silently and does not call
    // it again. It gets the clamped value.
    const QSignalBlocker block(textSize_);
    textSize_->setValue(values_.textSize);
  }
  g_measuring = this;
  CModelessRegistry::Instance().m_pMeasure = this;
  port_->installEventFilter(this);
}

// Covers deletion without a close; after an earlier Shutdown only the two pointer checks run
// again.
CMeasuringDlg::~CMeasuringDlg() { Shutdown(); }

CMeasuringDlg* CMeasuringDlg::Instance() { return g_measuring; }

// Null for an id whose control is no line edit, such as the unit box 854.
QLineEdit* CMeasuringDlg::ResultEdit(int id) const { return qobject_cast<QLineEdit*>(FindControl(this, id)); }

// Asked anew at each use, not kept, so it follows the document. Empty if no path can be formed.
std::string CMeasuringDlg::InfoPath() const {
  std::string path;
  return GetInfoFilePath(&doc_, path) ? path : std::string();
}

// showing_ tells ScaleEdited that the text is the program's own. Fifteen digits keep 0.1 readable
// as 0.1, where seventeen would show 0.10000000000000001.
void CMeasuringDlg::ShowScale() {
  showing_ = true;
  scale_->setText(QString::number(model_.scale, 'g', 15));
  showing_ = false;
}

// Runs at each keystroke: a text that parses goes to the model and the info file at once, any
// other leaves the last good scale in force.
void CMeasuringDlg::ScaleEdited(const QString& text) {
  double v = 0;
  if (showing_ || !ParseReferenceLength(text.toStdString(), v)) return;  // half-typed text is not taken
  model_.scale = v;
  model_.WriteScale(InfoPath());
}

// 300 becomes 255 and -5 becomes 0. Size 0 has a meaning of its own: the measuring methods then
// show and store the result but leave the image alone.
void CMeasuringDlg::SetTextSize(int size) {
  values_.textSize = std::clamp(size, 0, 255);
  textSizeText_->setText(QString::number(values_.textSize));
}

// Only listens. Returning false lets the view, and a tracker running on it, still get the move.
bool CMeasuringDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == port_ && event->type() == QEvent::MouseMove) {
    CRetouchWindows tools;
    tools.measuring = &model_;
    ShowCursorPosition(tools, static_cast<QMouseEvent*>(event)->position().toPoint());
  }
  return false;
}

void CMeasuringDlg::Refresh() {
  if (doc_.onChanged) doc_.onChanged(false);
  if (port_) port_->update();
}

// The tracker works in screen points, so both ends are converted before the model sees them.
// Nothing is stored if the tracking or the length prompt is given up.
void CMeasuringDlg::DefineScale() {
  CChildView& doc = doc_;
  CLineTracker tracker(surface_);
  const int drawn = tracker.Track(nullptr);
  // Released before the first early return, so the button comes up however the input ends.
  define_->setChecked(false);
  if (!drawn) return;
  std::string text;
  if (!askLength || !askLength(text)) return;
  plat::Point a = tracker.m_ptStart, b = tracker.m_ptEnd;
  doc.ScreenToImage(a);
  doc.ScreenToImage(b);
  // A refused length is reported together with the scale still held by the model, and the info
  // file is not written.
  if (!model_.DefineScale(a, b, text)) {
    plat::MessageBox(prompter_,
                     KalveroStrings().Format(kBadReference, {text, textio::FormatC("%g", model_.scale)}),
                     "Measuring", plat::MB_OK | plat::MB_ICONWARNING);
    return;
  }
  ShowScale();
  model_.WriteScale(InfoPath());
}

void CMeasuringDlg::MeasureDistance() {
  CChildView& doc = doc_;
  CLineTracker tracker(surface_);
  LiveData live{this, &doc};
  tracker.m_pMoveData = &live;
  tracker.m_pfnMove = [](plat::Point* start, plat::Point* end, void* data) {
    auto* d = static_cast<LiveData*>(data);
    // Copies are converted; the tracker goes on using its own points in screen coordinates.
    plat::Point a = *start, b = *end;
    d->doc->ScreenToImage(a);
    d->doc->ScreenToImage(b);
    d->dlg->distanceText_->setText(Utf8(d->dlg->model_.MeasureDistance(a, b)));
    // Painted at once, so the value keeps up with the moving line.
    d->dlg->distanceText_->repaint();
  };
  const int drawn = tracker.Track(nullptr);
  distance_->setChecked(false);
  plat::Point a = tracker.m_ptStart, b = tracker.m_ptEnd;
  doc.ScreenToImage(a);
  doc.ScreenToImage(b);
  if (drawn) distanceText_->setText(Utf8(model_.MeasureDistance(a, b)));
  // Written even when the tracking was given up, with whatever value the model then holds.
  CMeasuring::WriteInfoValue(InfoPath(), "Line", model_.LineValue());
  if (!drawn || values_.textSize <= 0) return;
  // Must come before the drawing, so that undo can bring back the image without the line and its
  // label.
  model_.EnsureUndo(doc, kMeasuring.undoTextId);
  DrawMeasureLine(doc.m_Image, a, b);
  Refresh();
  OfferLabel(model_.DistanceText(), true);
}

void CMeasuringDlg::MeasureAngle() {
  CChildView& doc = doc_;
  CPolyTracker tracker(surface_);
  // An angle needs two legs and their common point, hence three points.
  tracker.m_nMaxPoints = 3;
  LiveData live{this, &doc};
  tracker.m_pMoveData = &live;
  tracker.m_pfnMove = [](CPoly2D* poly, void* data) {
    auto* d = static_cast<LiveData*>(data);
    // The conversion changes the polygon in place, so it works on a copy.
    CPoly2D p(*poly);
    d->doc->m_Geom.ScreenToImage(p);
    const double a = d->dlg->model_.MeasureAngle(p);
    d->dlg->cw_->setText(Utf8(CMeasuringModel::AngleText(a)));
    // The two fields always add up to 360: 90 in one gives 270 in the other.
    d->dlg->ccw_->setText(Utf8(CMeasuringModel::AngleText(360 - a)));
  };
  const int done = tracker.Track(nullptr, nullptr);
  angle_->setChecked(false);
  CPoly2D points(tracker.m_poly);
  doc.m_Geom.ScreenToImage(points);
  if (done) {
    const double a = model_.MeasureAngle(points);
    cw_->setText(Utf8(CMeasuringModel::AngleText(a)));
    ccw_->setText(Utf8(CMeasuringModel::AngleText(360 - a)));
  }
  CMeasuring::WriteInfoValue(InfoPath(), "AngleCW", model_.AngleValue());
  // Without three points there is no figure to draw, though the value has been stored above.
  if (!done || values_.textSize <= 0 || points.GetSize() < 3) return;
  model_.EnsureUndo(doc, kMeasuring.undoTextId);
  DrawMeasurePath(doc.m_Image, points, false);
  Refresh();
  double a = model_.result;
  // The label carries the smaller of the two angles: 270 becomes 90, while 180 stays 180.
  if (a >= 180) a = 360 - a;
  OfferLabel(CMeasuringModel::AngleText(a), true);
}

void CMeasuringDlg::MeasurePlane() {
  CChildView& doc = doc_;
  CPolyTracker tracker(surface_);
  LiveData live{this, &doc};
  tracker.m_pMoveData = &live;
  tracker.m_pfnMove = [](CPoly2D* poly, void* data) {
    auto* d = static_cast<LiveData*>(data);
    CPoly2D p(*poly);
    d->doc->m_Geom.ScreenToImage(p);
    d->dlg->planeText_->setText(Utf8(d->dlg->model_.MeasurePlane(p)));
  };
  // The tracker is given the image's rectangle on the screen as its bounds; the angle and distance
  // trackers get none.
  const plat::Rect bounds = doc.m_Geom.GetImageRectOnScreen();
  const int done = tracker.Track(nullptr, &bounds);
  plane_->setChecked(false);
  CPoly2D points(tracker.m_poly);
  doc.m_Geom.ScreenToImage(points);
  if (done) planeText_->setText(Utf8(model_.MeasurePlane(points)));
  CMeasuring::WriteInfoValue(InfoPath(), "Plane", model_.PlaneValue());
  if (!done || values_.textSize <= 0 || points.GetSize() < 3) return;
  model_.EnsureUndo(doc, kMeasuring.undoTextId);
  DrawMeasurePath(doc.m_Image, points, true);
  Refresh();
  // Unlike the other two, this does not wait for the left button to be released.
  OfferLabel(model_.PlaneText(), false);
}

// Shared last step of the three measurements. It takes no undo state itself, as the callers did so
// before drawing. If the label is not placed, the drawn figure still stays in the image.
void CMeasuringDlg::OfferLabel(const std::string& text, bool afterRelease) {
  // If the button is still down from the tracking, its release is awaited here, so it is not left
  // over for the label's drag.
  if (afterRelease && (QGuiApplication::mouseButtons() & Qt::LeftButton))
    WaitForMessage(QEvent::MouseButtonRelease, nullptr, false);
  const QImage label = LabelImage(text, values_.textSize);
  if (label.isNull() || !placeLabel) return;
  const double z = doc_.m_Geom.m_dZoom;
  // The dragged picture follows the zoom so that it looks as large as the result will. A label of
  // 42 by 14 is dragged as 21 by 7 at zoom 0.5; at 0.05 the height would become 0 and is raised to
  // 1. The paste below uses the unscaled label.
  const QSize shown(std::max(1, int(label.width() * z)), std::max(1, int(label.height() * z)));
  plat::Point at{0, 0};
  if (!placeLabel(text, label.scaled(shown), at)) return;
  CChildView& doc = doc_;
  PasteLabel(doc.m_Image, label.constBits(), int(label.bytesPerLine()), label.width(), label.height(), at);
  Refresh();
}

void CMeasuringDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    CHelpTopic(help_, "Vermessung.htm", "");
    return;
  }
  QDialog::keyPressEvent(event);
}

// May run twice, from closing and from the destructor. The pointers are checked each time, but
// closed_ lets the saving and onClosed happen once. It is set before them, so a call back into
// Shutdown from onClosed returns early.
void CMeasuringDlg::Shutdown() {
  if (g_measuring == this) g_measuring = nullptr;
  if (CModelessRegistry::Instance().m_pMeasure == this) CModelessRegistry::Instance().m_pMeasure = nullptr;
  if (closed_) return;
  closed_ = true;
  if (port_) port_->removeEventFilter(this);
  values_.left = FramePlace(this).left();
  values_.top = FramePlace(this).top();
  SaveMeasuringSettings(store_, values_);
  // The callback refers to mouse_, so it is dropped before the window goes.
  model_.m_ShowMouseText = nullptr;
  if (onClosed) onClosed();
}

// Does nothing when no measuring is open. The point is shown as given, with no conversion to image
// coordinates; each number is padded to four places, so (12, 345) reads as "  12, 345".
void ShowCursorPosition(const CRetouchWindows& tools, const QPoint& point) {
  CMeasuring* measuring = tools.measuring;
  if (!measuring) return;
  measuring->m_MouseText = QString::asprintf("%4d,%4d", point.x(), point.y()).toStdString();
  measuring->UpdateData(0);
}
