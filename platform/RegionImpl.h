#pragma once
// Inside of a region; for the platform layer's own code only.
#include <QRegion>

#include "platform/Region.h"

namespace plat {

struct Region::Impl {
  QRegion r;
};

}  // namespace plat
