#pragma once
// The image as a packed device-independent bitmap for the clipboard and
// for dragging.
#include <cstdint>
#include <memory>
#include <vector>

#include <QMimeData>

#include "imagelib/core/Dib.h"

// The packed bitmap of the image: a 40-byte header, for 8 bits or fewer the
// full colour table (2^bits entries), then the pixel memory (header's
// image-size field bytes). Empty for an empty image.
std::vector<uint8_t> PackDib(const CDib& image);

// New mime data (owned by the caller, who hands it to the clipboard or a
// drag) with the packed bitmap under plat::kDibMimeType and as image data;
// empty on failure.
std::unique_ptr<QMimeData> CreateDibDataSource(const CDib& image);
