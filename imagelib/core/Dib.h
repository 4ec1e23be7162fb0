#pragma once
// The image of the whole system: one bitmap section plus the metadata that
// survive a load-edit-save round trip (BMP extra bytes, JPEG APP1 and APP13
// payloads, resolution, scrambled-BMP flag, JPEG chroma-subsampling choice).
// Results are 1 for success and 0 for failure unless stated; no member throws.
#include <cstdint>
#include <string>
#include <vector>

#include "imagelib/core/DibSection.h"
#include "imagelib/core/FileType.h"
#include "platform/WindowRef.h"

namespace plat {
class File;
}

class CDib : public CDibSection {
 public:
  CDib();
  explicit CDib(plat::HSection section);           // attached, ownership taken
  explicit CDib(const plat::BmpInfo* packed);      // as CDibSection::Init
  explicit CDib(const char* path);                 // LoadFile
  // The window, resource and clipboard members are librastel_ui's.
  CDib(plat::HWnd wnd, int x, int y, int w, int h);  // LoadWindow
  CDib(const char* module, int id);                // LoadResource
  explicit CDib(plat::HWnd wnd);                   // LoadClipboard
  CDib(int width, int height, int bits, const plat::RgbQuad* palette = nullptr);  // Create
  CDib(const CDib& other);                         // Copy; m_JpegSubsample starts at 1
  ~CDib() override;

  // Copy; returns its result.
  int operator=(const CDib& other) { return Copy(other); }

  void Exit();
  int Create(int width, int height, int bits, const plat::RgbQuad* palette = nullptr);
  int CreateGray(int width, int height);
  int Copy(const CDib& src);
  // Depth change in place to 16, 24 or 32 bits; on failure the image is kept.
  int Convert(int bits);
  // Takes over a heap image and deletes it; 0 (nothing changed, the caller
  // still owns other) when other is empty or can't be attached.
  int Replace(CDib* other);
  // Takes over the metadata Copy and Replace carry: extra bytes, APP1, APP13,
  // resolution and the scrambled flag (never m_JpegSubsample).
  void CopyMeta(const CDib& src);

  // Blits (one raster operation each); coordinates in picture coordinates.
  int BitBlt(CDib& dst, int x, int y, int w, int h, int xs, int ys, uint32_t rop);
  int BitBlt(int x, int y, int w, int h, CDib& src, int xs, int ys, uint32_t rop);
  int BitBlt(plat::HSection dst, int x, int y, int w, int h, int xs, int ys, uint32_t rop);
  int BitBlt(int x, int y, int w, int h, plat::HSection src, int xs, int ys, uint32_t rop);
  int BitBlt(plat::HWnd dst, int x, int y, int w, int h, int xs, int ys, uint32_t rop);
  int BitBlt(int x, int y, int w, int h, plat::HWnd src, int xs, int ys, uint32_t rop);
  int BitBlt(plat::DrawContext* dst, int x, int y, int w, int h, int xs, int ys, uint32_t rop);
  int BitBlt(int x, int y, int w, int h, plat::DrawContext* src, int xs, int ys, uint32_t rop);
  // Draws this image into dc only where the 1-bit mask is set.
  int MaskBlt(plat::DrawContext* dc, int x, int y, int w, int h, int xs, int ys, CDib& mask);

  // Colour table access for 8 bits or fewer; out must hold 256 entries.
  int ReadPalette(plat::RgbQuad* out) const;
  int SetPalette(const plat::RgbQuad* pal, int n);

  int Clear(plat::ColorRef color);
  int Rasterize();
  int SwapRB();
  int SwapVertical();
  int FastBlit(const CDib& src);
  int FastXOR(const CDib& src);
  int FastOR(const CDib& src);
  int GetSizeMM(int& wmm, int& hmm) const;

  // Clipboard as a packed device-independent bitmap (and standard image data).
  int SaveClipboard(plat::HWnd wnd);
  int LoadClipboard(plat::HWnd wnd);
  int LoadWindow(plat::HWnd wnd, int x, int y, int w, int h);
  // A bitmap resource ":/<module>/<id>.bmp" of the program's resources.
  int LoadResource(const char* module, int id);

  // Files: content first, then extension.
  static FileType IdentifyExtension(const char* path);
  static FileType IdentifyContent(const char* path);
  static FileType Identify(const char* path);
  // The same from a file opened for reading; path gives the extension.
  static FileType IdentifyContent(plat::File& file);
  static FileType Identify(plat::File& file, const char* path);
  static int GetSize(const char* path, int& w, int& h);
  int LoadFile(const char* path);
  // The same from path opened for reading as file (the other formats reopen path).
  int LoadFile(plat::File& file, const char* path);
  int SaveFile(const char* path, uint32_t compression = 0, int quality = 97);

  std::vector<uint8_t> m_BmpExtra;
  std::vector<uint8_t> m_App1;
  std::vector<uint8_t> m_App13;
  int32_t m_DpiX = 0;
  int32_t m_DpiY = 0;
  int32_t m_Scrambled = 0;
  int32_t m_JpegSubsample = 1;
  // Set by LoadFile when the decoder met damaged or missing data and
  // filled the rest in (a truncated JPEG); the picture is then partial.
  int32_t m_Damaged = 0;

 private:
  friend class CDibBmp;
  void ClearMeta();
  // The scrambler of the private BMP variant; its own inverse.
  static void Decode32(uint8_t* p, size_t n);
};
