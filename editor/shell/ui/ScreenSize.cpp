#include "editor/shell/ui/ScreenSize.h"

#include <memory>

#include "editor/shell/RasterHelpers.h"
#include "platform/DrawContext.h"

plat::Size ScreenDesktopSize() {
  const std::unique_ptr<plat::DrawContext> screen = plat::DrawContext::ForScreen();
  if (!screen) return {0, 0};
  return {screen->Width(), screen->Height()};
}

void InstallScreenDesktopSize() { SetDesktopSizeSource(&ScreenDesktopSize); }
