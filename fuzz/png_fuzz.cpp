// PNG file reader.
#include "fuzz/FuzzInput.h"
#include "imagelib/core/Png.h"
#include "platform/SectionStore.h"

// Passes the input to LoadPNG as a file and deletes the section it returns, so runs keep none.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".png");
  if (path.empty()) return 0;
  CPng png;
  if (plat::HSection s = png.LoadPNG(path.c_str())) plat::DeleteSection(s);
  return 0;
}
