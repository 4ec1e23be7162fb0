/*
 * Moves pictures between CDib and QImage and paints pictures, text elements and imprints with a
 * QPainter. SendPicture is the centre: printjob cuts the target into bands, and each band is
 * either scaled by HQScale to its exact size or stretched by Qt while being drawn. Pixels are
 * copied row by row, so the two image types may pad their rows differently. Sizes follow the
 * rectangle passed in, which lets screen and printer share the text code.
 */
#include "editor/print/ui/PrinterOutputDraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "editor/print/PrintJob.h"
#include "editor/print/ui/DigitStamp.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/FontHeight.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"
#include "platform/File.h"

QImage DibRowsToImage(const CDib& dib, int top, int bottom, int width) {
  rastel::PixelRows rows;
  if (!rastel::GetRows(dib, 24, rows)) return {};
  // The order matters: bottom is clamped against the clamped top, so the range can't turn
  // negative. Rows 90 to 120 of a 100-row picture become 90 to 100.
  top = std::clamp(top, 0, rows.height);
  bottom = std::clamp(bottom, top, rows.height);
  width = std::clamp(width, 0, rows.width);
  if (bottom <= top || width <= 0) return {};
  // BGR888 has the byte order of the 24-bit rows, so whole rows can be copied. The result owns its
  // pixels and doesn't depend on dib afterwards.
  QImage out(width, bottom - top, QImage::Format_BGR888);
  if (out.isNull()) return {};
  for (int y = top; y < bottom; ++y) std::memcpy(out.scanLine(y - top), rows.Row(y), size_t(width) * 3);
  return out;
}

std::unique_ptr<CDib> ImageToDib(const QImage& image) {
  const QImage src = image.convertToFormat(QImage::Format_BGR888);
  auto dib = rastel::NewImage(src.width(), -src.height(), 24);
  rastel::PixelRows rows;
  if (src.isNull() || !dib || !rastel::GetRows(*dib, 24, rows)) return nullptr;
  for (int y = 0; y < src.height(); ++y) std::memcpy(rows.Row(y), src.constScanLine(y), size_t(src.width()) * 3);
  return dib;
}

bool ReadSideText(const std::string& path, std::string* text) {
  if (!plat::ReadWholeFile(path, text, size_t(16) << 20)) return false;
  // Only one closing NUL is taken off; others stay part of the text.
  if (!text->empty() && text->back() == '\0') text->pop_back();
  return true;
}

void DrawTextElement(QPainter& painter, const CPrintElement& e, const QRect& r, const std::string& text) {
  painter.save();
  painter.setClipRect(r, Qt::IntersectClip);
  if (!e.Transparent) painter.fillRect(r, ColorOf(e.BColor));
  // The text grows with the rectangle: FontSize 40 at TextSizeX 300 gives 80 in a rectangle 600
  // wide. The product is made in 64 bits so large printer widths don't overflow. Without a
  // TextSizeX the FontSize is used as it is.
  const int height = e.TextSizeX > 0 ? int(int64_t(r.width()) * e.FontSize / e.TextSizeX) : e.FontSize;
  painter.setFont(MakeHeightFont(e.FontName, -std::max(1, height), e.Bold != 0, e.Italic != 0, e.Underline != 0));
  painter.setPen(ColorOf(e.TColor));
  QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
  // Line ends of CR LF become a single LF, at which drawText breaks the line.
  s.remove(QLatin1Char('\r'));
  painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, s);
  painter.restore();
}

namespace {

// Rows [top, bottom) and columns [0, width) of a 24-bit picture as an image of its own.
std::unique_ptr<CDib> BandDib(const CDib& pic, int top, int bottom, int width) {
  // Nothing is clamped here, unlike in DibRowsToImage: the rows and the width must lie inside pic.
  rastel::PixelRows src, dst;
  auto band = rastel::NewImage(width, -(bottom - top), 24);
  if (!band || !rastel::GetRows(pic, 24, src) || !rastel::GetRows(*band, 24, dst)) return nullptr;
  for (int y = top; y < bottom; ++y) std::memcpy(dst.Row(y - top), src.Row(y), size_t(width) * 3);
  return band;
}

}  // namespace

SendResult SendPicture(QPainter& p, const CDib& pic, const QRect& target, bool scale,
                       const std::function<bool()>& next) {
  const int w = target.width(), h = target.height(), imgW = pic.Width(), imgH = pic.Lines();
  // An empty target or picture counts as done, and next() isn't asked.
  if (w <= 0 || h <= 0 || imgW <= 0 || imgH <= 0) return SendResult::kDone;
  const int count = printjob::BandCount(w, h);
  CDib24Work work;
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (int n = 0; n < count; ++n) {
    if (next && !next()) return SendResult::kStopped;
    const printjob::Band b = printjob::BandAt(w, h, imgW, imgH, count, n);
    const plat::Rect t = b.target;
    // A band without target or source rows is skipped and is no failure; next() has been asked for
    // it all the same.
    if (t.bottom <= t.top || b.srcBottom <= b.srcTop || b.srcWidth <= 0) continue;
    // Band rows count from the target's top: rows 0 to 50 of a target at y 100 go to 100 to 150.
    const QRect part(target.left(), target.top() + t.top, w, t.bottom - t.top);
    if (scale) {
      auto band = BandDib(pic, b.srcTop, b.srcBottom, b.srcWidth);
      // The scaled band already has the size of part, so it is drawn at its corner without a
      // second stretch.
      auto scaled = band ? work.HQScale(*band, part.width(), part.height(), 0) : nullptr;
      const QImage img = scaled ? DibToImage(*scaled) : QImage();
      if (img.isNull()) return SendResult::kFailed;
      p.drawImage(part.topLeft(), img);
    } else {
      const QImage img = DibRowsToImage(pic, b.srcTop, b.srcBottom, b.srcWidth);
      // Bands drawn before a failure stay on the painter; the caller has to deal with the partial
      // page.
      if (img.isNull()) return SendResult::kFailed;
      p.drawImage(part, img);
    }
  }
  return SendResult::kDone;
}

void DrawImprints(QPainter& p, const std::string& path, const QRect& r, int n, bool turned, bool date,
                  bool copyright) {
  if (n <= 0) return;
  // The right and bottom edges are exclusive here. QRect::right() would be one less: left 10 and
  // width 100 give 110, not 109.
  const plat::Rect pr{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  if (date) {
    std::string text;
    GetImageDateText(path.c_str(), text);
    CDigitStamp stamp;
    stamp.Setup(n / 2, n, turned);
    const plat::Point at = printjob::DatePos(pr, n, turned);
    stamp.DrawString(p, text, at.x, at.y);
  }
  if (!copyright) return;
  ImageInfoText info;
  GetImageFileInfo(path.c_str(), info, CProgramSettings());
  if (info.photographer.empty()) return;
  const QString text = QString::fromStdString(info.photographer);
  const QFont font = MakeHeightFont("Arial", -n, false, false, false);
  // Measured for the painter's device, so the width fits the printer's resolution as well as the
  // screen's.
  const QFontMetrics fm(font, p.device());
  const plat::Point at = printjob::CopyrightPos(pr, n, fm.horizontalAdvance(text), turned);
  p.save();
  p.setFont(font);
  // ColorOf takes red from the lowest byte: 0x00FFC0 is red 192, green 255, blue 0.
  p.setPen(ColorOf(0x00FFC0));
  p.translate(at.x, at.y);
  // Turning about the translated origin makes the line run upwards. drawText wants the baseline,
  // hence the ascent below.
  if (turned) p.rotate(-90);
  p.drawText(0, fm.ascent(), text);
  p.restore();
}
