#pragma once
// Separable filtered resampling of 24-bit images with the classic kernels.
// Each output sample is the normalised weighted sum of the source samples
// under the kernel centred on it; when shrinking, the kernel is stretched by
// the shrink factor (so every source pixel contributes), when enlarging it
// keeps its own width. Edges: taps outside the image are dropped and the rest
// renormalised. Both passes run over the shared row pool; the result does
// not depend on the thread count.
#include <memory>

#include "imagelib/core/Dib.h"

namespace rastel {

enum class ScaleKernel { Box, Triangle, Bell, BSpline, Lanczos3, Mitchell };

// The kernel's value at distance x (in source pixels at scale 1) and its
// half-width.
double KernelWeight(ScaleKernel k, double x);
double KernelSupport(ScaleKernel k);

// A new W x H 24-bit image resampled from the 24-bit src; empty when the
// source is not 24-bit, a size is below 1 or memory runs out.
std::unique_ptr<CDib> FilteredScale(CDib& src, int W, int H, ScaleKernel kernel);

}  // namespace rastel
