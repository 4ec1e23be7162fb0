#include "editor/view/ImageUndo.h"

bool CImageUndo::Top(const std::vector<UndoEntry>& list, plat::Rect* rect, std::string* text) {
  if (list.empty()) return false;
  if (rect) *rect = list.front().rect;
  if (text) *text = list.front().text.substr(0, UndoEntry::kMaxText);
  return true;
}
