/*
 * Builds the mosaic file band by band, from the bottom of the picture to the top, which is the row
 * order of a BMP with positive height. Start checks the job, writes the headers and decodes the
 * parts; each Step then makes one band, appends it and updates the preview; Finish commits the
 * file. G_ carries the position between the calls. The job holds plain pointers, so source, parts
 * and records must outlive the run.
 */
#include "editor/tools_retouch/MosaicBuilder.h"

#include <fcntl.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstring>

#include "imagelib/core/BitmapFileHeader.h"
#include "imagelib/core/BitmapInfo.h"
#include "imagelib/core/MiniImage.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"
#include "platform/BitmapTypes.h"

namespace {

// Rounds the row up to a multiple of four bytes: W = 5 has 15 bytes and gives 16. The 64-bit
// arithmetic keeps large sizes from overflowing.
uint64_t Stride(int W) { return (uint64_t(W) * 3 + 3) & ~uint64_t(3); }

// Source rows [top, bottom) of the output rows [g, g + n) of H, at least one.
void SourceRows(int64_t g, int64_t n, int64_t H, int64_t lines, int* top, int* bottom) {
  // g is negative for a top band that sticks out of the picture; t is then set to 0. With H = 100,
  // 50 source lines, g = -10 and n = 30 the result is rows 0 to 10.
  int64_t t = g * lines / H;
  if (t < 1) t = 0;
  int64_t b = std::min((g + n) * lines / H, lines);
  // When the picture is enlarged a lot, both ends can fall on the same source row; one row is then
  // taken, within the image.
  if (b <= t) {
    b = std::min(t + 1, lines);
    t = b - 1;
  }
  *top = int(t);
  *bottom = int(b);
}

// Asks for the space of the folder that holds path: "." without a slash, "/" for a file in the
// root. A failed query counts as unlimited space, so it does not refuse the job.
uint64_t FreeBytes(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct statvfs fs;
  if (statvfs(folder.c_str(), &fs) != 0) return UINT64_MAX;  // the write will tell
  return uint64_t(fs.f_bavail) * fs.f_frsize;
}

// Rows [top, bottom) of a 24-bit image as a new top-down image.
std::unique_ptr<CDib> CopyRows(CDib& src, int top, int bottom) {
  rastel::PixelRows s;
  if (!rastel::GetRows(src, 24, s)) return nullptr;
  // The negative height asks for a top-down image.
  auto strip = rastel::NewImage(s.width, -(bottom - top), 24);
  rastel::PixelRows d;
  if (!strip || !rastel::GetRows(*strip, 24, d)) return nullptr;
  for (int y = top; y < bottom; ++y) std::memcpy(d.Row(y - top), s.Row(y), size_t(s.width) * 3);
  return strip;
}

}  // namespace

// The 54 bytes are the BMP's file header (14) and info header (40).
uint64_t CMosaicBuilder::FileSize(int W, int H) { return 54 + Stride(W) * uint64_t(H); }

// The larger ratio decides, so both sides fit: 4000 x 3000 in 200 x 200 gives f = 20 and 200 x
// 150. A very thin picture still gets one pixel.
void CMosaicBuilder::PreviewSize(int W, int H, int cw, int ch, int* pw, int* ph) {
  *pw = *ph = 0;
  if (W <= 0 || H <= 0 || cw <= 0 || ch <= 0) return;
  const double f = std::max(double(W) / cw, double(H) / ch);
  *pw = std::max(1, int(W / f + 0.5));
  *ph = std::max(1, int(H / f + 0.5));
}

// Rounds up, as the top band may be partial: H = 100 and ph = 30 give 4 bands, starting at rows
// 70, 40, 10 and -20.
int CMosaicBuilder::BandCount() const { return job_.ph > 0 ? (job_.H + job_.ph - 1) / job_.ph : 0; }

