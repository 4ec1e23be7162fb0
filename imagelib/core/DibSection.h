#pragma once
// One bitmap section and, on request, a memory drawing context with the
// section selected. The object owns both. Every accessor returns 0 (or
// nullptr) when the image is empty.
#include <cstdint>
#include <memory>

#include "platform/BitmapTypes.h"

namespace plat {
class DrawContext;
}

class CDibSection {
 public:
  CDibSection();
  CDibSection(const CDibSection&) = delete;
  virtual ~CDibSection();

  int Width() const { return m_hBitmap ? m_ds.bmih.width : 0; }
  int Height() const { return m_hBitmap ? m_ds.bmih.height : 0; }  // signed, as stored
  int Lines() const { return m_hBitmap ? (m_ds.bmih.height < 0 ? -m_ds.bmih.height : m_ds.bmih.height) : 0; }
  int Planes() const { return m_hBitmap ? m_ds.bmih.planes : 0; }
  int Bits() const { return m_hBitmap ? m_ds.bmih.bitCount : 0; }
  int Colors() const { return (m_hBitmap && Bits() <= 8) ? (1 << Bits()) : 0; }
  int BPL() const { return m_hBitmap ? m_ds.bm.widthBytes : 0; }
  uint8_t* Adr() const { return m_hBitmap ? m_ds.bm.bits : nullptr; }
  operator plat::HSection() const { return m_hBitmap; }

  // Attaches a section handle (does not release one attached before).
  int Init(plat::HSection section);
  // Releases everything, then makes a section from a packed bitmap.
  int Init(const plat::BmpInfo* packed);
  // Releases everything; a new zeroed section (bits 0 = the screen's depth).
  int Create(int width, int height, int bits, const plat::RgbQuad* palette);
  // Releases everything; a copy of another section.
  int Copy(plat::HSection source);
  // Releases everything; a section made from another bitmap through its pixels.
  int Convert(plat::HSection bitmap);

  // A memory context compatible with dc (nullptr = the screen) with the
  // section selected; replaces a context made before. nullptr on failure.
  plat::DrawContext* SelectCompatibleDC(plat::DrawContext* dc);
  void DeleteCompatibleDC();
  void Exit();

  // Takes the handle out: the object no longer owns it and is empty.
  plat::HSection Detach();

  int operator=(const CDibSection& other) { return Copy(other.m_hBitmap); }

  plat::SectionDesc m_ds{};
  std::unique_ptr<plat::DrawContext> m_hMemDC;
  plat::HSection m_hOldBitmap = nullptr;
  plat::HSection m_hBitmap = nullptr;

 protected:
  // Refreshes m_ds from the handle; false when it is no section.
  bool Describe();
};
