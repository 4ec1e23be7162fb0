#pragma once
// Starts programs detached, with argument vectors; mail through xdg-email,
// which is waited for up to kMailWaitMs: an exit with an error in that time
// is a failure, a run beyond it counts as the mail program being open.
#include "editor/shell/ILauncher.h"

class CQtLauncher : public ILauncher {
 public:
  bool Start(const std::string& program, const std::vector<std::string>& args) override;
  static constexpr int kMailWaitMs = 2000;
  bool SendMail(const std::string& subject, const std::vector<std::string>& attachments,
                std::string* error) override;
};