// Drops any unfinished run first. The checks go before the file is created, so a job refused by
// them leaves nothing on disk.
bool CMosaicBuilder::Start(const MosaicJob& job, Refusal* why) {
  Abort();
  job_ = job;
  Refusal r = Refusal::kNone;
  if (!job.records || int(job.records->size()) < kMinParts)
    r = Refusal::kTooFewParts;
  else if (!job.source || !job.source->Adr() || !job.parts || job.pw <= 0 || job.ph <= 0 || job.W <= 0 ||
           job.H <= 0 || job.W > kMaxSide || job.H > kMaxSide || job.source->Bits() != 24)
    r = Refusal::kBadSize;
  else if (FileSize(job.W, job.H) > 0xFFFFFFFFull)
    r = Refusal::kTooLarge;
  else if (FileSize(job.W, job.H) > FreeBytes(job.path))
    r = Refusal::kNoSpace;
  if (r == Refusal::kNone) {
    const uint64_t imageSize = Stride(job.W) * uint64_t(job.H);
    CBitmapFileHeader fileHeader(0, uint32_t(imageSize));
    CBitmapInfo info(job.W, job.H, 24);
    if (!file_.CreateReplacing(job.path) || !fileHeader.SaveFile(&file_) || !info.SaveFile(&file_)) {
      file_.Close();
      r = Refusal::kCannotWrite;
    }
  }
  if (why) *why = r;
  if (r != Refusal::kNone) return false;
  parts_.clear();
  for (int n = 0; n < job.parts->GetCount() && r == Refusal::kNone; ++n) {
    parts_.push_back(job.parts->GetMini(n));
    if (!parts_.back()) r = Refusal::kBadPart;
  }
  if (r != Refusal::kNone) {
    // The headers are already written here, but without Commit the target is not replaced.
    file_.Close();
    parts_.clear();
    if (why) *why = r;
    return false;
  }
  if (job.previewWidth > 0 && job.previewHeight > 0 && preview_.Create(job.previewWidth, job.previewHeight, 24))
    std::memset(preview_.Adr(), 0xFF, size_t(preview_.BPL()) * size_t(preview_.Lines()));
  G_ = job.H - job.ph;
  bandsDone_ = 0;
  started_ = true;
  return true;
}

// Scales the source rows under the band to output size, then mixes one part into each cell. A
// false result may leave band and rows half made.
bool CMosaicBuilder::MakeBand(int G, std::unique_ptr<CDib>& band, std::vector<uint8_t>& rows) const {
  const MosaicJob& j = job_;
  CDib& src = *j.source;
  const int iw = src.Width(), ih = src.Lines();
  int top = 0, bottom = 0;
  SourceRows(G, j.ph, j.H, ih, &top, &bottom);
  CDib24Work work;
  std::unique_ptr<CDib> strip = CopyRows(src, top, bottom);
  band = strip ? work.Scale(*strip, j.W, j.ph, 0) : nullptr;
  strip.reset();
  rastel::PixelRows b;
  if (!band || !rastel::GetRows(*band, 24, b) || b.width != j.W || b.height != j.ph) return false;

  // a is the image's weight out of 256: mix 25 gives 64, which leaves 192 for the part.
  const int a = j.mix * 256 / 100;
  // Cells take ranks 0 to 15 by their place in a 4 x 4 block, so neighbours with similar colours
  // do not all get the same record. Column 5 in band row 2 gives 1 + 8 = 9, the tenth best match.
  // kMinParts ensures that this rank exists.
  const int blockRow = (G / j.ph % 4) * 4;
  std::vector<std::pair<int, int>> ranked(j.records->size());  // distance, record
  for (int N = 0; N < j.W; N += j.pw) {
    plat::Rect cell{int(int64_t(N) * iw / j.W), top, int(std::min<int64_t>(int64_t(N + j.pw) * iw / j.W, iw)), bottom};
    uint8_t target[12];
    if (!QuadrantMeans(src, cell, target, true)) return false;
    for (size_t i = 0; i < ranked.size(); ++i)
      ranked[i] = {ComparePartDistance((*j.records)[i].colors, target), int(i)};
    const size_t rank = size_t(N / j.pw % 4 + blockRow);
    // Only the entry at rank has to be in its sorted place, so a full sort is not needed. Equal
    // distances are ordered by record number, which keeps the choice repeatable.
    std::nth_element(ranked.begin(), ranked.begin() + ptrdiff_t(rank), ranked.end());
    const CDib* part = parts_[size_t((*j.records)[size_t(ranked[rank].second)].index)].get();
    rastel::PixelRows p;
    if (!part || !rastel::GetRows(*part, 24, p)) return false;
    // Parts are cut off at the right edge of the picture and the lower edge of the band.
    const int w = std::min(p.width, j.W - N), h = std::min(p.height, j.ph);
    for (int y = 0; y < h; ++y) {
      const uint8_t* ps = p.Row(y);
      uint8_t* bs = b.Row(y) + size_t(N) * 3;
      // With a = 64, a part value of 200 over an image value of 100 gives (38400 + 6400) >> 8 =
      // 175.
      for (int x = 0; x < 3 * w; ++x) bs[x] = uint8_t((ps[x] * (256 - a) + bs[x] * a) >> 8);
    }
  }

  // The band's rows inside the picture, bottom row first.
  const size_t stride = size_t(Stride(j.W));
  // For G = -20 and ph = 30 first is 20, so only the lower 10 rows go to the file. The zero fill
  // below also sets the padding bytes at the row ends.
  const int first = std::max(0, -G);  // band rows above row 0 are not written
  rows.assign(stride * size_t(j.ph - first), 0);
  for (int k = j.ph - 1, out = 0; k >= first; --k, ++out)
    std::memcpy(rows.data() + size_t(out) * stride, b.Row(k), size_t(j.W) * 3);
  return true;
}

