#pragma once
// Help pages: HTML files of the help folder in the program's help window
// (made on first use, then reused).
#include <QPointer>
#include <string>

#include "editor/shell/IHelp.h"
#include "editor/shell/ui/HelpWindow.h"

class CQtHelp : public IHelp {
 public:
  explicit CQtHelp(std::string helpFolder, QWidget* owner = nullptr);
  ~CQtHelp() override;
  bool ShowTopic(const std::string& page, const std::string& anchor) override;
  // The window, null before the first topic.
  CHelpWindow* Window() const { return window_; }

 private:
  std::string folder_;
  QPointer<QWidget> owner_;
  QPointer<CHelpWindow> window_;
};
