#pragma once
// The caption line of the full-screen view and the multi-view: its text,
// its font ("Small Fonts", 14 pixels) and its colour over the picture.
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
