/*
 * Paints its own two-pixel border over the normal combo box and switches it between flat and
 * sunken. Entering or moving the mouse goes through Hover, which starts a timer that polls until
 * the pointer has left; focus keeps the border sunken meanwhile. DrawBorder only records the state
 * and requests a repaint, and paintEvent does the drawing. The list shows each font family in its
 * own face through the delegate.
 */
#include "editor/shell/ui/FlatComboBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Each item in the face it names, 11 points, at the item's top-left corner.
class FaceDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Draws the whole item without the base class, so the background and the selection colours are
  // set here as well.
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
    const bool selected = o.state & QStyle::State_Selected;
    p->fillRect(o.rect, selected ? o.palette.color(QPalette::Highlight) : QColor(Qt::white));
    QFont f(index.data().toString());
    f.setPointSize(11);
    p->setFont(f);
    p->setPen(selected ? o.palette.color(QPalette::HighlightedText) : o.palette.color(QPalette::Text));
    p->drawText(o.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data().toString());
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    // Must use the same face and size as paint, or the text would not fit its row.
    QFont f(index.data().toString());
    f.setPointSize(11);
    return {QFontMetrics(f).horizontalAdvance(index.data().toString()) + 4, QFontMetrics(f).height()};
  }
};

void Frame(QPainter& p, const QRect& r, const QColor& tl, const QColor& br) {
  p.setPen(tl);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(br);
  p.drawLine(r.topRight(), r.bottomRight());
  p.drawLine(r.bottomLeft(), r.bottomRight());
}

}  // namespace

CFlatComboBox::CFlatComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new FaceDelegate(this));
  setMouseTracking(true);
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, [this]() {
    // While the pointer is inside, the timer keeps running; once it has left, the timer stops and
    // the border goes flat unless the box has the focus.
    if (rect().contains(mapFromGlobal(QCursor::pos())) && underMouse()) return;
    timer_.stop();
    hover_ = false;
    if (!focus_) DrawBorder(false);
  });
  // Emitted only for a choice by the user, so refilling the list doesn't overwrite faceName.
  connect(this, &QComboBox::textActivated, this, [this](const QString& t) { faceName = t; });
}

void CFlatComboBox::FillFontNames() {
  clear();
  addItems(QFontDatabase::families());
  // The match is exact, including case. A family that isn't installed leaves the selection as
  // adding the items set it, and faceName keeps its value.
  const int i = findText(faceName, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i >= 0) setCurrentIndex(i);
}

void CFlatComboBox::DrawBorder(bool hot) {
  hot_ = hot;
  update();
}

void CFlatComboBox::paintEvent(QPaintEvent* e) {
  QComboBox::paintEvent(e);
  QPainter p(this);
  const QPalette& pal = palette();
  QRect r = rect().adjusted(1, 1, -2, -2);
  // The flat look comes from drawing both frames in the button colour, which hides the edge the
  // base class painted. A disabled box takes the other branch whatever hot_ says.
  if (isEnabled() && !hot_) {
    Frame(p, r, pal.color(QPalette::Button), pal.color(QPalette::Button));
    r.adjust(-1, -1, 1, 1);
    Frame(p, r, pal.color(QPalette::Button), pal.color(QPalette::Button));
  } else {
    Frame(p, r, pal.color(QPalette::Shadow), pal.color(QPalette::Midlight));
    r.adjust(-1, -1, 1, 1);
    Frame(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
  }
}

void CFlatComboBox::focusInEvent(QFocusEvent* e) {
  QComboBox::focusInEvent(e);
  focus_ = true;
  DrawBorder(true);
}

void CFlatComboBox::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  focus_ = false;
  DrawBorder(false);
}

void CFlatComboBox::Hover() {
  // With the focus the border is sunken already, and with hover_ set the timer is already running,
  // so repeated mouse moves cause no further repaints.
  if (focus_ || hover_) return;
  DrawBorder(true);
  timer_.start();
  hover_ = true;
}

void CFlatComboBox::mouseMoveEvent(QMouseEvent* e) {
  Hover();
  QComboBox::mouseMoveEvent(e);
}

void CFlatComboBox::enterEvent(QEnterEvent* e) {
  Hover();
  QComboBox::enterEvent(e);
}

bool CFlatComboBox::event(QEvent* e) {
  const bool r = QComboBox::event(e);
  // Rebuilds the list after the base class has handled the change; the selection is found again
  // through faceName.
  if (e->type() == QEvent::ApplicationFontChange) FillFontNames();
  return r;
}
