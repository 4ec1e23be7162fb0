#pragma once
// Libraries opened at the first call of one of their functions, like the
// delay-loaded imports of Windows: most runs never burn a disc, upload or
// read a video, so the start maps none of those libraries.
//
// kalvero_delay_load() (DelayLoad.cmake) builds, for every function a
// library exports, a stub of the same name, hidden in the binary that links
// it. The stub jumps through a slot; the slot first points at the shared
// trampoline (DelayLoadTrampoline.S), which keeps the argument registers,
// calls kx_delay_resolve and jumps to the real function. Opening the library
// binds every slot at once, so later calls of any of its functions cost one
// indirect jump and never take the dynamic loader's lock again (a look-up
// per first call could wait on a thread that is loading a plug-in). Exceptions and unwinding see
// the caller and the library function only. Data the library exports is not
// stubbed: code that needs it links the library as usual.
//
// A library that can't be opened, or that lacks a function the binary was
// built against, ends the process with a message that names both: the
// caller has no way to be told.
#include <mutex>

extern "C" {

struct KxDelayLibrary {
  const char* soname;
  const char* const* names;  // the stubbed functions, in slot order
  void** slots;
  long count;
  std::once_flag once;
  void* handle;
};

// The address of function `index` of `library`, opening the library once.
// Thread-safe; called by the trampoline only.
void* kx_delay_resolve(KxDelayLibrary* library, long index);
}
