#pragma once
// The caption line of the full-screen view and the multi-view: its text,
// its font ("Small Fonts", 14 pixels) and its colour over the picture; and
// text that reads over any picture (Kvshow's overlays, the full-screen
// view's line).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <string>

// "%s %dx%d %s %s": file name, pixel size from the header, date text and
// EXIF description.
QString ImageCaptionText(const std::string& path);
QFont CaptionFont();
// White over an area whose mean colour has an HSV value of 160 or less,
// else black (the area of a 32-bit picture).
QColor CaptionColorOver(const QImage& picture, QRect area);
// Text into frame with its box at (x, y) (letters at x + 1, y + 1), on a
// half-transparent band of its outline colour and outlined: white letters
// outlined in black where the box's mean colour calls for white text
// (CaptionColorOver), else black letters outlined in white.
void DrawOutlinedText(QImage& frame, const QFont& font, int x, int y, const QString& text);
