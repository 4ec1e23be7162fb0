#include "editor/shell/ui/SliderLabels.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "editor/shell/ui/ControlIds.h"
#include "platform/WindowHandle.h"

namespace {

double Luminance(const QColor& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double kReadable = 4.5;

// A label's text on back: the palette's normal text colour for it (the
// highlight's on the highlight). Disabled: of the two normal text colours
// the one that reads better, greyed toward back only as far as it stays
// readable (the palette's own disabled text is too faint on grey).
QColor LabelText(const QPalette& palette, const QColor& back, bool current, bool disabled) {
  QColor text = palette.color(QPalette::Active, current ? QPalette::HighlightedText : QPalette::WindowText);
  if (!disabled) return text;
  const QColor other = palette.color(QPalette::Active, current ? QPalette::WindowText : QPalette::HighlightedText);
  if (ContrastRatio(back, other) > ContrastRatio(back, text)) text = other;
  for (const double toward : {0.45, 0.35, 0.25, 0.15}) {
    const QColor grey = QColor::fromRgbF(float(text.redF() + (back.redF() - text.redF()) * toward),
                                         float(text.greenF() + (back.greenF() - text.greenF()) * toward),
                                         float(text.blueF() + (back.blueF() - text.blueF()) * toward));
    if (ContrastRatio(back, grey) >= kReadable) return grey;
  }
  return text;
}

}  // namespace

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
      const QColor back = base.color(g, current ? QPalette::Highlight : QPalette::Button);
      p.setColor(g, QPalette::Window, back);
      p.setColor(g, QPalette::WindowText, LabelText(base, back, current, g == QPalette::Disabled));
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
