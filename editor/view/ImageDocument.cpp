#include "editor/view/ImageDocument.h"

#include "editor/shell/KalveroStrings.h"

int CImageDocument::SaveUndo(int nDescription) {
  const std::string text = nDescription ? KalveroStrings().Get(nDescription) : std::string();
  const int pushed = HasImage() ? m_Undo.Push(m_Image, nullptr, text.c_str()) : 0;
  m_bModified = true;
  return pushed;
}
