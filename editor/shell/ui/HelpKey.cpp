/*
 * Keeps help topics as dynamic properties on the widgets themselves and looks them up through the
 * parent chain when a plain F1 press passes the event filter. No separate registry has to be kept
 * in step with widgets being destroyed.
 */
#include "editor/shell/ui/HelpKey.h"

#include <QKeyEvent>
#include <QWidget>

#include "editor/shell/HelpTopic.h"

namespace {

const char kPage[] = "kalveroHelpPage";
const char kAnchor[] = "kalveroHelpAnchor";
const char kInherit[] = "kalveroHelpInherit";

// The widget whose topic F1 opens in w: the nearest one up the parent chain
// that declares one; a window that inherits hands over to its owner.
const QWidget* TopicHolder(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    // Tests that the property exists, not that it has text, so a topic declared with an empty page
    // still ends the search.
    if (w->property(kPage).isValid()) return w;
    if (w->isWindow() && !w->property(kInherit).toBool()) return nullptr;
  }
  return nullptr;
}

}  // namespace

void SetHelpTopic(QWidget* widget, const char* page, const char* anchor) {
  widget->setProperty(kPage, QString::fromUtf8(page));
  widget->setProperty(kAnchor, QString::fromUtf8(anchor));
}

void InheritHelpTopic(QWidget* widget, bool inherit) { widget->setProperty(kInherit, inherit); }

std::string HelpTopicOf(const QWidget* widget) {
  const QWidget* holder = TopicHolder(widget);
  if (!holder) return {};
  return (holder->property(kPage).toString() + u'#' + holder->property(kAnchor).toString()).toStdString();
}

CHelpKey::CHelpKey(IHelp* help, QObject* parent) : QObject(parent), help_(help) {}

bool CHelpKey::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
      static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier) {
    return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  const QWidget* holder = widget ? TopicHolder(widget) : nullptr;
  // An application-wide filter also sees objects that are not widgets, such as the QWindow;
  // returning false lets the key travel on to the focused widget.
  if (!holder) return false;
  CHelpTopic(help_, holder->property(kPage).toString().toStdString(),
             holder->property(kAnchor).toString().toStdString());
  return true;
}
