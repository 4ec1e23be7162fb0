#pragma once
// The eighth-size decode of a JPEG on a thread of its own, started as early
// as the file is known, so that the start's first picture (ShowPreview)
// doesn't wait for it. Anything but a readable JPEG gives no picture.
#include <QImage>
#include <QSize>
#include <string>
#include <thread>

class CReducedJpeg {
 public:
  explicit CReducedJpeg(std::string path);
  ~CReducedJpeg();  // waits for the decode
  CReducedJpeg(const CReducedJpeg&) = delete;
  CReducedJpeg& operator=(const CReducedJpeg&) = delete;

  const std::string& Path() const { return path_; }
  // Waits for the decode. fullSize: the image's own size; null when there
  // is no picture.
  QImage Take(QSize& fullSize);

  // The same decode on the calling thread.
  static QImage Decode(const std::string& path, QSize& fullSize);

 private:
  std::string path_;
  QImage reduced_;
  QSize full_;
  std::thread thread_;
};
