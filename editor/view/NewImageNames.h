#pragma once
// Names of unsaved new images: "New%02d.jpg" (dropped bitmaps, imports,
// clipboard images) and "Scan%02d.jpg" (scans), each counter program-wide
// from 1, joined to a folder.
#include <string>

std::string NextNewImagePath(const std::string& folder);
std::string NextScanImagePath(const std::string& folder);
// Both counters back to 0 (tests).
void ResetNewImageCounters();
