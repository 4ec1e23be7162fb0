#pragma once
// The wait cursor of long operations; Begin and End pair up and nest.
class IWaitCursor {
 public:
  virtual ~IWaitCursor() = default;
  virtual void Begin() = 0;
  virtual void End() = 0;
};
