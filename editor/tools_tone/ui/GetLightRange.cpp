#include "editor/tools_tone/ui/GetLightRange.h"

CGetLightRange::CGetLightRange(const AdjustDialogEnv& env, QWidget* parent)
    : CColorRangeBase(env, false, tr("Brightness-range definition"), "LightRange", parent) {}