// Maps the band to preview rows with the same proportions and shrinks it into them. A band too
// thin for a preview row draws nothing, and a failed scaling does not stop the run.
void CMosaicBuilder::DrawPreview(int G, CDib& band) {
  if (!preview_.Adr()) return;
  const int pH = preview_.Lines();
  int pt = int(int64_t(G) * pH / job_.H);
  if (pt < 1) pt = 0;
  const int pb = int(std::min<int64_t>(int64_t(G + job_.ph) * pH / job_.H, pH));
  previewTop_ = pt;
  previewBottom_ = pb;
  if (pb <= pt) return;
  CDib24Work work;
  std::unique_ptr<CDib> small = work.Scale(band, preview_.Width(), pb - pt, 0);
  rastel::PixelRows s, d;
  if (small && rastel::GetRows(*small, 24, s) && rastel::GetRows(preview_, 24, d))
    for (int y = pt; y < pb; ++y) std::memcpy(d.Row(y), s.Row(y - pt), size_t(d.width) * 3);
}

// G_ moves on only after the band is written. A failed band, including one that threw, ends the
// whole run through Abort.
bool CMosaicBuilder::Step() {
  if (!started_ || Done()) return false;
  std::unique_ptr<CDib> band;
  std::vector<uint8_t> rows;
  bool ok = false;
  try {
    ok = MakeBand(G_, band, rows) && file_.Write(rows.data(), rows.size());
  } catch (...) {
    ok = false;  // memory
  }
  if (!ok) {
    Abort();
    return false;
  }
  // Start writing the band out now, so the final sync has little left.
  if (std::FILE* f = file_.Stream(); f && std::fflush(f) == 0) {
    const int64_t end = file_.Position();
    // This only starts the writing and does not wait for it; the result is ignored because the
    // commit does not depend on it.
    sync_file_range(fileno(f), end - int64_t(rows.size()), int64_t(rows.size()), SYNC_FILE_RANGE_WRITE);
  }
  DrawPreview(G_, *band);
  G_ -= job_.ph;
  ++bandsDone_;
  return true;
}

bool CMosaicBuilder::Finish() {
  if (!started_ || !Done()) return false;
  // Done() needs started_, so it turns false here and a second Finish is refused.
  started_ = false;
  const bool ok = file_.Commit();
  file_.Close();
  parts_.clear();
  return ok;
}

// Also runs when nothing was started, as Start calls it first.
void CMosaicBuilder::Abort() {
  if (file_.IsOpen()) file_.Close();  // uncommitted: the temporary file goes
  started_ = false;
  parts_.clear();
}

// A stop by keepGoing or a failed band returns 0 with *why still kNone, which tells these cases
// from a refused job.
int CalculateMosaic(const MosaicJob& job, CMosaicBuilder::Refusal* why, const std::function<bool()>& keepGoing) {
  CMosaicBuilder builder;
  if (!builder.Start(job, why)) return 0;
  while (!builder.Done()) {
    if (keepGoing && !keepGoing()) {
      builder.Abort();
      return 0;
    }
    if (!builder.Step()) return 0;
  }
  return builder.Finish() ? 1 : 0;
}
