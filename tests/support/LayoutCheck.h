#pragma once
// What a user sees wrong in a window's layout, over every control of it: a
// control that reaches past the widget holding it, two sibling controls on
// top of each other (a group box or frame around others excepted), a
// caption or button text wider than the control that shows it (a word of a
// wrapped caption included), a caption of more lines than its height holds,
// the grey hint of an empty field wider than its text area.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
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
#include <cmath>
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

// How the grey hint of an empty line edit (Qt's placeholder, or the
// program's own hint edit's "hintText") does not fit its text area, empty
// when it fits or none is shown.
inline std::string HintCut(const QLineEdit& edit) {
  if (!edit.text().isEmpty()) return {};
  QString hint = edit.property("hintText").toString();
  if (hint.isEmpty()) hint = edit.placeholderText();
  if (hint.isEmpty()) return {};
  QStyleOptionFrame opt;
  opt.initFrom(&edit);
  opt.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &edit) : 0;
  const QMargins m = edit.textMargins();
  const int area = edit.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &edit).width() - m.left() -
                   m.right() - 4;  // the line edit's own margin beside its text
  const int need = edit.fontMetrics().horizontalAdvance(hint);
  if (need <= area) return {};
  return " cuts its hint \"" + hint.toStdString() + "\" (" + std::to_string(area) + " < " + std::to_string(need) + ")";
}

// How a label's text does not fit the rectangle it is drawn in, empty when
// it fits: a line (a word, when the label wraps) wider than the rectangle,
// cut at one end or, centred, at both; more lines than its height holds.
inline std::string LabelCut(const QLabel& label) {
  if (label.text().isEmpty()) return {};
  const bool plain = label.textFormat() == Qt::PlainText ||
                     (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text()));
  const int m = label.margin();
  const QRect area = label.contentsRect().adjusted(m, m, -m, -m);
  QSize need;
  if (plain) {
    QString text = label.text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const int flags = (label.wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextExpandTabs;
    need = label.fontMetrics().boundingRect(QRect(0, 0, area.width(), 1 << 20), flags, text).size();
  } else {
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(label.font());
    doc.setHtml(label.text());
    if (label.wordWrap()) doc.setTextWidth(area.width());
    need = QSize(int(std::ceil(label.wordWrap() ? doc.size().width() : doc.idealWidth())),
                 int(std::ceil(doc.size().height())));
  }
  std::string cut;
  if (need.width() > area.width())
    cut += " is cut off (" + std::to_string(area.width()) + " < " + std::to_string(need.width()) + ")";
  if (need.height() > area.height())
    cut += " cuts lines (" + std::to_string(area.height()) + " < " + std::to_string(need.height()) + ")";
  return cut;
}

// A check box's or radio button's text beside its indicator: wider or
// taller than the part of the button the style leaves it.
inline std::string IndicatorTextCut(const QAbstractButton& b) {
  const bool check = qobject_cast<const QCheckBox*>(&b);
  if (!check && !qobject_cast<const QRadioButton*>(&b)) return {};
  QStyleOptionButton opt;
  opt.initFrom(&b);
  opt.text = b.text();
  opt.icon = b.icon();
  opt.iconSize = b.iconSize();
  const QRect area =
      b.style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, &b);
  int width = TextWidth(b.fontMetrics(), b.text());
  if (!b.icon().isNull()) width += b.iconSize().width() + 4;
  const int height = b.fontMetrics().height() * int(b.text().count(u'\n') + 1);
  std::string cut;
  if (width > area.width())
    cut += " cuts its text (" + std::to_string(area.width()) + " < " + std::to_string(width) + ")";
  if (height > area.height())
    cut += " cuts its lines (" + std::to_string(area.height()) + " < " + std::to_string(height) + ")";
  return cut;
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
      if (const std::string cut = LabelCut(*label); !cut.empty()) faults.push_back(Describe(w) + cut);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty()) {
      const int need = NeededWidth(*button);
      if (button->width() < need)
        faults.push_back(Describe(w) + " cuts its text (" + std::to_string(button->width()) + " < " +
                         std::to_string(need) + ")");
      else if (const std::string cut = IndicatorTextCut(*button); !cut.empty())
        faults.push_back(Describe(w) + cut);
    }
    if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QLineEdit*>(w)) {
      if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        if (const std::string cut = HintCut(*edit); !cut.empty()) faults.push_back(Describe(w) + cut);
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

// The same over every page of the window's tabs, each shown in turn as the
// user would; the pages shown before are shown again.
inline std::vector<std::string> WindowLayoutFaultsOnEveryPage(QWidget& window) {
  std::vector<std::string> faults = WindowLayoutFaults(window);
  for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
    if (!tabs->isVisible()) continue;
    const int shown = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (i == shown || !tabs->isTabEnabled(i)) continue;
      tabs->setCurrentIndex(i);
      for (std::string& f : WindowLayoutFaults(window))
        if (std::find(faults.begin(), faults.end(), f) == faults.end())
          faults.push_back("page \"" + tabs->tabText(i).toStdString() + "\": " + f);
    }
    tabs->setCurrentIndex(shown);
  }
  return faults;
}

}  // namespace testenv
