#pragma once
// Starts programs detached, with argument vectors; mail through xdg-email.
#include "editor/shell/ILauncher.h"

class CQtLauncher : public ILauncher {
 public:
  bool Start(const std::string& program, const std::vector<std::string>& args) override;
  bool SendMail(const std::string& subject, const std::vector<std::string>& attachments) override;
};
