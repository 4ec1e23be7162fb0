#pragma once
// Words a user reads next to a window's fields: every edit field, spin box,
// combo box, slider and value button (a push button that shows a value,
// such as a colour swatch, instead of a text or a pictogram with its
// tooltip) has a caption beside it (on its
// left) or above it,
// and an English window shows no German words beyond the names given.
#include <QAbstractButton>
#include <QPushButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/support/LayoutCheck.h"

namespace testenv {

inline QRect InWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// A field the window lays out: not the edit part of a spin or combo box,
// nothing inside a scrolled area or a tab bar.
inline bool IsField(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QTabBar*>(p) ||
        qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
      return false;
  // A pictogram command button has its words in the tooltip.
  if (const auto* b = qobject_cast<const QPushButton*>(w))
    return b->text().trimmed().isEmpty() && b->toolTip().isEmpty() && !b->isCheckable();
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

// The fields of the window without a caption: a label on the left of it or
// of the row of fields it begins, or above or below the column of
// fields it stands in (an edit over its slider), or the title of a group box
// that holds it.
inline std::vector<std::string> UnlabelledFields(const QWidget& window) {
  std::vector<QRect> captions, fields;
  std::vector<const QWidget*> fieldWidgets;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible() || w->isWindow()) continue;
    if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().trimmed().isEmpty())
      captions.push_back(InWindow(w));
    if (!w->size().isEmpty() && IsField(w)) {
      fields.push_back(InWindow(w));
      fieldWidgets.push_back(w);
    }
  }
  std::vector<std::string> faults;
  for (size_t i = 0; i < fields.size(); ++i) {
    const QRect f = fields[i];
    const int x = f.center().x();
    QRect column = f;
    for (bool grew = true; grew;) {
      grew = false;
      for (const QRect& g : fields)
        if (!column.contains(g) && g.left() <= x && g.right() >= x &&
            (std::abs(g.top() - column.bottom()) <= 12 || std::abs(column.top() - g.bottom()) <= 12)) {
          column |= g;
          grew = true;
        }
    }
    // And the row of fields like it that it stands in (a row of readouts).
    const int y = f.center().y();
    QRect row = f;
    for (bool grew = true; grew;) {
      grew = false;
      for (const QRect& g : fields)
        if (!row.contains(g) && g.size() == f.size() && g.top() <= y && g.bottom() >= y &&
            std::abs(row.left() - g.right()) <= 12) {
          row |= g;
          grew = true;
        }
    }
    bool labelled = false;
    for (const QRect& c : captions) {
      const bool left =
          c.right() <= row.left() + 4 && row.left() - c.right() < 160 && c.top() < f.bottom() && c.bottom() > f.top();
      const bool inColumn = c.left() <= x && c.right() >= x;
      const bool above = inColumn && c.bottom() <= column.top() + 4 && column.top() - c.bottom() < 40;
      const bool below = inColumn && c.top() >= column.bottom() - 4 && c.top() - column.bottom() < 40;
      if (left || above || below) labelled = true;
    }
    for (const QWidget* p = fieldWidgets[i]->parentWidget(); !labelled && p && !p->isWindow(); p = p->parentWidget())
      if (const auto* g = qobject_cast<const QGroupBox*>(p); g && !g->title().trimmed().isEmpty()) labelled = true;
    if (!labelled) faults.push_back(Describe(fieldWidgets[i]) + " has no caption");
  }
  return faults;
}

// German words in the window's texts, the names given (shown word for word
// in every language) aside.
inline std::vector<std::string> GermanTexts(const QWidget& window, const std::set<QString>& given) {
  static const QRegularExpression german(QString::fromUtf8(
      "[äöüÄÖÜß]|\\b(und|oder|der|die|das|mit|für|nicht|Bild|Bilder|Datei|Farbe|Helligkeit|Ecke|Ecken|Stärke|Wert|"
      "Breite|Höhe|Abbrechen|Schließen|Hilfe|Rauschen|Schärfe|Verzeichnung|Einstellungen|Vorschau|Rand|Links|Rechts|"
      "Oben|Unten|Stufe|Menge)\\b"));
  std::vector<std::pair<const QWidget*, QString>> texts{{&window, window.windowTitle()}};
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    if (const auto* l = qobject_cast<const QLabel*>(w)) texts.push_back({w, l->text()});
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) texts.push_back({w, b->text()});
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) texts.push_back({w, g->title()});
  }
  std::vector<std::string> faults;
  for (const auto& [w, raw] : texts) {
    QString text = raw;
    text.remove(u'&');
    for (const QString& g : given) text.remove(g);
    if (text.contains(german)) faults.push_back(Describe(w) + " shows German: \"" + raw.toStdString() + "\"");
  }
  return faults;
}

}  // namespace testenv
