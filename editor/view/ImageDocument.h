#pragma once
// The edited image and what belongs to it: EXIF, the IPTC copy, the undo
// store, the modified flag, the path and the interaction mode.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/view/ImageUndo.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/Exif.h"

class CImageDocument {
 public:
  explicit CImageDocument(int undoLimit = 20, uint64_t undoBudget = CImageUndo::DefaultBudget())
      : m_Undo(undoLimit, undoBudget) {}
  CImageDocument(const CImageDocument&) = delete;
  CImageDocument& operator=(const CImageDocument&) = delete;
  virtual ~CImageDocument() = default;

  bool HasImage() const { return m_Image.Adr() != nullptr; }
  // Pushes the whole image with the text of string nDescription (0: none)
  // and sets the modified flag, also when the push fails; the push result.
  int SaveUndo(int nDescription);
  // The same without a copy: the image's pixels themselves go on the list
  // and the image is left without a bitmap (its metadata stays) for a
  // result to be moved in. A failed push leaves the pixels in the image.
  int SaveUndoTaking(int nDescription);
  // One step; 0 without image or when the list is empty or the step fails.
  // The modified flag stays.
  int Undo() { return HasImage() ? m_Undo.Undo(m_Image, nullptr) : 0; }
  int Redo() { return HasImage() ? m_Undo.Redo(m_Image, nullptr) : 0; }

  CDib m_Image;
  CExif m_Exif;
  std::vector<uint8_t> m_Iptc;
  std::vector<std::vector<uint8_t>> m_Icc;  // the file's colour profile (JPEG APP2), written back at saving
  CImageUndo m_Undo;
  bool m_bModified = false;
  std::string m_szPath;
  int m_nMode = 0;  // 0 normal, 1 text, 2 crop, 3 copy, 4 touch-up, 5 perspective, 6 cut, -1 paste
};
