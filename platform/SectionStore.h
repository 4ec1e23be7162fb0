#pragma once
// Bitmap sections: pixel memory described by an info header, with a colour
// table for 8 bits or fewer and colour masks for 16 and 32 bits. Handles are
// kept in one store guarded by a lock, so sections can be created, queried
// and deleted from any thread; a stale or foreign handle is refused, never
// dereferenced. No Qt in this header.
#include <cstddef>
#include <cstdint>

#include "platform/BitmapTypes.h"

namespace plat {

// Largest section the store makes (pixel bytes); larger requests fail.
constexpr size_t kMaxSectionBytes = size_t(kMaxPixelBytes);

// Depth of the screen and of contexts that are compatible with it.
constexpr int kScreenBits = 32;

// Makes a section from a packed bitmap header: width, signed height, bit
// count (1, 4, 8, 16, 24, 32) and compression none or bit fields. The colour
// table (clrUsed entries, or 2^bits when 0, at most 2^bits) follows the
// header; for bit fields with a 40-byte header the three masks follow it. The
// pixel memory is zeroed. nullptr on a bad header or when memory is short.
HSection CreateSection(const BmpInfo* info);

// Deletes a section; false for an unknown handle.
bool DeleteSection(HSection h);

// True while h names a live section.
bool IsSection(HSection h);

// Fills the description of a live section; false for an unknown handle.
bool QuerySection(HSection h, SectionDesc* out);

// Turns the section's row order around without moving pixels: the stored
// height is negated, so the same memory now reads top-down (or bottom-up).
bool FlipSectionRowOrder(HSection h);

// Colour table of a section of 8 bits or fewer: copies entries start..start+n-1
// (clamped to the table) and returns how many were copied; 0 for deeper
// sections or an unknown handle.
int GetSectionColors(HSection h, int start, int n, RgbQuad* out);
int SetSectionColors(HSection h, int start, int n, const RgbQuad* in);

// Converts pixels described by srcInfo (any depth; none, bit fields, RLE8 or
// RLE4) into rows startScan..startScan+scans-1 of the section (rows counted
// from the bottom of the picture, as in a bottom-up packed bitmap; for a
// top-down source the first row in memory is the top). bits holds srcSize
// bytes; reading never goes past them. Indices are kept when the section has
// the source's depth (8 bits or fewer); other colours going into 8 bits or
// fewer take the nearest entry of the section's table. Returns the number of
// rows set, 0 on failure (unknown compression, damaged data). Uncompressed
// data that is too short sets only the rows it holds. Run-length data must
// be bottom-up and of the section's width; a run, block or delta that leaves
// its row or the picture fails; a stream that ends without end-of-bitmap
// counts only the rows below where it ended (their pixels are kept); pixels
// skipped by end-of-line, delta or an early end-of-bitmap keep their values.
int SetSectionBits(HSection h, int startScan, int scans, const void* bits, size_t srcSize,
                   const BmpInfo* srcInfo);

// Converts rows of the section into the format described by info (width and
// height must be the section's; bit count 1, 4, 8, 16, 24 or 32; compression
// none, bit fields, RLE8 for 8 bits, RLE4 for 4 bits). For 8 bits or fewer the
// colour table behind info's header is filled (the section's own table when
// the depth is the same, else a standard table the pixels are mapped to).
// With bits == nullptr only info->header.sizeImage (for RLE the compressed
// size) and the colour table are filled. Run-length output covers the whole
// picture (startScan 0, scans = rows), every row ending with end-of-line and
// the last with end-of-bitmap. A negative info height asks for top-down rows
// (uncompressed only). Returns the number of rows, 0 on failure (also when
// bitsSize, the room at bits, is too small). For 8 bits or fewer info must
// have room for 2^bits colour entries behind its header.
int GetSectionBits(HSection h, int startScan, int scans, void* bits, size_t bitsSize, BmpInfo* info);

// Colour of one pixel of a section as 0x00BBGGRR, with (x, y) in picture
// coordinates (row 0 at the top); 0xFFFFFFFF outside.
ColorRef SectionPixel(HSection h, int x, int y);

}  // namespace plat
