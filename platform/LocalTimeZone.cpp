/*
 * Sets TZ once, so later local-time calls keep one zone.
 */
#include "platform/LocalTimeZone.h"

#include <cstdlib>
#include <ctime>

namespace plat {

void PinLocalTimeZone() {
  if (std::getenv("TZ")) return;
  ::setenv("TZ", ":/etc/localtime", 0);
  ::tzset();
}

}  // namespace plat
