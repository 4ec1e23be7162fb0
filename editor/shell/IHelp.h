#pragma once
// Context help: HTML pages by page and anchor.
#include <string>

class IHelp {
 public:
  virtual ~IHelp() = default;
  // page like "settings.htm", anchor without '#' (may be empty).
  virtual bool ShowTopic(const std::string& page, const std::string& anchor) = 0;
};
