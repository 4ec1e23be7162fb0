/*
 * Gives the shared range dialog its brightness title, settings name and help topic.
 */
#include "editor/tools_tone/ui/GetLightRange.h"

#include "editor/shell/ui/HelpKey.h"

CGetLightRange::CGetLightRange(const AdjustDialogEnv& env, QWidget* parent)
    : CColorRangeBase(env, false, tr("Brightness-range definition"), "LightRange", parent) {
  SetHelpTopic(this, "Maskieren.htm", "Helligkeitsbereich");
}
