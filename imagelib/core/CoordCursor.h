#pragma once
// The cursor builder lives with the window helpers in librastel_ui.
#include "imagelib/ui/CoordCursor.h"
