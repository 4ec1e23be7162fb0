#include "editor/shell/DirStack.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <new>

CDirStack::CDirStack() = default;

CDirStack::~CDirStack() = default;

bool CDirStack::Push() {
  try {
    // getcwd with a null buffer allocates one of the needed size.
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (!cwd) return false;
    m_Dirs.emplace_back(cwd.get());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CDirStack::PushAndChange(const char* path) {
  if (!Push()) return false;
  if (!path || ::chdir(path) != 0) {
    m_Dirs.pop_back();
    return false;
  }
  return true;
}

bool CDirStack::Pop() {
  if (m_Dirs.empty()) return false;
  if (::chdir(m_Dirs.back().c_str()) != 0) {
    // The folder is gone; it leaves the stack all the same.
  }
  m_Dirs.pop_back();
  return true;
}
