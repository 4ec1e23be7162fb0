// Extension modules for the manager's tests, one source for every kind:
// EXT_NAME names the module; EXT_GOOD gives a type-1 command and the
// type-2 command EXT_INVERT_EXPORT (the negative),
// EXT_COUNT a GetExtInfo that returns that count over one filled command,
// EXT_BADTYPE a type 9, EXT_THROW a GetExtInfo that throws, EXT_FILES a
// type-3, a type-4 and a type-5 command.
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
#elif defined(EXT_FILES)
  info->Captions = {"Check", "List", "Sheet"};
  info->Exports = {"Ex_Check", "Ex_List", "Ex_Sheet"};
  info->Types = {3, 4, 5};
  return 3;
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

#if defined(EXT_FILES)
// Type 3: marks the folder, succeeds for a 24-bit image.
__attribute__((visibility("default"))) int Ex_Check(CDib* image, const char* folder) {
  Mark(folder, "check");
  return image && image->Bits() == 24;
}
// Type 4: writes the files it was given, one a line, into the first one's folder.
__attribute__((visibility("default"))) void Ex_List(const std::vector<std::string>* files) {
  const std::string first = files->front();
  const std::string path = first.substr(0, first.rfind('/')) + "/list.txt";
  if (FILE* f = std::fopen(path.c_str(), "w")) {
    for (const std::string& file : *files) std::fprintf(f, "%s\n", file.c_str());
    std::fclose(f);
  }
}
// Type 5: an image one pixel high and as wide as the number of files.
__attribute__((visibility("default"))) CDib* Ex_Sheet(const std::vector<std::string>* files) {
  return new CDib(int(files->size()), 1, 24);
}
#endif
}
