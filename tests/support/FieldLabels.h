#pragma once
// Words a user reads next to a window's fields: every edit field, spin box,
// combo box and slider has a caption beside it (on its left) or above it,
// and an English window shows no German words beyond the names given.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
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

// A field the window lays out: not the edit part of a spin or combo box,
// nothing inside a scrolled area or a tab bar.
inline bool IsField(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QTabBar*>(p) ||
        qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
      return false;
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

// The fields of the window without a caption: a label, a check box or a
// radio button on the left of it on its row or above it over its columns,
// or the title of a group box that holds it.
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
    if (!w->isVisible() || w->size().isEmpty() || !IsField(w)) continue;
    const QRect f = InWindow(w);
    bool labelled = false;
    for (const QRect& c : captions) {
      const bool left =
          c.right() <= f.left() + 4 && f.left() - c.right() < 160 && c.top() < f.bottom() && c.bottom() > f.top();
      const bool above =
          c.bottom() <= f.top() + 4 && f.top() - c.bottom() < 40 && c.left() < f.right() && c.right() > f.left();
      if (left || above) labelled = true;
    }
    for (const QWidget* p = w->parentWidget(); !labelled && p && !p->isWindow(); p = p->parentWidget())
      if (const auto* g = qobject_cast<const QGroupBox*>(p); g && !g->title().trimmed().isEmpty()) labelled = true;
    if (!labelled) faults.push_back(Describe(w) + " has no caption");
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
