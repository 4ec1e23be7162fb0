#pragma once
// The view's clipboard commands without the trackers: copying the image
// or a part, placing a pasted image, replacing the image by the
// clipboard's. Images travel as packed bitmaps through the IClipboard
// service. Results 1 done, 0 not.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/IClipboard.h"

#include "editor/view/ImageDocument.h"
#include "editor/view/ViewGeometry.h"
#include "platform/GeomTypes.h"

// The image as a packed bitmap (also the drag data); empty without pixels.
std::vector<uint8_t> PackImage(const CDib& image);
// A new image from a packed bitmap; null when the data is no bitmap.
std::unique_ptr<CDib> UnpackImage(const std::vector<uint8_t>& packed);

int CopyImageToClipboard(IClipboard& clipboard, const CDib& image);
// rect in image pixels, clamped to the image; 0 when nothing is left.
int CopyImagePartToClipboard(IClipboard& clipboard, CDib& image, plat::Rect rect);

// The clipboard's image, 24 bits or 32 bits (alpha kept); null when there
// is none or it can't be converted.
std::unique_ptr<CDib> LoadClipboardImage(IClipboard& clipboard);

// The paste's first placement in view coordinates: the image's size on
// screen, scaled into the visible image and shrunk by a third per side
// when larger, centred.
plat::Rect PasteStartRect(const ViewGeometry& geom, int clipWidth, int clipHeight);

// Scales clip to rect (image pixels) and puts it into the image at rect's
// corner (alpha-blended for 32 bits, clipped to the image) after the undo
// entry "Insert clipboard"; nothing changes when the scaling fails.
int PasteIntoImage(CImageDocument& doc, CDib& clip, const plat::Rect& rect);

// "Load clipboard": the clipboard image converted to 24 bits replaces the
// document's after the undo entry (only once it is loaded); EXIF and IPTC
// are emptied and the path becomes newPath.
int ReplaceWithClipboard(IClipboard& clipboard, CImageDocument& doc, const std::string& newPath);
