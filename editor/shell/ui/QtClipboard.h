#pragma once
// The system clipboard.
#include "editor/shell/IClipboard.h"

class CQtClipboard : public IClipboard {
 public:
  bool SetDib(const std::vector<uint8_t>& packed) override;
  std::vector<uint8_t> GetDib() override;
  bool SetText(const std::string& text) override;
  std::string GetText() override;
};
