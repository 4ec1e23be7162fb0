/*
 * Maps slider positions to the relative font size; position 12 gives 0.
 */
#include "editor/tools_retouch/FontModel.h"

#include <algorithm>

void CFontModel::OnSlider(int pos) { values.size = std::clamp(pos, kSliderMin, kSliderMax) - 12; }
