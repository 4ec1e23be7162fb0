#include "editor/shell/ui/SliderLabels.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

#include "editor/shell/ui/ControlIds.h"
#include "platform/WindowHandle.h"

SliderLabels::SliderLabels() = default;
SliderLabels::~SliderLabels() = default;

bool SliderLabels::Attach(QWidget* dialog, int sliderId, std::initializer_list<int> labelIds) {
  if (attached_ || !dialog) return false;
  attached_ = true;
  auto* slider = qobject_cast<QSlider*>(FindControl(dialog, sliderId));
  std::vector<QPointer<QLabel>> labels;
  for (int id : labelIds) {
    auto* l = qobject_cast<QLabel*>(FindControl(dialog, id));
    if (!l) return false;
    labels.push_back(l);
  }
  if (!slider || labels.empty()) return false;
  slider_ = slider;
  labels_ = std::move(labels);
  normal_ = labels_[0]->font();
  bold_ = normal_;
  bold_.setWeight(QFont::Bold);
  for (auto& l : labels_) l->setAutoFillBackground(true);
  slider_->setRange(0, int(labels_.size()) - 1);
  slider_->setPageStep(1);
  QObject::connect(slider_, &QSlider::valueChanged, slider_, [this](int pos) { Select(pos); });
  Select(0);
  HookWindow(plat::ToHWnd(dialog));
  return true;
}

bool SliderLabels::Select(int index) {
  if (!slider_ || index < 0 || index >= int(labels_.size())) return false;
  {
    const QSignalBlocker block(slider_);
    slider_->setValue(index);
  }
  for (size_t i = 0; i < labels_.size(); ++i) {
    QLabel* l = labels_[i];
    if (!l) continue;
    const bool current = int(i) == index;
    l->setFont(current ? bold_ : normal_);
    QPalette p = l->palette();
    const QPalette base = slider_->palette();
    // Each colour group of its own, so a disabled label looks disabled.
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      p.setColor(g, QPalette::Window, base.color(g, current ? QPalette::Highlight : QPalette::Button));
      p.setColor(g, QPalette::WindowText, base.color(g, current ? QPalette::HighlightedText : QPalette::ButtonText));
    }
    l->setPalette(p);
  }
  return true;
}

int SliderLabels::GetPos() const { return slider_ ? slider_->value() : -1; }

bool SliderLabels::WindowProc(QEvent* e) {
  // A label ignores presses, so they reach the dialog with its coordinates.
  if (e->type() == QEvent::MouseButtonPress && Widget()) {
    const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
    for (size_t i = 0; i < labels_.size(); ++i) {
      QLabel* l = labels_[i];
      if (l && l->isEnabled() && l->rect().contains(l->mapFrom(Widget(), at))) {
        Select(int(i));
        return true;
      }
    }
  }
  return Default();
}
