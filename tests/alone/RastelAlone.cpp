// A program linked to librastel alone: an operation and a JPEG round trip in
// memory. Exit status 0 when both give the expected picture. "--start" ends
// right after the library is loaded.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/ops/Dib24Work.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--start") == 0) return 0;
  CDib dib(48, 32, 24);
  if (!dib.Adr() || !dib.Clear(0x406080)) return 1;
  std::unique_ptr<CDib> darker = CDib24Work().Mult(dib, 128, nullptr);
  if (!darker || darker->Adr()[0] >= 0x80) return 2;
  CJpeg jpeg;
  unsigned char* blob = jpeg.SaveJPG_Mem(*darker, 90);
  if (!blob) return 3;
  CDib back(jpeg.LoadJPG_Mem(blob, 1));
  std::free(blob);
  if (back.Width() != 48 || back.Lines() != 32) return 4;
  std::puts("ok");
  return 0;
}
