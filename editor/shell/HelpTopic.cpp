#include "editor/shell/HelpTopic.h"

#include "editor/shell/IHelp.h"

CHelpTopic::CHelpTopic(IHelp* help, std::string page, std::string anchor)
    : page(std::move(page)), anchor(std::move(anchor)), help_(help) {
  Show();
}

bool CHelpTopic::Show() { return help_ && help_->ShowTopic(page, anchor); }
