/*
 * Narrows the main window to CToneFrame, null for other kinds.
 */
#include "editor/tools_tone/ui/ToneFrame.h"

CToneFrame* GetToneFrame() { return dynamic_cast<CToneFrame*>(GetMainFrame()); }
