/*
 * Decodes a JPEG at an eighth of its size on a worker thread begun in the constructor; reduced_
 * and full_ have no lock, so they may be read only after the join in Take.
 */
#include "editor/view/ui/ReducedJpeg.h"

#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/ui/SectionImage.h"

QImage CReducedJpeg::Decode(const std::string& path, QSize& fullSize) {
  fullSize = QSize();
  CJpeg codec;
  int w = 0, h = 0;
  if (CDib::IdentifyContent(path.c_str()) != FT_JPEG || !codec.GetSize(path.c_str(), w, h) || w <= 0 || h <= 0)
    return {};
  // The eighth-size decode reads the file once, at a third of the cost.
  CDib reduced(codec.LoadJPG(path.c_str(), 8));
  if (!reduced.Adr()) return {};
  QImage image = SectionToImage(reduced);
  // Set last, so that a size is given only together with a picture.
  if (!image.isNull()) fullSize = QSize(w, h);
  return image;
}

CReducedJpeg::CReducedJpeg(std::string path) : path_(std::move(path)) {
  thread_ = std::thread([this] { reduced_ = Decode(path_, full_); });
}

CReducedJpeg::~CReducedJpeg() {
  if (thread_.joinable()) thread_.join();
}

QImage CReducedJpeg::Take(QSize& fullSize) {
  if (thread_.joinable()) thread_.join();
  fullSize = full_;
  return std::move(reduced_);
}
