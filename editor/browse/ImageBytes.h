#pragma once
// Pictures that arrive as bytes (a camera's download or preview).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"

// Decodes bytes of any format the image library reads, the format known by
// content or by name's extension, through a private temporary folder that
// is gone afterwards; null on failure.
std::unique_ptr<CDib> DecodeImageBytes(const std::vector<uint8_t>& bytes, const std::string& name);

// The picture in bytes fitted into a side x side square keeping its aspect
// (unscaled when it fits), at 24 bits: a JPEG is decoded at 1/2, 1/4 or 1/8
// while that still fills the square, any other format whole; null on failure.
std::unique_ptr<CDib> DecodeImageBytesFitted(const std::vector<uint8_t>& bytes, const std::string& name, int side);
