/*
 * Binds a delay-loaded library's functions on first use. One thread opens the library and fills
 * the slots while others wait in call_once; then each caller looks up its own function and gets
 * its address, or the process aborts.
 */
#include "platform/DelayLoad.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("hidden"))) void* kx_delay_resolve(KxDelayLibrary* library, long index) {
  std::call_once(library->once, [library] {
    library->handle = ::dlopen(library->soname, RTLD_NOW | RTLD_LOCAL);
    // A failed open is not retried; the null handle is reported below.
    if (!library->handle) return;
    for (long i = 0; i < library->count; ++i)
      if (void* function = ::dlsym(library->handle, library->names[i]))
        __atomic_store_n(&library->slots[i], function, __ATOMIC_RELEASE);
  });
  // The caller's own function: bound above, unless the library lacks it.
  const char* name = library->names[index];
  if (!library->handle) {
    std::fprintf(stderr, "Cannot open the library %s, which %s needs: %s\n", library->soname, name, ::dlerror());
    std::abort();
  }
  void* function = ::dlsym(library->handle, name);
  if (!function) {
    std::fprintf(stderr, "The library %s has no function %s: %s\n", library->soname, name, ::dlerror());
    std::abort();
  }
  __atomic_store_n(&library->slots[index], function, __ATOMIC_RELEASE);
  return function;
}
