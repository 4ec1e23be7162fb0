#pragma once
// A stack of saved current directories: an operation that may change the
// process's current directory pushes it first and pops it afterwards.
// User-interface thread only (the current directory is process-wide).
#include <string>
#include <vector>

class CDirStack {
 public:
  CDirStack();
  virtual ~CDirStack();

  // Saves the current directory; false (stack unchanged) when it can't be
  // read or memory runs out.
  bool Push();
  // Push, then makes path current; false with the stack and the current
  // directory unchanged when either step fails.
  bool PushAndChange(const char* path);
  // Makes the last saved directory current again and drops it, also when it
  // no longer exists; false when the stack is empty.
  bool Pop();

  int GetCount() const { return int(m_Dirs.size()); }

 private:
  std::vector<std::string> m_Dirs;
};
