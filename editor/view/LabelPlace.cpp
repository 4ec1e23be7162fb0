/*
 * Keeps the label size and place in one function-local static, built on first use.
 */
#include "editor/view/LabelPlace.h"

LabelingPlace& LabelingState() {
  static LabelingPlace place;
  return place;
}

void ResetLabelingPlacement() { LabelingState().pos = {0, 0}; }
