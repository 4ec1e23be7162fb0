// Mask figure files (".mkx"): the reader, then rendering, the overlay and
// the hit tests over whatever it accepted.
#include "editor/view/MaskFigureList.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".mkx");
  if (path.empty()) return 0;
  static CDib image(64, 48, 24);
  static CDib display(64, 48, 24);
  CMaskFigureList list;
  if (!list.Init(image) || !list.ReadMaskFile(path.c_str())) return 0;
  list.Render();
  list.DrawOverlay(display);
  list.HitTest(10, 10);
  int figure = 0, point = 0;
  list.FindNearestPoint(30, 20, &figure, &point);
  list.FindNearestEdge(30, 20, &figure, &point);
  return 0;
}
