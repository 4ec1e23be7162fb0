#pragma once
// Window handles of the platform layer are QWidgets. Qt code converts with
// these; a handle is checked against the live widgets before it is used, so a
// stale handle is refused rather than dereferenced.
#include <QWidget>

#include "platform/DrawContext.h"
#include "platform/WindowRef.h"

namespace plat {

inline HWnd ToHWnd(QWidget* w) { return reinterpret_cast<HWnd>(w); }
// The widget behind a handle; nullptr for nullptr or a handle that names no
// live widget. User-interface thread only.
QWidget* ToWidget(HWnd h);

}  // namespace plat
