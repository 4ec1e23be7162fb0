#pragma once
// The caption line of the full-screen view and the multi-view: its text,
// its font ("Small Fonts", 14 pixels) and its colour over the picture; and
// text that reads over any picture (Kvshow's overlays, the full-screen
// view's line).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QPainter;
#include <string>

// "%s %dx%d %s %s": file name, pixel size from the header, date text and
// EXIF description.
QString ImageCaptionText(const std::string& path);
QFont CaptionFont();
// White over an area whose mean colour has an HSV value of 160 or less,
// else black (the area of a 32-bit picture).
QColor CaptionColorOver(const QImage& picture, QRect area);
// Text in the painter's font into area (the QPainter::drawText flags),
// over the picture under, on a half-transparent band of its outline colour
// one pixel wider than the letters and outlined: white letters outlined in
// black where the band's mean colour calls for white text
// (CaptionColorOver), else black letters outlined in white.
void DrawOutlinedText(QPainter& p, const QImage& under, const QRect& area, int flags, const QString& text);
// The same into frame with the band at (x, y), the letters at (x + 1, y + 1).
void DrawOutlinedText(QImage& frame, const QFont& font, int x, int y, const QString& text);
