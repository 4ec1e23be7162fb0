#pragma once
// The wait cursor as the application's override cursor.
#include "editor/shell/IWaitCursor.h"

class CQtWaitCursor : public IWaitCursor {
 public:
  void Begin() override;
  void End() override;
};
