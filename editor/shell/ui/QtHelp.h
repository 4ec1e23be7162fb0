#pragma once
// Help pages: HTML files of the help folder in the program's help window
// (made on first use, then reused). German pages live in its "de" folder
// and are shown while the program's language is German (7).
#include <QPointer>
#include <string>

#include "editor/shell/IHelp.h"
#include "editor/shell/ui/HelpWindow.h"

class CQtHelp : public IHelp {
 public:
  explicit CQtHelp(std::string helpFolder, QWidget* owner = nullptr);
  ~CQtHelp() override;
  bool ShowTopic(const std::string& page, const std::string& anchor) override;
  // The file of a page for the language: the German one when it exists.
  static std::string PagePath(const std::string& folder, const std::string& page, int language);
  // The window, null before the first topic.
  CHelpWindow* Window() const { return window_; }

 private:
  std::string folder_;
  QPointer<QWidget> owner_;
  QPointer<CHelpWindow> window_;
};
