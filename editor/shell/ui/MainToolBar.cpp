/*
 * Keeps a toolbar's buttons as a list of ids and kinds and converts it to text and back. The list
 * starts out as the resource's defaults.
 */
#include "editor/shell/ui/MainToolBar.h"

#include <QStringList>

#include "editor/shell/ToolbarTexts.h"

namespace {
// Indexed by the value of Kind, so the order must match the enum; a new kind also needs the limit
// of 5 in SetButtonsText raised.
constexpr char kKindLetters[] = {'c', 's', 'l', 'm', 'h'};
}

CMainToolBar::CMainToolBar(const ToolbarInfo& info, QWidget* parent) : QToolBar(parent), info_(info) {
  setObjectName(QStringLiteral("Toolbar%1").arg(info.controlId));
  setWindowTitle(QString::fromStdString(ToolbarText(info.titleString)));
  setFloatable(true);
  setMovable(true);
  buttons_ = DefaultButtons();
}

std::vector<CMainToolBar::Button> CMainToolBar::DefaultButtons() const {
  std::vector<Button> out;
  for (int id : info_.buttons) out.push_back({id, id == 0 ? Kind::Separator : Kind::Command});
  return out;
}

QString CMainToolBar::ButtonsText() const {
  QStringList parts;
  for (const Button& b : buttons_) parts << QString::number(b.id) + QLatin1Char(kKindLetters[int(b.kind)]);
  return parts.join(QLatin1Char(' '));
}

bool CMainToolBar::SetButtonsText(const QString& text) {
  // Parsed into a separate list, so a bad part leaves buttons_ alone. "32881h" gives id 32881 and
  // kind 4, History; "5" is refused for lack of a letter. An empty text yields an empty list and
  // true.
  std::vector<Button> out;
  for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (part.size() < 2) return false;
    const char letter = part.back().toLatin1();
    int kind = 0;
    while (kind < 5 && kKindLetters[kind] != letter) ++kind;
    bool ok = false;
    const int id = part.left(part.size() - 1).toInt(&ok);
    if (!ok || kind == 5 || id < 0) return false;
    out.push_back({id, Kind(kind)});
  }
  buttons_ = std::move(out);
  return true;
}
