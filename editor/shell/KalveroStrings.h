#pragma once
// Kalvero's string table (editor/resources/strings.txt), loaded once.
#include "platform/StringTable.h"

const plat::StringTable& KalveroStrings();

// Ids of the texts the code names.
enum : int {
  IDS_CONFIRM_OVERWRITE = 120,
  IDS_IMAGE_MODIFIED = 134,
  IDS_RESET_VIEW = 460,
  IDS_TEMPLATE_TOO_LARGE = 500,
};
