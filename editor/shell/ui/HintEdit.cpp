#include "editor/shell/ui/HintEdit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr size_t kMaxHint = 128;
constexpr int kOffset = 192;
}  // namespace

CHintEdit::CHintEdit(QWidget* parent) : QLineEdit(parent) {
  colour_ = AutomaticColor(palette().color(QPalette::Base));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { ShowHint(t.isEmpty()); });
}

QColor CHintEdit::AutomaticColor(const QColor& w) {
  return QColor((w.red() + kOffset) % 256, (w.green() + kOffset) % 256, (w.blue() + kOffset) % 256);
}

void CHintEdit::SetHintText(const char* text) {
  hint_ = text ? text : "";
  if (hint_.size() > kMaxHint) {
    size_t n = kMaxHint;
    while (n > 0 && (static_cast<unsigned char>(hint_[n]) & 0xC0) == 0x80) --n;  // a continuation byte
    hint_.resize(n);
  }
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

void CHintEdit::paintEvent(QPaintEvent* e) {
  QLineEdit::paintEvent(e);
  if (!showing_ || hint_.empty() || !text().isEmpty()) return;
  QPainter p(this);
  p.setFont(font());
  p.setPen(colour_);
  // Centred when it fits; else from the left edge, shortened with an
  // ellipsis, so that neither end is cut off.
  const QRect area = rect().adjusted(4, 0, -4, 0).translated(1, 1);
  const QString hint = QString::fromStdString(hint_);
  const QFontMetrics fm(font());
  if (fm.horizontalAdvance(hint) <= area.width())
    p.drawText(area, Qt::AlignCenter, hint);
  else
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(hint, Qt::ElideRight, area.width()));
}

void CHintEdit::changeEvent(QEvent* e) {
  QLineEdit::changeEvent(e);
  if (e->type() == QEvent::PaletteChange && automatic_) colour_ = AutomaticColor(palette().color(QPalette::Base));
}
