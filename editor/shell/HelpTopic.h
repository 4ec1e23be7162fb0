#pragma once
// A context-help request: the dialogs make one in their help handler with
// their own page and anchor, and it shows at once.
#include <string>

class IHelp;

class CHelpTopic {
 public:
  // Stores page and anchor and calls Show.
  CHelpTopic(IHelp* help, std::string page, std::string anchor);
  // Opens the page at the anchor; nothing happens without a help service
  // or when it cannot show the page.
  bool Show();

  std::string page;
  std::string anchor;

 private:
  IHelp* help_;
};
