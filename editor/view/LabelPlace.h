#pragma once
// The program-wide size and place of the last text label. The view forgets
// the place when it opens a new image; the labeling tool reads and keeps it.
#include "platform/GeomTypes.h"

struct LabelingPlace {
  int size = 28;             // font height in view pixels
  plat::Point pos{0, 0};     // view position of the last label; (0, 0) none
};
// The program-wide values, kept between labels.
LabelingPlace& LabelingState();
// A new image forgets the place (the size stays).
void ResetLabelingPlacement();
