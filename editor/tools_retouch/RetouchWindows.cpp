/*
 * Creates the shared record on the first call and hands every caller that same object.
 */
#include "editor/tools_retouch/RetouchWindows.h"

CRetouchWindows& ProgramRetouchWindows() {
  static CRetouchWindows tools;
  return tools;
}
