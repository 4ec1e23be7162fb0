// Pixel conversion between packed bitmaps and sections (filled in next).
#include "platform/SectionStore.h"

namespace plat {

int SetSectionBits(HSection, int, int, const void*, size_t, const BmpInfo*) { return 0; }
int GetSectionBits(HSection, int, int, void*, size_t, BmpInfo*) { return 0; }
ColorRef SectionPixel(HSection, int, int) { return 0xFFFFFFFFu; }

}  // namespace plat
