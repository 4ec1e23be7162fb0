/*
 * Puts the image on the undo list before an edit, either as a copy or by handing over its own
 * pixel section, and marks the document modified.
 */
#include "editor/view/ImageDocument.h"

#include "editor/shell/KalveroStrings.h"

int CImageDocument::SaveUndo(int nDescription) {
  const std::string text = nDescription ? KalveroStrings().Get(nDescription) : std::string();
  const int pushed = HasImage() ? m_Undo.Push(m_Image, nullptr, text.c_str()) : 0;
  m_bModified = true;
  return pushed;
}

int CImageDocument::SaveUndoTaking(int nDescription) {
  m_bModified = true;
  if (!HasImage()) return 0;
  const std::string text = nDescription ? KalveroStrings().Get(nDescription) : std::string();
  auto pixels = std::make_unique<CDib>();
  plat::HSection section = m_Image.Detach();
  if (!pixels->Init(section)) {
    m_Image.Init(section);
    return 0;
  }
  if (m_Undo.PushTaken(pixels, text.c_str())) return 1;
  // A failed push left the section in pixels, so it goes back into the image.
  m_Image.Init(pixels->Detach());
  return 0;
}
