#pragma once
// What a user sees wrong in a shown dialog's layout: a control (a widget
// with a control id) outside the dialog, a caption broken over lines or cut
// off (a wrapping label is a message, not a caption), a button too narrow
// for its text, two controls of one parent on top of each other.
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

#include "editor/shell/ui/ControlIds.h"

namespace testenv {

inline std::vector<std::string> LayoutFaults(const QWidget& dialog) {
  std::vector<std::string> faults;
  std::vector<QWidget*> shown;
  for (QWidget* w : dialog.findChildren<QWidget*>())
    if (ControlId(w) && w->isVisibleTo(&dialog) && w->window() == &dialog) shown.push_back(w);
  auto name = [](const QWidget* w) {
    const auto* label = qobject_cast<const QLabel*>(w);
    return std::to_string(ControlId(w)) + (label ? " \"" + label->text().toStdString() + "\"" : std::string());
  };
  for (QWidget* w : shown) {
    const QRect r(w->mapTo(&dialog, QPoint(0, 0)), w->size());
    if (!dialog.rect().contains(r)) faults.push_back(name(w) + " runs past the dialog's edge");
    if (const auto* button = qobject_cast<const QPushButton*>(w); button && !button->text().isEmpty() &&
                                                          button->width() < button->sizeHint().width())
      faults.push_back(name(w) + " cuts its text (" + std::to_string(button->width()) + " < " + std::to_string(button->sizeHint().width()) + ")");
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      const QFontMetrics fm(label->font());
      if (!label->wordWrap() && (label->text().contains(u'\n') || label->height() >= 2 * fm.lineSpacing()))
        faults.push_back(name(w) + " is broken over lines");
      if (!label->wordWrap() && label->width() < fm.horizontalAdvance(label->text()))
        faults.push_back(name(w) + " is cut off");
    }
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (shown[i]->parentWidget() == shown[j]->parentWidget() && shown[i]->geometry().intersects(shown[j]->geometry()))
        faults.push_back(name(shown[i]) + " overlaps " + name(shown[j]));
  return faults;
}

// The texts of the dialog's visible captions (labels with a control id).
inline std::vector<std::string> Captions(const QWidget& dialog) {
  std::vector<std::string> out;
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (ControlId(label) && label->isVisibleTo(&dialog)) out.push_back(label->text().toStdString());
  return out;
}

}  // namespace testenv
