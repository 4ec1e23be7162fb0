#include "imagelib/ui/TwainScan.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <thread>
#include <vector>

#include "imagelib/ui/ScanFrames.h"
#include "platform/WindowHandle.h"

namespace {

constexpr size_t kChunk = 64 * 1024;        // one sane_read
constexpr size_t kSliceBytes = 256 * 1024;  // read between event processing

// The device's resolution option in dots per inch; 0 when it has none.
int ReadResolution(SANE_Handle h) {
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    if (!d) return 0;
    if (!d->name || std::string(d->name) != SANE_NAME_SCAN_RESOLUTION || !SANE_OPTION_IS_ACTIVE(d->cap)) continue;
    if ((d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size < SANE_Int(sizeof(SANE_Word))) return 0;
    std::vector<SANE_Word> v(size_t(d->size) / sizeof(SANE_Word) + 1, 0);
    if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, v.data(), nullptr) != SANE_STATUS_GOOD) return 0;
    return d->type == SANE_TYPE_INT ? int(v[0]) : int(SANE_UNFIX(v[0]) + 0.5);
  }
}

// Reads the frames of a started device. Step() reads what it may (until the
// device has nothing ready when non-blocking, else one slice) and says
// whether the scan is still running, done or failed.
class CFrameReader {
 public:
  enum { kRunning = 0, kDone = 1, kFailed = -1 };

  CFrameReader(SANE_Handle h, bool nonBlocking) : m_h(h), m_NonBlocking(nonBlocking) {}

  // Takes the layout of the frame just started; false when it can't be read.
  bool BeginFrame() {
    SANE_Parameters p{};
    if (sane_get_parameters(m_h, &p) != SANE_STATUS_GOOD) return false;
    m_Last = p.last_frame;
    m_Fd = -1;
    m_Async = false;
    // Non-blocking only where the backend offers a descriptor to wait on.
    if (m_NonBlocking && sane_set_io_mode(m_h, SANE_TRUE) == SANE_STATUS_GOOD) {
      SANE_Int fd = -1;
      if (sane_get_select_fd(m_h, &fd) == SANE_STATUS_GOOD && fd >= 0 && fcntl(fd, F_GETFD) != -1) {
        m_Fd = fd;
        m_Async = true;
      } else if (sane_set_io_mode(m_h, SANE_FALSE) != SANE_STATUS_GOOD) {
        return false;
      }
    }
    return m_Frames.Begin({int(p.format), p.bytes_per_line, p.pixels_per_line, p.lines, p.depth});
  }

  // Non-blocking: one read, made when the descriptor says data is ready.
  // Blocking: reads a slice (slice) or everything. A frame's end starts the
  // next frame.
  int Step(bool slice) {
    size_t total = 0;
    for (;;) {
      SANE_Int n = 0;
      const SANE_Status st = sane_read(m_h, m_Buf, SANE_Int(sizeof m_Buf), &n);
      if (st == SANE_STATUS_EOF) {
        if (m_Last) return kDone;
        if (sane_start(m_h) != SANE_STATUS_GOOD || !BeginFrame()) return kFailed;
        if (m_Async) return kRunning;
        continue;
      }
      if (st != SANE_STATUS_GOOD || n < 0) return kFailed;
      if (n > 0) m_Frames.Append(m_Buf, size_t(n));
      total += size_t(n);
      if (m_Async || (slice && (n == 0 || total >= kSliceBytes))) return kRunning;
    }
  }

  int Fd() const { return m_Fd; }
  std::unique_ptr<CDib> Image(int dpi) const { return m_Frames.Build(dpi); }

 private:
  SANE_Handle m_h;
  bool m_NonBlocking;
  bool m_Last = true;
  bool m_Async = false;
  int m_Fd = -1;
  CScanFrames m_Frames;
  uint8_t m_Buf[kChunk];
};

// Cancelling a scan whose reader thread still runs stops that thread
// wherever it is (backends cancel it asynchronously), even inside the
// allocator, which then stays locked for good. So the rest of the scan is
// read and dropped first, for at most kStopLimit, and the reader ends on its
// own; one that can't be read is at least waited for until its data flows.
constexpr auto kStopLimit = std::chrono::seconds(3);

