/*
 * Lays out and paints the status panes and limits how often new texts and progress values reach
 * the screen. Setting either stores the value as pending and calls ShowChanges, which applies and
 * repaints at once if the throttle is due, and otherwise leaves the work to the heldDue_ timer.
 * Both ways end in ApplyHeld, which empties the pending texts. Widths, tips and colours bypass the
 * throttle.
 */
#include "editor/shell/ui/MainStatusBar.h"

#include <algorithm>

#include <QBitmap>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>

#include "editor/shell/ui/ControlIds.h"

// One pane: an optional bitmap at its left, then its text.
class CStatusPane : public QFrame {
 public:
  CStatusPane(int id, bool border, QWidget* parent) : QFrame(parent), id_(id) {
    setFrameStyle(border ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    SetControlId(this, id);
  }
  int Id() const { return id_; }
  void SetBitmap(const QPixmap& bitmap) { bitmap_ = bitmap; }
  void SetText(const QString& text) {
    text_ = text;
    update();
  }
  const QString& Text() const { return text_; }
  // Negative widths count as 0. The frame is added on both sides: with a frame 1 pixel thick, a
  // width of 50 makes the widget 52 wide and leaves 50 for the contents.
  void SetWidth(int width) {
    width_ = width < 0 ? 0 : width;
    setFixedWidth(width_ + 2 * frameWidth());
    setVisible(width_ > 0);
  }
  int Width() const { return width_; }
  void SetColor(const QColor& color) {
    color_ = color;
    update();
  }
  const QColor& Color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter painter(this);
    QRect r = contentsRect();
    if (!bitmap_.isNull()) {
      // Centred vertically: a bitmap 16 high in contents 20 high starts 2 pixels down. The text
      // then begins 2 pixels to the right of it.
      painter.drawPixmap(r.left(), r.top() + (r.height() - bitmap_.height()) / 2, bitmap_);
      r.setLeft(r.left() + bitmap_.width() + 2);
    }
    // Without a valid colour the painter keeps the pen of the widget's palette, which is also what
    // greys the text of a disabled pane.
    if (color_.isValid()) painter.setPen(color_);
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text_);
  }

 private:
  int id_;
  int width_ = 0;
  QString text_;
  QColor color_;
  QPixmap bitmap_;
};

namespace {
const int kPaneTextId = 105;
const int kIndicatorIds[] = {59137, 59138, 59139};
const char* const kIndicatorTexts[] = {"CAP", "NUM", "SCRL"};
}  // namespace

CMainStatusBar::CMainStatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("statusBar%1").arg(kId));
  SetControlId(this, kId);
  for (int i = 0; i < kPaneCount; ++i) {
    // Index 9 is the first indicator, so 9, 10 and 11 map to entries 0, 1 and 2 of both indicator
    // tables.
    const int id = i < 9 ? kPaneTextId : kIndicatorIds[i - 9];
    panes_[i] = new CStatusPane(id, i != kProgressPane, this);
    addWidget(panes_[i], i == kProgressPane ? 1 : 0);
    // Panes before the progress pane stay hidden until SetPaneWidth gives them room.
    if (i < kProgressPane) panes_[i]->SetWidth(0);
  }
  QPixmap bitmap(QStringLiteral(":/kalvero/1118"));
  if (!bitmap.isNull()) {
    // Pixels of exactly this light grey become transparent, so the bar's background shows through.
    bitmap.setMask(bitmap.createMaskFromColor(QColor(192, 192, 192)));
    panes_[0]->SetBitmap(bitmap);
  }
  // Qt can't read the lock keys' states: the indicators stand greyed.
  for (int i = 9; i < kPaneCount; ++i) {
    panes_[i]->SetText(QString::fromLatin1(kIndicatorTexts[i - 9]));
    panes_[i]->SetWidth(TextWidth(panes_[i]->Text()));
    panes_[i]->setEnabled(false);
  }
  panes_[kProgressPane]->setMinimumWidth(0);
  panes_[kProgressPane]->setMaximumWidth(QWIDGETSIZE_MAX);
  panes_[kProgressPane]->setVisible(true);
  progress_ = new QProgressBar(panes_[kProgressPane]);
  progress_->setTextVisible(false);
  // Single shot, because each wait is started afresh by WakeWhenDue with the time still remaining.
  heldDue_.setSingleShot(true);
  // The throttle's clock decides; the timer only wakes the check.
  connect(&heldDue_, &QTimer::timeout, this, [this] {
    if (throttle_.Due())
      ApplyHeld();
    else
      WakeWhenDue();
  });
  // As high as a text pane: a taller bar would grow the status bar when it
  // shows, and the view's refit on that resize would hide it again.
  progress_->setMaximumHeight(QFontMetrics(font()).height() + 2 * panes_[0]->frameWidth());
  auto* layout = new QHBoxLayout(panes_[kProgressPane]);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(progress_);
  progress_->hide();
}

