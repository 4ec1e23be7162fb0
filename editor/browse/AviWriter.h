#pragma once
// AVI files of one video stream through libavformat's AVI muxer: stream
// "vids", time base m_Scale / m_Rate (frames per second x 1000 over 1000),
// every frame a key frame. Frames whose sides are both multiples of 4 are
// compressed with Microsoft Video 1 (handler "MSVC", 15-bit colour, which
// that codec needs); other sizes are stored as uncompressed 24-bit DIB rows
// (top-down, padded to 4 bytes), so any frame size keeps its size. The
// quality is kept for callers; neither codec has a quality setting.
// Results: 1 success, 0 failure. One object belongs to one thread.
#include <cstdint>
#include <memory>

class CDib;

class CAviWriter {
 public:
  static constexpr unsigned kOfWrite = 0x0001;
  static constexpr unsigned kOfCreate = 0x1000;

  CAviWriter();
  CAviWriter(const CAviWriter&) = delete;
  CAviWriter& operator=(const CAviWriter&) = delete;
  virtual ~CAviWriter();

  // Opens path for frames of width x height. kOfCreate removes an existing
  // file first; without it the file must exist. Fails (nothing left open,
  // a file made here removed) for sides of 0 or less, a file that cannot be
  // written, a rate of 0 or less or a missing encoder.
  int Open(const char* path, int width, int height, unsigned mode);
  // Appends one frame of the opened size (converted to 24 bits when it has
  // another depth). A frame of another size gives 0 and adds nothing.
  // Compressed frames are encoded in batches on the row pool, so a frame
  // that cannot be encoded or written makes a later AddFrame (or Close)
  // give 0; from then on nothing more is added.
  int AddFrame(CDib& frame);
  // Writes what is waiting, the index, and closes the file; 0 when none was
  // open or a frame or the closing failed. The frames written up to a
  // failure stay in the file; m_FrameCount then tells how many.
  int Close();

  bool IsOpen() const;
  // "MSVC" or 0 (uncompressed) while open.
  uint32_t Handler() const;

  int m_Scale = 1000;
  int m_Rate = 15000;      // frames per second x 1000
  int m_Quality = 10000;   // 0..10000
  int m_FrameCount = 0;    // frames added since Open (after Close: in the file)

 private:
  struct State;
  std::unique_ptr<State> s_;
};
