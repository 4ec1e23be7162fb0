#pragma once
// Drawing shared by the layout editor's page view and the print job: a
// 24-bit picture as a QImage, and a text element drawn into its rectangle.
#include <QImage>
#include <QRect>
#include <functional>
#include <memory>
#include <string>

#include "editor/print/PrintElement.h"
#include "imagelib/core/Dib.h"

class QPainter;

// A copy of rows [top, bottom) and columns [0, width) of a 24-bit image,
// top row first; null for another depth or an empty part.
QImage DibRowsToImage(const CDib& dib, int top, int bottom, int width);
inline QImage DibToImage(const CDib& dib) { return DibRowsToImage(dib, 0, dib.Lines(), dib.Width()); }
// A new 24-bit image of the picture; null when memory is short.
std::unique_ptr<CDib> ImageToDib(const QImage& image);

// The side file's text without its final NUL ("" for an empty file); false
// when it can't be read.
bool ReadSideText(const std::string& path, std::string* text);

// The element's text in its font for the rectangle's width (character height
// width * FontSize / TextSizeX), in TColor; opaque elements fill the
// rectangle with BColor first. Clipped to the rectangle.
void DrawTextElement(QPainter& painter, const CPrintElement& e, const QRect& r, const std::string& text);

// The picture (24 bits) into target (device pixels) in bands of about
// 2,000,000 bytes of target pixels: each band HQScale'd to its size when
// scale is set, else smooth-stretched. next() is asked before each band;
// false stops. kFailed when a band can't be made.
enum class SendResult { kDone, kStopped, kFailed };
SendResult SendPicture(QPainter& painter, const CDib& pic, const QRect& target, bool scale,
                       const std::function<bool()>& next);

// The date stamp (cell n / 2 x n, in 0x00FFC0, running up the right edge of
// a turned picture) and the file's copyright line in "Arial" of character
// height n, at the corners of the picture's rectangle r.
void DrawImprints(QPainter& painter, const std::string& path, const QRect& r, int n, bool turned, bool date,
                  bool copyright);

inline QColor ColorOf(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
