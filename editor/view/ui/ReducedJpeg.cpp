#include "editor/view/ui/ReducedJpeg.h"

#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/ui/SectionImage.h"

CReducedJpeg::CReducedJpeg(std::string path) : path_(std::move(path)) {
  thread_ = std::thread([this] {
    CJpeg codec;
    int w = 0, h = 0;
    if (CDib::IdentifyContent(path_.c_str()) != FT_JPEG || !codec.GetSize(path_.c_str(), w, h) || w <= 0 || h <= 0)
      return;
    // The eighth-size decode reads the file once, at a third of the cost.
    CDib reduced(codec.LoadJPG(path_.c_str(), 8));
    if (!reduced.Adr()) return;
    reduced_ = SectionToImage(reduced);
    if (!reduced_.isNull()) full_ = QSize(w, h);
  });
}

CReducedJpeg::~CReducedJpeg() {
  if (thread_.joinable()) thread_.join();
}

QImage CReducedJpeg::Take(QSize& fullSize) {
  if (thread_.joinable()) thread_.join();
  fullSize = full_;
  return std::move(reduced_);
}
