#include "editor/shell/ui/QtLayoutHost.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>

#include "editor/shell/ui/ControlIds.h"

namespace {
plat::Rect ToRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

// The width a push button needs to show its text and image whole: the
// sizes of the dialog templates were made for other fonts.
int ButtonNeeds(const QPushButton& b) {
  if (b.text().isEmpty()) return 0;
  QString text = b.text();
  static const QRegularExpression kMnemonic(QStringLiteral("&(?!&)"));
  text.remove(kMnemonic);
  const QStyle* style = b.style();
  int need = b.fontMetrics().horizontalAdvance(text) + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &b) +
             2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &b);
  if (!b.icon().isNull()) need += b.iconSize().width() + 4;
  return need;
}
}  // namespace

plat::Rect CQtLayoutControl::Geometry() const {
  if (!control_ || !dialog_) return {0, 0, 0, 0};
  QRect g = control_->geometry();
  if (!control_->testAttribute(Qt::WA_Resized))
    g.setSize(control_->sizeHint().expandedTo(control_->minimumSize()).boundedTo(control_->maximumSize()).expandedTo(
        QSize(0, 0)));
  if (const auto* button = qobject_cast<const QPushButton*>(control_.data()))
    g.setWidth(std::max(g.width(), std::min(ButtonNeeds(*button), control_->maximumWidth())));
  QWidget* parent = control_->parentWidget();
  if (parent && parent != dialog_) g.moveTopLeft(parent->mapTo(dialog_, g.topLeft()));
  return ToRect(g);
}

void CQtLayoutControl::MoveTo(const plat::Rect& r) {
  if (!control_ || !dialog_) return;
  QPoint topLeft(r.left, r.top);
  QWidget* parent = control_->parentWidget();
  if (parent && parent != dialog_) topLeft = parent->mapFrom(dialog_, topLeft);
  control_->setGeometry(topLeft.x(), topLeft.y(), std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
  control_->update();
}

LayoutControlKind CQtLayoutControl::Kind() const {
  if (qobject_cast<QComboBox*>(control_)) return LayoutControlKind::DropDownCombo;
  if (qobject_cast<QGroupBox*>(control_) || qobject_cast<QTabWidget*>(control_)) return LayoutControlKind::Frame;
  return LayoutControlKind::Plain;
}

ILayoutControl* CQtLayoutHost::FindControl(int id) {
  QWidget* w = ::FindControl(dialog_, id);
  if (!w) return nullptr;
  auto& slot = controls_[w];
  if (!slot) slot = std::make_unique<CQtLayoutControl>(dialog_, w);
  return slot.get();
}

plat::Rect CQtLayoutHost::ClientRect() const { return ToRect(dialog_->rect()); }

bool CQtLayoutHost::WindowRect(plat::Rect* r) const {
  if (!dialog_->isWindow()) return false;
  *r = ToRect(dialog_->geometry());
  return true;
}

void CQtLayoutHost::SetWindowRect(const plat::Rect& r) {
  const QRect g(r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (g != dialog_->geometry()) dialog_->setGeometry(g);
}

void CQtLayoutHost::Invalidate() { dialog_->update(); }
