#include "editor/shell/ui/QtHelp.h"

#include <QFileInfo>

#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ui/FrameWindow.h"
#include "editor/shell/ui/HelpWindow.h"

CQtHelp::CQtHelp(std::string helpFolder, QWidget* owner) : folder_(std::move(helpFolder)), owner_(owner) {}

CQtHelp::~CQtHelp() { delete window_.data(); }

std::string CQtHelp::PagePath(const std::string& folder, const std::string& page, int language) {
  const std::string german = folder + "/de/" + page;
  if (language == 7 && QFileInfo::exists(QString::fromStdString(german))) return german;
  return folder + "/" + page;
}

bool CQtHelp::ShowTopic(const std::string& page, const std::string& anchor) {
  // Pages are plain names inside the help folder.
  if (page.empty() || page.find('/') != std::string::npos || page.find("..") != std::string::npos) return false;
  // A window of the main window's (its home owner) when none is given.
  if (!window_) window_ = new CHelpWindow(owner_ ? owner_.data() : GetMainFrame());
  return window_->ShowPage(QString::fromStdString(PagePath(folder_, page, ToolbarLanguage())),
                           QString::fromStdString(anchor));
}
