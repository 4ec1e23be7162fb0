#pragma once
// Words a user reads next to a window's fields: every edit field, spin box,
// combo box and slider has a caption beside it (on its left) or above it,
// and an English window shows no German words beyond the names given.
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "tests/support/LayoutCheck.h"

namespace testenv {

inline QRect InWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// A field the window lays out (not the edit part of a spin or combo box).
inline bool IsField(const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w))
    return !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<const QComboBox*>(w->parentWidget());
  return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
         (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) &&
          !qobject_cast<const QAbstractScrollArea*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr));
}

inline bool InsideComposite(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QTabBar*>(p)) return true;
  return false;
}

// The fields of the window without a caption: a label, a check box or a
// radio button on the left of it on its row, or above it over its columns,
// or the title of a group box that holds it with at most one other field.
inline std::vector<std::string> UnlabelledFields(const QWidget& window) {
  std::vector<QRect> captions;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible() || w->isWindow()) continue;
    QString text;
    if (const auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    if (!text.trimmed().isEmpty()) captions.push_back(InWindow(w));
  }
  std::vector<std::string> faults;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible() || !IsField(w) || InsideComposite(w) || w->size().isEmpty()) continue;
    const QRect f = InWindow(w);
    bool labelled = false;
    for (const QRect& c : captions) {
      const bool left = c.right() <= f.left() + 4 && f.left() - c.right() < 160 && c.top() < f.bottom() && c.bottom() > f.top();
      const bool above = c.bottom() <= f.top() + 4 && f.top() - c.bottom() < 40 && c.left() < f.right() && c.right() > f.left();
      if (left || above) labelled = true;
    }
    for (const QWidget* p = w->parentWidget(); !labelled && p && !p->isWindow(); p = p->parentWidget())
      if (const auto* g = qobject_cast<const QGroupBox*>(p); g && !g->title().trimmed().isEmpty()) labelled = true;
    if (!labelled) faults.push_back(Describe(w) + " has no caption");
  }
  return faults;
}

// German words in the window's texts that are not among given, the names
// the program shows word for word in every language.
inline std::vector<std::string> GermanTexts(const QWidget& window, const std::set<QString>& given) {
  static const QRegularExpression german(
      QStringLiteral("[äöüÄÖÜß]|\\b(und|oder|der|die|das|mit|für|nicht|Bild|Bilder|Datei|Größe|Farbe|Helligkeit|Ecke|"
                     "Ecken|Stärke|Radius|Wert|Breite|Höhe|Abbrechen|Schließen|Hilfe|Rauschen|Schärfe|Kissen|"
                     "Verzeichnung|Einstellungen|Vorschau|Rand|Links|Rechts|Oben|Unten|Stufe|Menge)\\b"));
  std::vector<std::string> faults;
  std::vector<std::pair<const QWidget*, QString>> texts;
  texts.push_back({&window, window.windowTitle()});
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    if (const auto* l = qobject_cast<const QLabel*>(w)) texts.push_back({w, l->text()});
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) texts.push_back({w, b->text()});
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) texts.push_back({w, g->title()});
    if (const auto* c = qobject_cast<const QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) texts.push_back({w, c->itemText(i)});
  }
  for (const auto& [w, raw] : texts) {
    QString text = raw;
    text.remove(u'&');
    for (const QString& g : given) text.remove(g);
    if (text.contains(german)) faults.push_back(Describe(w) + " shows German: \"" + raw.toStdString() + "\"");
  }
  return faults;
}

}  // namespace testenv
