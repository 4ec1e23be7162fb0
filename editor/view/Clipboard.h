#pragma once
// The view's clipboard commands without the trackers: placing a pasted
// image, replacing the image by the clipboard's; copying is in
// ClipboardImage.h. Results 1 done, 0 not.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/browse/ClipboardImage.h"
#include "editor/shell/IClipboard.h"
#include "editor/view/ImageDocument.h"
#include "editor/view/ViewGeometry.h"
#include "platform/GeomTypes.h"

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
