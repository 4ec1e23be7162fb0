#pragma once
// The primary screen's size as the desktop size of the headless helpers.
#include "platform/GeomTypes.h"

plat::Size ScreenDesktopSize();
// Makes DesktopSize() report ScreenDesktopSize().
void InstallScreenDesktopSize();
