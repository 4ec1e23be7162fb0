// Blits, fills, clipboard, window capture and resources of CDib (filled in next).
#include "imagelib/core/Dib.h"

int CDib::BitBlt(CDib&, int, int, int, int, int, int, uint32_t) { return 0; }
int CDib::BitBlt(int, int, int, int, CDib&, int, int, uint32_t) { return 0; }
int CDib::BitBlt(plat::HSection, int, int, int, int, int, int, uint32_t) { return 0; }
int CDib::BitBlt(int, int, int, int, plat::HSection, int, int, uint32_t) { return 0; }
int CDib::BitBlt(plat::HWnd, int, int, int, int, int, int, uint32_t) { return 0; }
int CDib::BitBlt(int, int, int, int, plat::HWnd, int, int, uint32_t) { return 0; }
int CDib::BitBlt(plat::DrawContext*, int, int, int, int, int, int, uint32_t) { return 0; }
int CDib::BitBlt(int, int, int, int, plat::DrawContext*, int, int, uint32_t) { return 0; }
int CDib::MaskBlt(plat::DrawContext*, int, int, int, int, int, int, CDib&) { return 0; }
int CDib::Clear(plat::ColorRef) { return 0; }
int CDib::SaveClipboard(plat::HWnd) { return 0; }
int CDib::LoadClipboard(plat::HWnd) { Exit(); return 0; }
int CDib::LoadWindow(plat::HWnd, int, int, int, int) { Exit(); return 0; }
int CDib::LoadResource(const char*, int) { Exit(); return 0; }
