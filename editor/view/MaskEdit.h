#pragma once
// The mask editor as far as the rest of the program reaches it: the figure
// list, the merge of a result through the mask, and the fill and file steps
// its window binds to the mouse and the buttons. The first instance is the
// program's open mask editor (OpenMaskEdit) while it exists.
#include <string>

#include "editor/view/MaskFigureList.h"
#include "editor/view/ImageDocument.h"
#include "platform/GeomTypes.h"

class CMaskEdit {
 public:
  CMaskEdit();
  CMaskEdit(const CMaskEdit&) = delete;
  CMaskEdit& operator=(const CMaskEdit&) = delete;
  virtual ~CMaskEdit();

  // The list made for the current image; the overlay goes into hook.
  int Init(CDib& image, PaintHookSlot* hook = nullptr) { return m_list.Init(image, hook); }
  // The same for the document's image, which the mask follows through undo
  // and redo (a step that restores another size is rendered at that size).
  int Init(CImageDocument& document, PaintHookSlot* hook = nullptr) { return Init(document.m_Image, hook); }

  // result = (result * m + before * (255 - m)) / 255 inside the mask's
  // bounding rectangle, before copied back outside it. mask null = the
  // editor's own mask, rendered when out of date. FALSE (result possibly
  // restored outside the rectangle; callers discard it) when the mask can't
  // be had or the three images differ in size or depth.
  int ApplyMask(CDib& before, CDib& result, CDib* mask);

  // A fill click: sample is the dragged rectangle in image pixels, or the
  // 3 x 3 square around the click; subtract = Ctrl held.
  int FillAtClick(const plat::Rect& sample, bool subtract);
  // "Save as" / "Load" with the chosen path; nothing saved without figures.
  int OnSaveMask(const std::string& path);
  int OnLoadMask(const std::string& path);

  CMaskFigureList m_list;
  int m_bUnsaved = 0;

 protected:
  // Saves the area being built before a fill (the editor's fill history).
  virtual void PushUndo() {}
};

// Through the open mask editor's mask, else the result stays whole (TRUE).
int MergeThroughMask(CDib& before, CDib& result, CDib* mask = nullptr);

// The open mask editor, or null. The editor enters itself while it exists,
// so that workers and previews reach it without a frame.
CMaskEdit* OpenMaskEdit();
