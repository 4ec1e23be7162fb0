/*
 * Draws a hint over an empty line edit and sizes the field to hold it. Text changes switch the
 * hint on and off, and painting checks the text again, so a hint forced on never covers typed
 * text. The size hints and the drawing area use the same margins and have to change together.
 */
#include "editor/shell/ui/HintEdit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace {
constexpr size_t kMaxHint = 128;
constexpr int kOffset = 192;
constexpr int kTextMargin = 2;  // QLineEdit's own space beside its text
}  // namespace

CHintEdit::CHintEdit(QWidget* parent) : QLineEdit(parent) {
  colour_ = AutomaticColor(palette().color(QPalette::Base));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { ShowHint(t.isEmpty()); });
}

QColor CHintEdit::AutomaticColor(const QColor& w) {
  // A white base gives (255 + 192) % 256 = 191 per channel, a light grey; black gives 192.
  return QColor((w.red() + kOffset) % 256, (w.green() + kOffset) % 256, (w.blue() + kOffset) % 256);
}

void CHintEdit::SetHintText(const char* text) {
  hint_ = text ? text : "";
  if (hint_.size() > kMaxHint) {
    // Byte n is the first one dropped. While it continues a character, n steps back to that
    // character's lead byte: with a three-byte character at bytes 127 to 129, n goes from 128 to
    // 127 and the whole character is left out.
    size_t n = kMaxHint;
    while (n > 0 && (static_cast<unsigned char>(hint_[n]) & 0xC0) == 0x80) --n;  // a continuation byte
    hint_.resize(n);
  }
  // The size hints depend on the hint's width, so the layout has to ask for them again.
  updateGeometry();
  if (showing_) update();
}

void CHintEdit::SetHintColor(const QColor& colour) {
  colour_ = colour;
  automatic_ = false;
  update();
}

void CHintEdit::ShowHint(bool on) {
  showing_ = on;
  update();
}

QRect CHintEdit::HintArea() const {
  QStyleOptionFrame opt;
  initStyleOption(&opt);
  const QMargins m = textMargins();
  return style()->subElementRect(QStyle::SE_LineEditContents, &opt, this)
      .adjusted(m.left() + kTextMargin, m.top(), -m.right() - kTextMargin, -m.bottom());
}

int CHintEdit::HintWidthNeeded() const {
  if (hint_.empty()) return 0;
  const QMargins m = textMargins();
  // Adds back the margins that HintArea takes off: a 100-pixel hint without text margins needs 100
  // + 4 + 1 = 105 pixels inside the frame.
  const int contents = fontMetrics().horizontalAdvance(QString::fromStdString(hint_)) + 2 * kTextMargin + 1 +
                       m.left() + m.right();
  QStyleOptionFrame opt;
  initStyleOption(&opt);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(contents, height()), this).width();
}

QSize CHintEdit::minimumSizeHint() const {
  QSize s = QLineEdit::minimumSizeHint();
  s.setWidth(std::max(s.width(), HintWidthNeeded()));
  return s;
}

QSize CHintEdit::sizeHint() const {
  QSize s = QLineEdit::sizeHint();
  s.setWidth(std::max(s.width(), HintWidthNeeded()));
  return s;
}

void CHintEdit::paintEvent(QPaintEvent* e) {
  // The base class paints first, or its background would cover the hint.
  QLineEdit::paintEvent(e);
  if (!showing_ || hint_.empty() || !text().isEmpty()) return;
  QPainter p(this);
  p.setFont(font());
  p.setPen(colour_);
  // Centred when it fits; else from the left edge, shortened with an
  // ellipsis, so that neither end is cut off.
  const QRect area = HintArea().translated(1, 1);
  const QString hint = QString::fromStdString(hint_);
  const QFontMetrics fm(font());
  if (fm.horizontalAdvance(hint) <= area.width())
    p.drawText(area, Qt::AlignCenter, hint);
  else
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(hint, Qt::ElideRight, area.width()));
}

void CHintEdit::changeEvent(QEvent* e) {
  QLineEdit::changeEvent(e);
  // A colour given to SetHintColor clears automatic_ and so survives a palette change.
  if (e->type() == QEvent::PaletteChange && automatic_) colour_ = AutomaticColor(palette().color(QPalette::Base));
}
