#pragma once
// The measuring tool's state as the shell reaches it: the model and the
// "Mouse:" line's text, pushed into the dialog by UpdateData(FALSE).
#include <functional>
#include <string>

#include "editor/tools_retouch/MeasuringModel.h"

class CMeasuring : public CMeasuringModel {
 public:
  std::string m_MouseText;
  // The dialog's control binding; set by the tool's window.
  std::function<void(const std::string&)> m_ShowMouseText;
  // FALSE: member to control. TRUE (control to member) has nothing to read.
  int UpdateData(int saveAndValidate) {
    if (!saveAndValidate && m_ShowMouseText) m_ShowMouseText(m_MouseText);
    return 1;
  }
};
