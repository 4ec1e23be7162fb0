#pragma once
// The photo mosaic's calculation: bands of ph output rows from the bottom of
// the picture upward, each cell replaced by a part picked from the colour
// records and mixed with the scaled image, written straight into a 24-bit
// BMP file beside the target that is renamed over it at the end. Only one
// band is held in memory; the caller runs Step() from its event loop and
// may stop between bands, which leaves no file and the old target as it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/tools_retouch/MosaicColors.h"
#include "imagelib/core/Dib.h"
#include "platform/File.h"

class CMiniImage;

struct MosaicJob {
  CDib* source = nullptr;  // the current image, 24 bits
  CMiniImage* parts = nullptr;
  const std::vector<MosaicPartColors>* records = nullptr;
  int pw = 0, ph = 0;  // part size (of the first record)
  int W = 0, H = 0;    // output size
  int mix = 25;        // 0..100: how much of the image is kept
  std::string path;    // the BMP file to make
  int previewWidth = 0, previewHeight = 0;  // 0: no preview
};

class CMosaicBuilder {
 public:
  static constexpr int kMinParts = 16;  // the 4 x 4 ranks of a block
  static constexpr int kMaxSide = 32767;

  enum class Refusal { kNone, kTooFewParts, kBadSize, kTooLarge, kNoSpace, kCannotWrite, kBadPart };

  // 54 + row stride * H.
  static uint64_t FileSize(int W, int H);
  // The preview size for W x H fitted into a control: f = max(W / cw, H / ch),
  // truncate(W / f + 0.5) x truncate(H / f + 0.5).
  static void PreviewSize(int W, int H, int controlWidth, int controlHeight, int* pw, int* ph);

  // Checks the job (parts, sizes, the BMP's 32-bit size field, free space),
  // writes the headers to a file beside the target and decodes the parts.
  // False with *why.
  bool Start(const MosaicJob& job, Refusal* why);
  // Makes and writes the next band; false when it failed (the file is then
  // dropped). Call while !Done().
  bool Step();
  bool Done() const { return started_ && G_ <= -job_.ph; }
  // After the last band: renames the file over the target.
  bool Finish();
  // Drops the unfinished file; the target stays as it was.
  void Abort();

  int BandsDone() const { return bandsDone_; }
  int BandCount() const;
  // The reduced copy, white where no band was drawn yet (null without one).
  const CDib* Preview() const { return preview_.Adr() ? &preview_ : nullptr; }
  // Preview rows the last band drew (top, bottom).
  int PreviewTop() const { return previewTop_; }
  int PreviewBottom() const { return previewBottom_; }

 private:
  // The band starting at output row G and its rows as written.
  bool MakeBand(int G, std::unique_ptr<CDib>& band, std::vector<uint8_t>& rows) const;
  void DrawPreview(int G, CDib& band);

  MosaicJob job_;
  plat::File file_;
  bool started_ = false;
  int G_ = 0;  // the next band's first output row (top-down)
  int bandsDone_ = 0;
  int previewTop_ = 0, previewBottom_ = 0;
  CDib preview_;
  std::vector<std::unique_ptr<CDib>> parts_;  // decoded parts by collection index
};

// Start, every band, Finish. keepGoing (optional) is asked before each band;
// false stops and drops the file. 1 when the mosaic was written.
int CalculateMosaic(const MosaicJob& job, CMosaicBuilder::Refusal* why, const std::function<bool()>& keepGoing);
