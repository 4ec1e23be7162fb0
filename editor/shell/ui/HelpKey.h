#pragma once
// F1 for every window: a dialog or pane declares its help topic once, and
// the help key installed on the application opens it, whichever control
// has the focus. A shared dialog (question box, folder chooser...) can
// instead take the topic of the window that opened it.
#include <QObject>
#include <string>

class IHelp;
class QWidget;

// Declares page and anchor (may be empty) as the topic of widget.
void SetHelpTopic(QWidget* widget, const char* page, const char* anchor);
// F1 in widget opens the topic of its parent window (inherit false: no
// longer).
void InheritHelpTopic(QWidget* widget, bool inherit = true);
// The topic F1 opens in widget as "page#anchor", empty when none is declared.
std::string HelpTopicOf(const QWidget* widget);

class CHelpKey : public QObject {
 public:
  explicit CHelpKey(IHelp* help, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  IHelp* help_;
};
