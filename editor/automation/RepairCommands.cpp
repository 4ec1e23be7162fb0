/*
 * Runs three image repairs on a document and records them for undo. Two build a separate result
 * image and hand it to TakeOver, which stores the old image and swaps in the new one; the
 * hot-pixel correction works in place and rolls its undo entry back when nothing changed.
 */
#include "editor/automation/RepairCommands.h"

#include <memory>

#include "editor/automation/HotPixelRef.h"
#include "editor/automation/StuckPixelMap.h"
#include "editor/automation/OptimizerEngine.h"
#include "editor/shell/ImageHelpers.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/view/MaskEdit.h"

namespace {

bool TakeOver(CImageDocument& doc, std::unique_ptr<CDib> result, const std::string& undoText) {
  if (!result) return false;
  // Must precede Replace, while m_Image still holds the old picture.
  doc.m_Undo.Push(doc.m_Image, nullptr, undoText.c_str());
  if (!doc.m_Image.Replace(result.get())) return false;
  // After a successful Replace the document's image owns the object; keeping it here would delete
  // it twice.
  result.release();
  doc.m_bModified = true;
  return true;
}

}  // namespace

bool DoZt519(CImageDocument& doc, int strength) {
  if (!doc.HasImage()) return false;
  std::unique_ptr<CDib> result = ApplyZt519(doc.m_Image, strength);
  // Needs the original pixels, so it has to run before TakeOver replaces them.
  if (!result || !MergeThroughMask(doc.m_Image, *result)) return false;
  return TakeOver(doc, std::move(result), KalveroStrings().Format(383, {std::to_string(strength)}));
}

bool DoHotPixelCorrection(CImageDocument& doc, const CHotPixelRef& ref, std::string* why) {
  if (!ref.CanApply(doc.m_Image)) {
    if (why)
      *why = ref.HasReference() ? "HotPixel: the reference has another size than the image"
                                : "HotPixel: no reference measured";
    return false;
  }
  const bool wasModified = doc.m_bModified;
  const bool pushed = doc.SaveUndo(438) != 0;
  int changed = 0;
  if (ref.Apply(doc.m_Image, &changed) && changed > 0) return true;
  // Nothing corrected: neither an entry nor the modified flag stay.
  if (pushed) doc.m_Undo.PopUndo(nullptr);
  doc.m_bModified = wasModified;
  return false;
}

bool DoStuckPixelFile(CImageDocument& doc, const std::string& path) {
  if (!doc.HasImage()) return false;
  CStuckPixelMap map;
  if (!map.Load(path)) return false;
  std::unique_ptr<CDib> result(map.Repair(doc.m_Image));
  return TakeOver(doc, std::move(result), KalveroStrings().Get(497));
}
