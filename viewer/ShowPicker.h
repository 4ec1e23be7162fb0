#pragma once
// The show's thumbnail picker: lets the user choose an image of the list.
#include <string>
#include <vector>

class QWidget;

class IShowPicker {
 public:
  virtual ~IShowPicker() = default;
  // True with index set to the chosen image; false when cancelled.
  virtual bool Pick(QWidget* parent, const std::vector<std::string>& list, int& index) = 0;
};
