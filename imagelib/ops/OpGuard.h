#pragma once
// The one place where the operations catch: memory running out, a row loop
// that was cancelled (rastel::RowsCancelled) or any other exception ends the
// operation with its failure result, and nothing leaves the library.
#include <utility>

namespace rastel {

// Runs f and returns its result; when f throws, runs cleanup (when given)
// and returns the value-initialised result: nullptr, 0 or empty.
template <class F>
auto Guarded(F&& f) noexcept -> decltype(f()) {
  try {
    return std::forward<F>(f)();
  } catch (...) {
    return decltype(f())();
  }
}

template <class F, class C>
auto Guarded(F&& f, C&& cleanup) noexcept -> decltype(f()) {
  try {
    return std::forward<F>(f)();
  } catch (...) {
    cleanup();
    return decltype(f())();
  }
}

}  // namespace rastel
