// Mini-image collection (".mte"): the record reader and each JPEG it holds.
#include "fuzz/FuzzInput.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/MiniImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".mte");
  if (path.empty()) return 0;
  CMiniImage mini;
  mini.Load(path.c_str());
  for (int i = 0; i < mini.GetCount() && i < 8; ++i) mini.GetMini(i);
  return 0;
}
