/*
 * Turns a saved layout into a list of slots and works out which file goes into which slot and how
 * it fits. LoadTemplate fills m_Slots in millimetres, and SlotRect converts one slot with the
 * printer's present resolution. Pages, FileAt and Place are pure calculations on their arguments,
 * sharing no state.
 */
#include "editor/print/SerialPrintModel.h"

#include <algorithm>
#include <cmath>

#include "editor/print/PrintLayout.h"
#include "editor/print/ProfileFile.h"

namespace {
int Round(double v) { return int(std::trunc(v + 0.5)); }
// Bounds the loop in LoadTemplate whatever count the file claims.
constexpr int kMaxElements = 100000;
}  // namespace

bool CSerialPrintModel::LoadTemplate(const std::string& path) {
  CProfileFile f(path);
  if (!m_Setup.Device() || !m_Setup.Device()->HasDevice()) {
    if (!m_Setup.Select(path.c_str())) return false;
  }
  if (!m_Setup.Load(f)) return false;
  const int count = std::clamp(f.GetInt("Page", "ElemCount", 0), 0, kMaxElements);
  // Slots gather in a local list, so a failed load leaves m_Slots alone.
  std::vector<Slot> slots;
  for (int i = 0; i < count; ++i) {
    const std::string s = CPrintLayout::ElementSection(i);
    Slot slot;
    slot.Type = uint32_t(f.GetHex(s.c_str(), "Type", 0));
    if (!(slot.Type & CPrintElement::kImage)) continue;
    slot.left = f.GetDouble(s.c_str(), "PosLeft", 0);
    slot.top = f.GetDouble(s.c_str(), "PosTop", 0);
    slot.width = f.GetDouble(s.c_str(), "PosWidth", 0);
    slot.height = f.GetDouble(s.c_str(), "PosHeight", 0);
    if (slot.width > 0 && slot.height > 0) slots.push_back(slot);
  }
  const bool landscape = f.GetInt("Page", "Landscape", 0) != 0;
  // The destructor of f flushes pending writes; dropping them here keeps the template file
  // unchanged.
  f.Discard();
  // The orientation is set before the device measurements are read, so that they belong to the
  // page as it will print.
  m_Setup.SetOrientation(landscape ? 2 : 1);
  if (!m_Setup.ReadDeviceCaps() || slots.empty()) return false;
  m_Slots = std::move(slots);
  return true;
}

plat::Rect CSerialPrintModel::SlotRect(size_t index) const {
  if (index >= m_Slots.size()) return {};
  const Slot& s = m_Slots[index];
  // The template's rotation turns the slot in millimetres, before each side
  // takes the resolution of its own axis.
  const bool turned = (s.Type & CPrintElement::kRotated) != 0;
  const double across = turned ? s.height : s.width, down = turned ? s.width : s.height;
  plat::Rect r;
  r.left = Round(s.left * m_Setup.pxPerMmX);
  r.top = Round(s.top * m_Setup.pxPerMmY);
  // Adding the rounded size to the rounded origin gives equal slots equal pixel sizes wherever
  // they lie.
  r.right = r.left + Round(across * m_Setup.pxPerMmX);
  r.bottom = r.top + Round(down * m_Setup.pxPerMmY);
  return r;
}

int CSerialPrintModel::Pages(int files, int copies, int slotCount) {
  const int slots = std::max(slotCount, 1);
  // 5 files with 2 copies on 4 slots give (10 + 3) / 4 = 3 pages. The 64-bit product avoids
  // overflow.
  return int((int64_t(std::max(files, 0)) * std::max(copies, 0) + slots - 1) / slots);
}

int CSerialPrintModel::FileAt(int page, int slot, int slotCount, int copies, int files) {
  const int slots = slotCount;
  if (slots <= 0 || copies <= 0 || slot < 0 || slot >= slots) return -1;
  // k counts slots from the first page. With 4 slots and 2 copies, page 1, slot 2 is k = 6, hence
  // file 3, or -1 if there are only 3 files.
  const int64_t k = int64_t(page) * slots + slot;
  const int64_t file = k / copies;
  return file < files ? int(file) : -1;
}

CSerialPrintModel::Placement CSerialPrintModel::Place(const plat::Rect& slot, int picW, int picH) {
  Placement p;
  const int sw = slot.right - slot.left, sh = slot.bottom - slot.top;
  p.turned = (sw > sh && picH > picW) || (sh > sw && picW > picH);
  if (p.turned) std::swap(picW, picH);
  if (sw <= 0 || sh <= 0 || picW <= 0 || picH <= 0) {
    p.rect = {slot.left, slot.top, slot.left, slot.top};
    return p;
  }
  // The larger ratio decides, so the picture fits both ways. A 600 x 1200 picture in a 400 x 300
  // slot is turned to 1200 x 600; r is 3 and the result 400 x 200.
  const double r = std::max(double(picW) / sw, double(picH) / sh);
  p.rect = {slot.left, slot.top, slot.left + int(picW / r), slot.top + int(picH / r)};
  return p;
}
