#pragma once
// "Brightness-range definition": the brightness twin of CGetColorRange.
#include "editor/tools_tone/ui/ColorRangeBase.h"

class CGetLightRange : public CColorRangeBase {
  Q_OBJECT
 public:
  explicit CGetLightRange(const AdjustDialogEnv& env, QWidget* parent = nullptr);
};
