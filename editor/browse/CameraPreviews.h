#pragma once
// The previews of a camera's pictures, made beside the user-interface
// thread while the picture chooser or the camera pane shows them: the
// camera's preview where it has one, else the picture fetched once (up to
// maxWhole bytes) and decoded reduced; each fitted into the square. The
// rows asked for (those in view) go first, then the others in order. The
// fetched bytes are dropped once decoded; the import fetches the chosen
// pictures again.
//
// One thread fetches (a Fetcher: the camera on libgphoto2, or files);
// decoders decode what it fetched, in two lanes as the thumbnail worker's
// helpers: the rows asked for at the window's priority (up to 8, a
// screenful at once), the others below it (up to 4, one core left free), so
// that on a busy machine the rows in view do not wait behind pictures
// fetched before a scroll. A picture in the lower lane whose row is asked
// for goes over to the upper one, and one in the upper lane whose row
// scrolled out of view goes down, its decode broken off. Each lane holds one fetched picture per
// decoder ahead, so that memory holds a few pictures only; those of rows
// scrolled away beyond that are dropped and fetched again later. From
// Start to Stop the fetching thread of a camera holds the camera's only
// connection, so nothing else may talk to the camera (or to libgphoto2)
// meanwhile.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/browse/CameraImport.h"
#include "editor/browse/GPhotoCamera.h"
#include "imagelib/core/Dib.h"

class CCameraPreviews {
 public:
  struct Result {
    int row = -1;
    std::unique_ptr<CDib> image;  // null: the picture gives none
  };

  // What fetches the rows, on the fetching thread only.
  class Fetcher {
   public:
    virtual ~Fetcher() = default;
    virtual size_t Rows() const = 0;
    // Before the first row; stop is set once Stop is asked. False: no row
    // gives anything.
    virtual bool Begin(const std::atomic<bool>& stop) = 0;
    // True with bytes (and name, for the format) to decode reduced; false
    // with image set to the row's preview, or null when it gives none.
    virtual bool NeedsWhole(int row, int side, uint64_t maxWhole, std::unique_ptr<CDib>& image,
                            std::vector<uint8_t>& bytes, std::string& name) = 0;
    // On a decoding thread: the preview of what NeedsWhole handed over,
    // fitted into the square; null when it gives none. By default the
    // bytes decoded reduced.
    virtual std::unique_ptr<CDib> Decode(const std::vector<uint8_t>& bytes, const std::string& name, int side) const;
  };

  CCameraPreviews(CCameraId camera, std::vector<CCameraImport::Picture> pictures, int side, uint64_t maxWhole);
  CCameraPreviews(std::unique_ptr<Fetcher> fetcher, int side, uint64_t maxWhole);
  CCameraPreviews(const CCameraPreviews&) = delete;
  CCameraPreviews& operator=(const CCameraPreviews&) = delete;
  ~CCameraPreviews();  // stops

  // Starts the thread (once); ready runs on it whenever a result waits
  // where none waited before: it should post an event, nothing more.
  void Start(std::function<void()> ready);
  bool Started() const { return thread_.joinable(); }
  // These rows first, in this order, those not fetched yet.
  void Prefer(const std::vector<int>& rows);
  // The results since the last call, in the order they were made.
  std::vector<Result> Take();
  // Ends the running fetch and waits for the thread; the camera is free
  // after it. The decodes in hand stop too (a JPEG within a few rows) and
  // give nothing; the destructor waits for them.
  void Stop();
  // Stopped, and no picture is being decoded any more.
  bool Finished() const { return stop_ && decoding_ == 0; }

  // Test hooks: run on the fetching thread before each row is fetched, on
  // a decoding thread before each row is decoded.
  std::function<void(int row)> beforeFetch;
  std::function<void(int row)> beforeDecode;

 private:
  struct Job {
    int row = -1;
    std::vector<uint8_t> bytes;  // the whole picture
    std::string name;            // its file name, for the format
  };
  // A decoder's lane and the row in its hand (under lock_); yield breaks a
  // lower lane's decode off for a row asked for meanwhile.
  struct Decoder {
    bool asked = false;  // the lane of the rows asked for
    int row = -1;
    std::atomic<bool> yield{false};
  };
  class CameraFetcher;
  void Run();
  void Decode(Decoder& me);
  // The next row to fetch, -1 when none is left or Stop was asked (under lock_).
  int NextRow();
  // Under lock_: whether a row is asked for; the queued jobs of a lane;
  // whether an asked row waits to be fetched; the next job for a decoder.
  bool Asked(int row) const;
  size_t Queued(bool asked) const;
  bool AskedWaiting() const;
  int JobFor(const Decoder& d) const;
  // Hands a result over and tells the chooser when it is the first waiting.
  void Deliver(int row, std::unique_ptr<CDib> image);

  const std::unique_ptr<Fetcher> fetcher_;
  const int side_;
  const uint64_t maxWhole_;
  std::function<void()> ready_;
  std::mutex lock_;
  std::vector<int> preferred_;  // under lock_
  std::vector<char> asked_;     // under lock_: per row, among preferred_
  std::vector<char> taken_;     // under lock_: fetched or in work
  size_t next_ = 0;             // under lock_: where the rows in order go on
  std::vector<Result> results_; // under lock_
  std::vector<Job> jobs_;       // under lock_: fetched, to be decoded
  bool fetched_ = false;        // under lock_: the fetching thread is done
  std::condition_variable wake_;
  std::atomic<bool> stop_{false};
  std::atomic<unsigned> decoding_{0};  // decoders not yet returned
  size_t askedDecoders_ = 0, otherDecoders_ = 0;
  std::thread thread_;
  std::vector<std::unique_ptr<Decoder>> lanes_;
  std::vector<std::thread> decoders_;
};
