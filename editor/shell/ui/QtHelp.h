#pragma once
// Help pages: HTML files of the help folder opened in the user's browser.
#include <string>

#include "editor/shell/IHelp.h"

class CQtHelp : public IHelp {
 public:
  explicit CQtHelp(std::string helpFolder) : folder_(std::move(helpFolder)) {}
  bool ShowTopic(const std::string& page, const std::string& anchor) override;

 private:
  std::string folder_;
};
