/*
 * Copies the document's settings and metadata into the image, refreshes the EXIF data for ".jpg"
 * targets and writes the file last, so that it carries the current state.
 */
#include "editor/view/ImageSaver.h"

#include <strings.h>

#include "editor/shell/ProgramSettings.h"
#include "editor/view/ImageDocument.h"

bool IsJpgExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "a.jpg/b" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return strcasecmp(path.c_str() + dot, ".jpg") == 0;
}

bool WriteDocumentImage(CImageDocument& doc, const std::string& path, int quality, const CProgramSettings& settings) {
  doc.m_Image.m_JpegSubsample = settings.JPEGColorSubSample ? 1 : 0;
  doc.m_Image.m_App13 = doc.m_Iptc;
  doc.m_Image.m_Icc = doc.m_Icc;
  const bool jpg = IsJpgExtension(path);
  // Importing only when there is none keeps the document's own EXIF.
  if (jpg && !doc.m_Exif.HasExif()) doc.m_Exif.Import(path.c_str());
  if (jpg && doc.m_Exif.HasExif() && !doc.m_Exif.UpdateImageInfo(&doc.m_Image, nullptr, settings.ThumbQual))
    return false;
  return doc.m_Image.SaveFile(path.c_str(), 0, quality) != 0;
}
