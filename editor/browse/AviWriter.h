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

  // Opens path for frames of width x height. The file is written beside
  // path (plat::File) and replaces it only when Close finds it whole, so an
  // existing file stays as it was after any failure and a new name stays
  // free. kOfCreate lets an existing file be replaced; without it the file
  // must exist. Fails (nothing left open) for sides of 0 or less, a file
  // that cannot be written (see CTargetFile), a rate of 0 or less or a
  // missing encoder.
  int Open(const char* path, int width, int height, unsigned mode);
  // Appends one frame of the opened size (converted to 24 bits when it has
  // another depth). A frame of another size gives 0 and adds nothing.
  // Compressed frames are encoded in batches on the row pool, so a frame
  // that cannot be encoded or written makes a later AddFrame (or Close)
  // give 0; from then on nothing more is added.
  int AddFrame(CDib& frame);
  // Writes what is waiting and the index, and puts the file in place when
  // it was written whole: after a frame that could not be encoded it holds
  // the frames before it; after a failed write or sync nothing is replaced.
  // 0 when none was open or a frame or the closing failed; m_FrameCount
  // tells how many frames were written.
  int Close();
  // Closes without putting the file in place (what the destructor does).
  void Discard();
  // errno of the file step that failed the last Open or Close (creating,
  // writing, syncing, renaming); 0 when none did (an encoder, a frame).
  int LastError() const { return error_; }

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
  int error_ = 0;
};
