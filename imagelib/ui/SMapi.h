#pragma once
// Hands files to the user's mail program through xdg-email: the mail
// program's compose window opens with the files attached. Every value goes
// to xdg-email as one argument of its own; nothing passes through a shell.
#include <string>
#include <vector>

#include "platform/DrawContext.h"

class CSMapi {
 public:
  CSMapi();
  CSMapi(const CSMapi&) = delete;
  CSMapi& operator=(const CSMapi&) = delete;
  virtual ~CSMapi();

  // 1 when xdg-email is found on PATH.
  int Init(plat::HWnd parent);
  // A new mail with the files attached; 0 for an empty list. 1 when
  // xdg-email ends with 0.
  int SendTo(const std::vector<std::string>& files);
  // A new mail to "name <address>" with subject, text and attachments (the
  // list may be empty). flags has no xdg-email counterpart and is unused.
  int SendTo(const std::string& name, const std::string& address, const std::vector<std::string>& files,
             const std::string& subject, const std::string& note, unsigned long flags);

  plat::HWnd m_hWnd = nullptr;
  std::string m_Program;  // xdg-email's path; empty before Init

 private:
  void Exit();
  int Run(const std::vector<std::string>& args) const;
};
