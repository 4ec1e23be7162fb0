#pragma once
// Starts other programs: always an argument vector, never through a shell.
#include <string>
#include <vector>

class ILauncher {
 public:
  virtual ~ILauncher() = default;
  // Starts program with args and does not wait; false when it can't start.
  virtual bool Start(const std::string& program, const std::vector<std::string>& args) = 0;
  // Opens a mail with the files attached in the user's mail program; false
  // with the reason in error (may be null) when no mail program took it.
  virtual bool SendMail(const std::string& subject, const std::vector<std::string>& attachments,
                        std::string* error) = 0;
};