void StopReader(SANE_Handle h) {
  const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
  const bool blocking = sane_set_io_mode(h, SANE_FALSE) == SANE_STATUS_GOOD;
  std::vector<SANE_Byte> buf(kChunk);
  for (;;) {
    SANE_Int n = 0;
    const SANE_Status st = sane_read(h, buf.data(), SANE_Int(buf.size()), &n);
    if (st == SANE_STATUS_EOF) return;
    if (st != SANE_STATUS_GOOD) break;
    if (std::chrono::steady_clock::now() >= deadline) return;
    if (n == 0 && !blocking) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  SANE_Int fd = -1;
  if (sane_get_select_fd(h, &fd) == SANE_STATUS_GOOD && fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, int(std::chrono::milliseconds(kStopLimit).count()));
    // Then until what waits on the descriptor stops growing: the reader has
    // written its end or waits on a full pipe, where a cancel is safe.
    int last = -1, still = 0;
    while (still < 3 && std::chrono::steady_clock::now() < deadline) {
      int ready = 0;
      if (::ioctl(fd, FIONREAD, &ready) != 0) break;
      still = ready == last ? still + 1 : 0;
      last = ready;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace

CTwainScan::CTwainScan() = default;

CTwainScan::~CTwainScan() { Close(); }

int CTwainScan::ChooseSource(const std::vector<std::string>& labels) {
  if (m_Chooser) return m_Chooser(m_hParent, labels);
  QStringList items;
  for (const std::string& s : labels) items << QString::fromStdString(s);
  bool ok = false;
  const QString pick = QInputDialog::getItem(plat::ToWidget(m_hParent), QStringLiteral("Select Source"),
                                             QStringLiteral("Sources:"), items, 0, false, &ok);
  return ok ? int(items.indexOf(pick)) : -1;
}

int CTwainScan::Open(plat::HWnd parent, const char* productName) {
  if (m_rcManager == 0) return 1;
  m_hParent = parent;
  m_AppId.productName = std::string(productName ? productName : "").substr(0, 32);

  SANE_Int version = 0;
  m_rcManager = sane_init(&version, nullptr);
  if (m_rcManager != 0) return 0;

  const SANE_Device** list = nullptr;
  if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return 0;
  std::vector<ScanSource> sources;
  std::vector<std::string> labels;
  for (int i = 0; list[i]; ++i) {
    const SANE_Device* d = list[i];
    ScanSource s{d->name ? d->name : "", d->vendor ? d->vendor : "", d->model ? d->model : "", d->type ? d->type : ""};
    labels.push_back(s.vendor + " " + s.model + " (" + s.name + ")");
    sources.push_back(std::move(s));
  }
  if (sources.empty()) return 0;
  const int pick = ChooseSource(labels);
  if (pick < 0 || pick >= int(sources.size())) return 0;
  m_SrcId = sources[size_t(pick)];

  SANE_Handle h = nullptr;
  m_rcSource = sane_open(m_SrcId.name.c_str(), &h);
  if (m_rcSource != 0) return 0;
  m_Handle = h;

  m_ReadToEnd = false;
  m_rcEnabled = sane_start(h);
  return m_rcEnabled == 0 ? 1 : 0;
}

std::unique_ptr<CDib> CTwainScan::Transfer(bool keepEventsFlowing) {
  if (m_rcEnabled != 0 || !m_Handle) {
    Close();
    return nullptr;
  }
  SANE_Handle h = m_Handle;
  std::unique_ptr<CDib> image;
  try {
    image = Read(h, keepEventsFlowing);
  } catch (...) {
    image.reset();  // out of memory for the frames
  }
  Close();
  return image;
}

std::unique_ptr<CDib> CTwainScan::Read(void* handle, bool keepEventsFlowing) {
  SANE_Handle h = static_cast<SANE_Handle>(handle);
  auto reader = std::make_unique<CFrameReader>(h, keepEventsFlowing);
  int state = reader->BeginFrame() ? CFrameReader::kRunning : CFrameReader::kFailed;
  while (state == CFrameReader::kRunning) {
    if (reader->Fd() >= 0) {
      // Wait for the device's descriptor while the event loop runs.
      QEventLoop loop;
      QSocketNotifier notifier(reader->Fd(), QSocketNotifier::Read);
      QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
      QTimer::singleShot(200, &loop, &QEventLoop::quit);
      loop.exec();
    }
    state = reader->Step(keepEventsFlowing);
    if (state == CFrameReader::kRunning && reader->Fd() < 0) QCoreApplication::processEvents();
  }
  if (state != CFrameReader::kDone) return nullptr;
  m_ReadToEnd = true;
  return reader->Image(ReadResolution(h));
}

std::unique_ptr<CDib> CTwainScan::TransferPic() { return Transfer(false); }

std::unique_ptr<CDib> CTwainScan::Scan(plat::HWnd parent, const char* productName) {
  if (!Open(parent, productName)) {
    Close();
    return nullptr;
  }
  return Transfer(true);
}

void CTwainScan::Close() {
  if (m_rcEnabled == 0 && m_Handle) {
    if (!m_ReadToEnd) StopReader(static_cast<SANE_Handle>(m_Handle));
    sane_cancel(static_cast<SANE_Handle>(m_Handle));
  }
  m_ReadToEnd = false;
  m_rcEnabled = 1;
  if (m_rcSource == 0 && m_Handle) sane_close(static_cast<SANE_Handle>(m_Handle));
  m_Handle = nullptr;
  m_rcSource = 1;
  if (m_rcManager == 0) sane_exit();
  m_rcManager = 1;
}
