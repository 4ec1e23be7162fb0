#pragma once
// What a user sees wrong in a window's layout, over every control of it: a
// control that reaches past the widget holding it, two sibling controls on
// top of each other (a group box or frame around others excepted), a
// caption or button text wider than the control that shows it.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

namespace testenv {

inline std::string Describe(const QWidget* w) {
  std::string out = w->metaObject()->className();
  if (!w->objectName().isEmpty()) out += " '" + w->objectName().toStdString() + "'";
  if (const auto* l = qobject_cast<const QLabel*>(w)) out += " \"" + l->text().left(40).toStdString() + "\"";
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) out += " \"" + b->text().toStdString() + "\"";
  const QRect g = w->geometry();
  out += " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
         std::to_string(g.height());
  return out;
}

// Widgets whose children are their own business (the parts of a spin box,
// a combo box, a scrolled viewport, a tool bar...), not controls laid out
// by the window.
inline bool IsComposite(const QWidget* w) {
  return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QToolBar*>(w) ||
         qobject_cast<const QMenuBar*>(w) || qobject_cast<const QStatusBar*>(w) ||
         qobject_cast<const QTabBar*>(w) || qobject_cast<const QDialogButtonBox*>(w) ||
         w->objectName() == QStringLiteral("gripBar") ||
         (w->objectName().startsWith(QStringLiteral("qt_")) && !qobject_cast<const QStackedWidget*>(w));
}

// A sibling that frames others: they lie inside it on purpose.
inline bool Frames(const QWidget* w) {
  if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabWidget*>(w)) return true;
  const auto* f = qobject_cast<const QFrame*>(w);
  return f && !qobject_cast<const QLabel*>(w) && f->frameShape() != QFrame::NoFrame;
}

inline int TextWidth(const QFontMetrics& fm, QString text) {
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  int widest = 0;
  for (const QString& line : text.split(u'\n')) widest = std::max(widest, fm.horizontalAdvance(line));
  return widest;
}

// The width a button needs for its text and image: a push button's frame
// and margins (not the style's smallest width of a text button), a check
// box's or radio button's own size hint.
inline int NeededWidth(const QAbstractButton& b) {
  if (!qobject_cast<const QPushButton*>(&b)) return b.sizeHint().width();
  const QStyle* style = b.style();
  int need = TextWidth(b.fontMetrics(), b.text()) + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &b) +
             2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &b);
  if (!b.icon().isNull()) need += b.iconSize().width() + 4;
  return need;
}

inline void CollectLayoutFaults(const QWidget* parent, std::vector<std::string>& faults) {
  std::vector<const QWidget*> shown;
  for (const QObject* o : parent->children()) {
    const auto* w = qobject_cast<const QWidget*>(o);
    if (!w || w->isWindow() || !w->isVisible() || w->size().isEmpty()) continue;
    shown.push_back(w);
  }
  for (const QWidget* w : shown) {
    if (!parent->rect().contains(w->geometry()))
      faults.push_back(Describe(w) + " reaches past " + Describe(parent));
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      const bool plain = label->textFormat() == Qt::PlainText ||
                         (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
      if (plain && !label->wordWrap() && !label->text().isEmpty() &&
          TextWidth(label->fontMetrics(), label->text()) > label->contentsRect().width())
        faults.push_back(Describe(w) + " is cut off (" + std::to_string(label->contentsRect().width()) + " < " +
                         std::to_string(TextWidth(label->fontMetrics(), label->text())) + ")");
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty()) {
      const int need = NeededWidth(*button);
      if (button->width() < need)
        faults.push_back(Describe(w) + " cuts its text (" + std::to_string(button->width()) + " < " +
                         std::to_string(need) + ")");
    }
    if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QLineEdit*>(w)) {
      const QSize least = w->minimumSizeHint();
      if (w->width() < least.width() || w->height() < least.height())
        faults.push_back(Describe(w) + " is squeezed (" + std::to_string(w->width()) + "x" +
                         std::to_string(w->height()) + " < " + std::to_string(least.width()) + "x" +
                         std::to_string(least.height()) + ")");
    }
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const QRect a = shown[i]->geometry(), b = shown[j]->geometry();
      if (!a.intersects(b)) continue;
      if ((Frames(shown[i]) && a.contains(b)) || (Frames(shown[j]) && b.contains(a))) continue;
      if (shown[i]->objectName() == QStringLiteral("gripBar") || shown[j]->objectName() == QStringLiteral("gripBar"))
        continue;  // the lowest row sits a little into the size grip's bar, by design
      faults.push_back(Describe(shown[i]) + " overlaps " + Describe(shown[j]));
    }
  for (const QWidget* w : shown)
    if (!IsComposite(w) && !qobject_cast<const QLabel*>(w) && !qobject_cast<const QAbstractButton*>(w))
      CollectLayoutFaults(w, faults);
}

inline std::vector<std::string> WindowLayoutFaults(const QWidget& window) {
  std::vector<std::string> faults;
  CollectLayoutFaults(&window, faults);
  return faults;
}

}  // namespace testenv
