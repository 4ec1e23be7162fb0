#pragma once
// The view's undo and redo lists, index 0 first.
#include <string>
#include <vector>

#include "platform/GeomTypes.h"

struct UndoEntry {
  plat::Rect rect{0, 0, 0, 0};  // the changed area; empty = whole image
  std::string text;             // description, at most kMaxText characters
  static constexpr size_t kMaxText = 256;
};

class CImageUndo {
 public:
  // True when the list is not empty; copies the top entry's rectangle and
  // description where the pointers are given.
  bool CanUndo(plat::Rect* rect, std::string* text) const { return Top(m_Undo, rect, text); }
  bool CanRedo(plat::Rect* rect, std::string* text) const { return Top(m_Redo, rect, text); }
  void Clear() {
    m_Undo.clear();
    m_Redo.clear();
  }

  std::vector<UndoEntry> m_Undo;
  std::vector<UndoEntry> m_Redo;

 private:
  static bool Top(const std::vector<UndoEntry>& list, plat::Rect* rect, std::string* text);
};
