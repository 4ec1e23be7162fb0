#pragma once
// The show's thumbnail picker over Kalvero's thumbnail files: Kalvero's
// settings say where they are; the picker only reads them.
#include <string>

#include "viewer/ShowPicker.h"

class CKalveroPicker : public IShowPicker {
 public:
  explicit CKalveroPicker(std::string programFolder) : programFolder_(std::move(programFolder)) {}
  bool Pick(QWidget* parent, const std::vector<std::string>& list, int& index) override;

 private:
  std::string programFolder_;
};
