#include "editor/view/SaveSizeSearch.h"

#include <strings.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Exif.h"

struct CTrialWriter::Impl {
  CDib& image;
  CExif* exif;
  std::string format;
  int subsample;
  QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/kalvero-size-XXXXXX")};
};

CTrialWriter::CTrialWriter(CDib& image, CExif* exif, std::string format, int subsample)
    : impl_(new Impl{image, exif, std::move(format), subsample}) {}

CTrialWriter::~CTrialWriter() = default;

int64_t CTrialWriter::SizeAt(int quality, int* ms) {
  if (ms) *ms = 0;
  if (!impl_->folder.isValid()) return -1;
  const QString path = impl_->folder.filePath(QStringLiteral("trial") + QString::fromStdString(impl_->format));
  CDib& image = impl_->image;
  // The image's own blocks and flag come back whatever the write does.
  struct Restore {
    CDib& image;
    std::vector<uint8_t> app1;
    int32_t subsample;
    ~Restore() {
      image.m_App1.swap(app1);
      image.m_JpegSubsample = subsample;
    }
  } restore{image, image.m_App1, image.m_JpegSubsample};
  image.m_JpegSubsample = impl_->subsample;
  if (strcasecmp(impl_->format.c_str(), ".jpg") == 0 && impl_->exif && impl_->exif->HasExif()) {
    std::vector<uint8_t> block;
    if (impl_->exif->Write(block)) image.m_App1.swap(block);
  }
  const auto start = std::chrono::steady_clock::now();
  const bool written = image.SaveFile(path.toUtf8().constData(), 0, quality) != 0;
  if (ms)
    *ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  const QFileInfo info(path);
  const int64_t size = written && info.exists() ? int64_t(info.size()) : -1;
  QFile::remove(path);
  return size;
}

int FindQualityForSize(int& bytes, const std::function<int64_t(int quality)>& sizeAt) {
  const int64_t t = bytes;
  double q = 50.0, step = 25.0;
  int64_t bestDiff = t, size = t, bestSize = 0;
  int bestQuality = 0;
  do {
    const int qi = int(q + 0.5);
    const int64_t written = sizeAt(qi);
    if (written >= 0) size = written;
    const int64_t d = std::llabs(size - t);
    if (d < bestDiff) {
      bestDiff = d;
      bestQuality = qi;
      bestSize = size;
    }
    if (size <= t && t - size < t / 100) break;
    q = size > t ? q - step : q + step;
    step *= 0.5;
  } while (step >= 0.5);
  int result = bestQuality;
  if (bestSize > t) {
    result = bestQuality - 1;
    const int64_t written = sizeAt(result);
    if (written >= 0) bestSize = written;
  }
  bytes = int(bestSize);
  return result;
}

std::string EstimateSizeText(uint32_t size, int ms) {
  char text[64];
  std::snprintf(text, sizeof text, "%u KB  (%d ms)", unsigned((uint64_t(size) + 500) >> 10), ms);
  return text;
}

std::string SearchSizeText(uint32_t size) {
  char text[32];
  std::snprintf(text, sizeof text, "%u KB", unsigned((uint64_t(size) + 512) / 1024));
  return text;
}
