#pragma once
// The local time zone read once. With TZ unset, glibc's tzset() (which Qt
// calls for every local time it takes, as mktime() does) looks at
// /etc/localtime again each call; with TZ set it keeps the zone it read
// while TZ stays the same. PinLocalTimeZone sets TZ to ":/etc/localtime",
// the zone file glibc reads when TZ is unset (and which Qt reads as the
// system zone), so local times stay what they were. A TZ already set is
// left alone. Call it first in main(), before any thread runs.
namespace plat {
void PinLocalTimeZone();
}
