// Extension modules for the manager's tests, one source for every kind:
// EXT_NAME names the module; EXT_GOOD gives a type-1 command and the
// type-2 command EXT_INVERT_EXPORT (the negative),
// EXT_COUNT a GetExtInfo that returns that count over one filled command,
// EXT_BADTYPE a type 9, EXT_THROW a GetExtInfo that throws.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "editor/automation/ExtensionApi.h"
#include "imagelib/core/Dib.h"

namespace {
// Leaves a mark in folder that the export ran.
void Mark(const char* folder, const char* what) {
  const std::string path = std::string(folder) + "/called_" + EXT_NAME + "_" + what;
  if (FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
}
}  // namespace

extern "C" {
__attribute__((visibility("default"))) int GetExtInfo(ExtInfo* info) {
#if defined(EXT_THROW)
  (void)info;
  throw std::runtime_error("no");
#else
  info->Captions.push_back(std::string("New ") + EXT_NAME);
  info->Exports.push_back("Ex_New");
#if defined(EXT_BADTYPE)
  info->Types.push_back(9);
#else
  info->Types.push_back(1);
#endif
#if defined(EXT_GOOD)
  info->Captions.push_back(std::string("Invert ") + EXT_NAME);
  info->Exports.push_back(EXT_INVERT_NAME);
  info->Types.push_back(2);
  return 2;
#elif defined(EXT_COUNT)
  return EXT_COUNT;
#else
  return 1;
#endif
#endif
}

// Type 1: a new 8 x 6 grey image; marks the folder.
__attribute__((visibility("default"))) CDib* Ex_New(const char* folder) {
  Mark(folder, "new");
  CDib* dib = new CDib(8, 6, 24);
  dib->Clear(0x808080);
  return dib;
}

#if defined(EXT_GOOD)
// Type 2: the negative of the image, 24 bits.
CDib* Invert(CDib* image) {
  CDib* out = new CDib(*image);
  const int stride = ((out->Width() * 3 + 3) / 4) * 4;
  for (int y = 0; y < out->Lines(); ++y)
    for (int x = 0; x < out->Width() * 3; ++x) out->Adr()[y * stride + x] ^= 0xFF;
  return out;
}
__attribute__((visibility("default"))) CDib* EXT_INVERT_EXPORT(CDib* image) { return Invert(image); }
#endif
}
