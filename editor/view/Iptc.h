#pragma once
// The view's IPTC copy and the image's APP13 block. False only when memory
// runs out.
#include <cstdint>
#include <vector>

#include "imagelib/core/Dib.h"

bool CopyIptcFromImage(std::vector<uint8_t>& iptc, const CDib& image);
bool CopyIptcToImage(const std::vector<uint8_t>& iptc, CDib& image);
