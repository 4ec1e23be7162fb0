#pragma once
// The serial print without its window: a saved layout used as a template
// whose image elements are slots, filled with the chosen files in order,
// each file `copies` times, page after page. Slots are kept in millimetres
// and converted to printer pixels with the printer's measurements of now,
// so a changed printer moves them with it.
#include <string>
#include <vector>

#include "editor/print/PrintElement.h"
#include "editor/print/PrinterSetup.h"
#include "platform/GeomTypes.h"

class CSerialPrintModel {
 public:
  // One image element of the template: Type and millimetres from the top
  // left of the printable area (its own, unrotated rectangle).
  struct Slot {
    uint32_t Type = 0;
    double left = 0, top = 0, width = 0, height = 0;
  };
  // Where one picture goes: its rectangle in printer pixels and whether it
  // is turned by 270 degrees to the slot's orientation.
  struct Placement {
    plat::Rect rect{};
    bool turned = false;
  };

  explicit CSerialPrintModel(CPrinterSetup& setup) : m_Setup(setup) {}

  // Reads a layout file as template: without a printer yet, the user
  // chooses one preset from the file (cancel fails); the file's printer
  // data, its orientation, then the image elements. False (template kept)
  // for a file without printer data or without an image element.
  bool LoadTemplate(const std::string& path);
  const std::vector<Slot>& Slots() const { return m_Slots; }
  // A slot's shown rectangle in printer pixels of now.
  plat::Rect SlotRect(size_t index) const;

  // (files * copies + slots - 1) / slots, with at least one slot.
  static int Pages(int files, int copies, int slotCount);
  // The file (index) in slot s of page p, or -1 when the files have run out.
  static int FileAt(int page, int slot, int slotCount, int copies, int files);
  // Turned when the slot and the picture differ in orientation (a square
  // never turns); fitted at the slot's top left, touching two sides.
  static Placement Place(const plat::Rect& slot, int picW, int picH);

  std::string templateName;  // file name without extension; "" until one is loaded
  std::vector<std::string> files;
  int copies = 1;
  int date = 0;
  int copyright = 0;

 private:
  CPrinterSetup& m_Setup;
  std::vector<Slot> m_Slots;
};
