#pragma once
// The writing steps of a save: the IPTC copy back into the image, EXIF
// taken from a "_exif.bin" side file when the document has none, the EXIF
// image information and thumbnail refreshed for ".jpg" targets, and the
// write itself (CDib::SaveFile, which replaces the target only on success).
#include <string>

class CImageDocument;
struct CProgramSettings;

// True when the file name's extension is ".jpg" ignoring case (".jpeg",
// ".jpe" and ".jps" are not).
bool IsJpgExtension(const std::string& path);

// Writes the document's image to path at quality (0..100, JPEG and JPEG
// 2000). Changes the image's APP1, APP13 and subsampling flag and the
// document's EXIF (refreshed or imported). False when any step fails; the
// file at path is then as it was before.
bool WriteDocumentImage(CImageDocument& doc, const std::string& path, int quality, const CProgramSettings& settings);
