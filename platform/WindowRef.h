#pragma once
// Window handles, opaque outside the window helpers: a QWidget there
// (platform/WindowHandle.h converts), nullptr = the screen / desktop.
namespace plat {

struct WindowRef;
using HWnd = WindowRef*;

}  // namespace plat
