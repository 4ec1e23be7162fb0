#include "editor/browse/TilesHtml.h"

#include <algorithm>

#include "editor/browse/AviExportText.h"
#include "editor/shell/StatusProgress.h"
#include "editor/shell/TextIO.h"
#include "imagelib/core/Dib.h"
#include "platform/DrawContext.h"

namespace {
std::string TileName(const std::string& base, int number) { return base + textio::FormatC("%03d.jpg", number); }

// Calls fn(number, x, y, w, h) for every tile in order.
template <class Fn>
void ForTiles(int width, int height, int tw, int th, Fn fn) {
  int number = 0;
  for (int y = 0; y < height; y += th)
    for (int x = 0; x < width; x += tw)
      if (!fn(++number, x, y, std::min(tw, width - x), std::min(th, height - y))) return;
}
}  // namespace

std::string TilesPagePath(const std::string& path) { return exporttext::WithoutExtension(path) + ".htm"; }

std::string HtmlAttributeText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

int ExportTilesHtml(CDib& image, const char* path, int tileWidth, int tileHeight, int quality, int subsample,
                    IStatusPanes* status, std::string* failure) {
  if (!image.Adr() || !path || !*path || tileWidth <= 0 || tileHeight <= 0)
    return exporttext::Fail(failure, exporttext::kBadValues, {});
  const int width = image.Width(), height = image.Lines();
  const std::string base = exporttext::WithoutExtension(path);
  StatusProgress progress(status);
  progress.SetTotal(uint64_t((height + tileHeight - 1) / tileHeight) * uint64_t((width + tileWidth - 1) / tileWidth));
  progress.SetText(exporttext::FileNameOf(base).c_str());
  int failed = 0;
  ForTiles(width, height, tileWidth, tileHeight, [&](int number, int x, int y, int w, int h) {
    const std::string name = TileName(base, number);
    progress.SetText(exporttext::FileNameOf(name).c_str());
    CDib tile;
    if (!tile.Create(w, h, 24) || !tile.BitBlt(0, 0, w, h, image, x, y, plat::kSrcCopy)) {
      failed = number;
      return false;
    }
    tile.m_JpegSubsample = subsample;
    if (!tile.SaveFile(name.c_str(), 0, quality)) {
      failed = number;
      return false;
    }
    progress.AddPos(1);
    return true;
  });
  if (failed) return exporttext::Fail(failure, exporttext::kTileFailed, {failed, TileName(base, failed)});
  std::string page = "<table border=\"0\" cellspacing=\"0\">\n";
  int lastY = -1;
  ForTiles(width, height, tileWidth, tileHeight, [&](int number, int x, int y, int w, int h) {
    if (y != lastY) {
      if (lastY >= 0) page += "</tr>\n";
      page += "<tr>\n";
      lastY = y;
    }
    (void)x;
    page += textio::FormatC("<td width=\"%d\" height=\"%d\" background=\"%s\"></td>\n", w, h,
                            HtmlAttributeText(TileName(base, number)).c_str());
    return true;
  });
  if (lastY >= 0) page += "</tr>\n";
  page += "</table>\n";
  const std::string pagePath = base + ".htm";
  if (!textio::WriteTextFile(pagePath.c_str(), page)) return exporttext::Fail(failure, exporttext::kPageFailed, {pagePath});
  return 1;
}