CMainStatusBar::~CMainStatusBar() = default;

CStatusPane* CMainStatusBar::Pane(int pane) const {
  return pane >= 0 && pane < kPaneCount ? panes_[pane] : nullptr;
}

int CMainStatusBar::PaneId(int pane) const { return Pane(pane) ? Pane(pane)->Id() : 0; }

void CMainStatusBar::SetPaneText(int pane, const QString& text) {
  if (!Pane(pane)) return;
  // A further text for the same pane replaces the pending one, so just the latest is shown.
  heldTexts_[size_t(pane)] = text;
  ShowChanges();
}

QString CMainStatusBar::PaneText(int pane) const {
  if (!Pane(pane)) return QString();
  // The pending text comes first, so a caller reads back what it set even before the pane shows
  // it.
  return heldTexts_[size_t(pane)] ? *heldTexts_[size_t(pane)] : Pane(pane)->Text();
}

void CMainStatusBar::SetPaneWidth(int pane, int width) {
  // The progress pane takes the room left over.
  if (pane != kProgressPane)
    if (CStatusPane* p = Pane(pane)) p->SetWidth(width);
}

int CMainStatusBar::PaneWidth(int pane) const {
  // SetWidth is not used on this pane, so its stored width stays 0; the real width comes from the
  // layout.
  if (pane == kProgressPane) return panes_[pane]->contentsRect().width();
  return Pane(pane) ? Pane(pane)->Width() : 0;
}

void CMainStatusBar::SetPaneTipText(int pane, const QString& tip) {
  if (CStatusPane* p = Pane(pane)) p->setToolTip(tip);
}

QString CMainStatusBar::PaneTipText(int pane) const { return Pane(pane) ? Pane(pane)->toolTip() : QString(); }

void CMainStatusBar::SetPaneTextColor(int pane, const QColor& color) {
  if (CStatusPane* p = Pane(pane)) p->SetColor(color);
}

QColor CMainStatusBar::PaneTextColor(int pane) const { return Pane(pane) ? Pane(pane)->Color() : QColor(); }

void CMainStatusBar::EnableProgress(bool on, int total, bool showText) {
  // QProgressBar takes a range of 0 to 0 as a busy indicator, so a total of 0 or less becomes 1.
  progress_->setRange(0, total > 0 ? total : 1);
  progress_->setValue(0);
  // Reset together with the bar; otherwise the next ApplyHeld would bring back the previous job's
  // value.
  progressValue_ = 0;
  progress_->setTextVisible(showText);
  progress_->setVisible(on);
}

void CMainStatusBar::SetProgress(int value) {
  progressValue_ = value;
  ShowChanges();
}

void CMainStatusBar::ApplyHeld() {
  // Everything pending is applied below, so a wake-up still scheduled would find nothing to do.
  heldDue_.stop();
  for (int i = 0; i < kPaneCount; ++i) {
    if (!heldTexts_[size_t(i)]) continue;
    // A text equal to the one shown is dropped without asking for a repaint.
    if (panes_[i]->Text() != *heldTexts_[size_t(i)]) panes_[i]->SetText(*heldTexts_[size_t(i)]);
    heldTexts_[size_t(i)].reset();
  }
  if (progress_->value() == progressValue_) return;
  // QProgressBar repaints itself on each change it can show; the throttle
  // decides here (enabling the updates again asks the event loop for one).
  progress_->setUpdatesEnabled(false);
  progress_->setValue(progressValue_);
  progress_->setUpdatesEnabled(true);
}

// A null clock falls back to ownClock_, a member that lives as long as the throttle. A clock
// passed in is not owned and must outlive its use here.
void CMainStatusBar::SetClock(IClock* clock) { throttle_ = CProgressThrottle(clock ? clock : &ownClock_, kRepaintMs); }

void CMainStatusBar::ShowChanges() {
  if (throttle_.Due()) {
    ApplyHeld();
    repaint();
  } else if (!heldDue_.isActive()) {
    WakeWhenDue();
  }
}

// At least 1 ms, so that a remaining time of 0 doesn't start a zero timer.
void CMainStatusBar::WakeWhenDue() { heldDue_.start(int(std::max<uint32_t>(1, throttle_.Remaining()))); }

// Asks for the bar's own hidden flag; isVisible() would also be false while the window around it
// is not shown.
bool CMainStatusBar::IsProgressOn() const { return !progress_->isHidden(); }

int CMainStatusBar::Progress() const { return progressValue_; }

int CMainStatusBar::ProgressTotal() const { return progress_->maximum(); }

int CMainStatusBar::TextWidth(const QString& text) const {
  return QFontMetrics(font()).horizontalAdvance(text) + 2;
}
