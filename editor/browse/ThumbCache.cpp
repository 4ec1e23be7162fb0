/*
 * Keeps thumbnails on disk for several programs at once. ".thd" is a plain row of records, ".thi"
 * maps keys to record offsets, ".thj" journals the changes since, ".lck" carries the file lock and
 * a generation number, and ".use" shows who has the cache open. GetThumb answers from the records
 * or posts a request to CThumbThread and returns a substitute picture; Append adds a finished
 * thumbnail and Compact rewrites the records without dead ones. Methods ending in Locked need the
 * lock held, and SyncLocked has to run before m_Index is relied on, since another program may have
 * changed the files.
 */
#include "editor/browse/ThumbCache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStorageInfo>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

#include "editor/browse/ThumbThread.h"
#include "imagelib/core/JpegStream.h"
#include "platform/File.h"
#include "platform/SettingsStore.h"

namespace {

constexpr uint32_t kMaxJpeg = 16u << 20;  // a thumbnail record's JPEG bytes
constexpr uint32_t kMinEntry = CThumbJournal::kMinEntry, kMaxEntry = CThumbJournal::kMaxEntry;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void PutLe32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// True means all n bytes were read: a short read continues, and the end of the file counts as a
// failure. The offset is passed along, so the descriptor's own position plays no part.
bool ReadAt(int fd, void* buf, size_t n, uint64_t at) {
  auto* p = static_cast<uint8_t*>(buf);
  while (n) {
    const ssize_t r = ::pread(fd, p, n, off_t(at));
    if (r <= 0) return false;
    p += r, n -= size_t(r), at += uint64_t(r);
  }
  return true;
}

bool WriteAt(int fd, const void* buf, size_t n, uint64_t at) {
  auto* p = static_cast<const uint8_t*>(buf);
  while (n) {
    const ssize_t r = ::pwrite(fd, p, n, off_t(at));
    if (r <= 0) return false;
    p += r, n -= size_t(r), at += uint64_t(r);
  }
  return true;
}

struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

int64_t FileSize(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
}

// Opens read-only because Compact uses it on a folder, which can't be opened for writing.
bool SyncFile(const std::string& path) {
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  return f.fd >= 0 && ::fsync(f.fd) == 0;
}

// Labels by device: QStorageInfo reads the mount table, too slow for every key.
std::mutex g_LabelLock;
std::map<dev_t, std::string> g_Labels;

}  // namespace

// Holds off the threads of this process with the mutex and other programs with flock. Both are
// needed, as flock doesn't separate threads that share one descriptor. The mutex is taken first
// and released last, and it isn't recursive: a second Locked in the same thread would deadlock.
class CThumbCache::Locked {
 public:
  explicit Locked(CThumbCache& c) : m_Guard(c.m_Lock), m_Fd(c.m_LockFd) {
    if (m_Fd >= 0)
      while (::flock(m_Fd, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~Locked() {
    if (m_Fd >= 0) ::flock(m_Fd, LOCK_UN);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  std::lock_guard<std::mutex> m_Guard;
  int m_Fd;
};

CThumbCache::Config CThumbCache::Config::Kalvero(int thumbQual, int noExifThumb, WindowBroadcast* broadcast) {
  Config c;
  c.quality = thumbQual;
  c.noExifThumb = noExifThumb;
  c.broadcast = broadcast;
  return c;
}

// The viewer flag makes Remove and Compact return 0 at once and GetThumb return an empty CDib
// where it would otherwise draw a placeholder.
CThumbCache::Config CThumbCache::Config::Kvshow(WindowBroadcast* broadcast) {
  Config c;
  c.viewer = true;
  c.quality = 85;
  c.broadcast = broadcast;
  return c;
}

// The thread is stopped before anything is torn down, and ".lck" is closed last because WriteIndex
// still locks it.
CThumbCache::~CThumbCache() {
  CThumbThread::Stop();
  if (!m_Base.empty() && !m_Dead) WriteIndex(m_Base.c_str());
  if (m_UseFd >= 0) ::close(m_UseFd);
  if (m_LockFd >= 0) ::close(m_LockFd);
}

int CThumbCache::GetVolumeName(const char* path, std::string& out) {
  out.clear();
  struct stat st;
  if (!path || ::stat(path, &st) != 0) return 0;
  std::lock_guard<std::mutex> guard(g_LabelLock);
  auto it = g_Labels.find(st.st_dev);
  if (it == g_Labels.end()) {
    std::string label = QStorageInfo(QString::fromUtf8(path)).name().toStdString();
    // PathFromKey takes the first slash in a key as the start of the path, so the label may not
    // hold one.
    for (char& c : label)
      if (c == '/') c = '_';
    it = g_Labels.emplace(st.st_dev, label).first;
  }
  out = it->second;
  return 1;
}

// The modification time in local time as 14 digits, to the second. Only a regular file that can be
// opened for reading has one, so other paths get no key.
int CThumbCache::GetFileTime(const char* path, std::string& out) {
  out.clear();
  if (!path) return 0;
  Fd f(::open(path, O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  struct tm t;
  const time_t secs = st.st_mtim.tv_sec;
  if (!::localtime_r(&secs, &t)) return 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  out = buf;
  return 1;
}

// A key is label, time and absolute path: "DATA", 14 digits and "/pics/a.jpg" make 29 bytes. A
// file with a new modification time gets a new key, so its old entry is no longer found and stays
// until Compact drops it.
int CThumbCache::MakeKey(const char* path, std::string& out) {
  out.clear();
  if (!path || path[0] != '/') return 0;
  std::string volume, time;
  if (!GetFileTime(path, time) || !GetVolumeName(path, volume)) return 0;
  out = volume + time + path;
  // The key has to fit into one journal or index entry.
  if (out.size() + kMinEntry > kMaxEntry) {
    out.clear();
    return 0;
  }
  return 1;
}

// Undoes MakeKey by position: in the 29-byte example the first slash is at 18, so bytes 4 to 17
// must be digits. The label may be empty, which puts the slash at 14.
int CThumbCache::PathFromKey(const std::string& key, std::string& out) {
  out.clear();
  const size_t slash = key.find('/');
  if (slash == std::string::npos || slash < 14) return 0;
  for (size_t i = slash - 14; i < slash; ++i)
    if (!std::isdigit(static_cast<unsigned char>(key[i]))) return 0;
  out = key.substr(slash);
  return 1;
}

// Switches to another cache, or to none for a null or empty base. On failure m_Base is left empty,
// which the other methods take as "no cache".
int CThumbCache::Open(const char* base) {
  CThumbThread::Stop();
  {
    // The mutex alone, as the lock file is only being opened here. The block must end before
    // Locked takes the same mutex.
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Journal.Close();
    if (m_UseFd >= 0) ::close(m_UseFd);
    if (m_LockFd >= 0) ::close(m_LockFd);
    m_UseFd = m_LockFd = -1;
    m_Index.clear();
    m_Failed.clear();
    m_Remade.clear();
    m_Base = base ? base : "";
    m_Dead = false;
    if (m_Base.empty()) return 0;
    const size_t slash = m_Base.rfind('/');
    if (slash != std::string::npos && slash > 0) QDir().mkpath(QString::fromStdString(m_Base.substr(0, slash)));
    m_LockFd = ::open(Ext(".lck").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    m_UseFd = ::open(Ext(".use").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_LockFd < 0 || m_UseFd < 0 || !m_Journal.Open(Ext(".thj"))) {
      m_Journal.Close();
      m_Base.clear();
      return 0;
    }
  }
  Locked lock(*this);
  // Under the file lock, so that a program folding the journal at its exit
  // sees this one.
  while (::flock(m_UseFd, LOCK_SH) != 0 && errno == EINTR) {
  }
  ReloadLocked();
  // The journal is emptied only after the index that contains it was written, and only when no
  // other program has the cache open.
  if (!m_Journal.Empty() && AloneLocked() && WriteIndexFileLocked()) m_Journal.Clear();
  return 1;
}

// Eight bytes, lowest first, at the start of ".lck": 2, 1 and six zeros read as 258. A new, empty
// lock file counts as generation 0.
uint64_t CThumbCache::GenerationLocked() const {
  uint8_t b[8] = {};
  if (m_LockFd < 0 || !ReadAt(m_LockFd, b, 8, 0)) return 0;
  uint64_t g = 0;
  for (int i = 7; i >= 0; --i) g = g << 8 | b[i];
  return g;
}

// m_Generation follows only a successful write, so this program doesn't reload because of its own
// change.
void CThumbCache::BumpGenerationLocked() {
  const uint64_t g = GenerationLocked() + 1;
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = uint8_t(g >> (8 * i));
  if (m_LockFd >= 0 && WriteAt(m_LockFd, b, 8, 0)) m_Generation = g;
}

// Each program with the cache open holds a shared lock on ".use", so an exclusive one is granted
// only when there is no other.
bool CThumbCache::AloneLocked() {
  if (m_UseFd < 0) return false;
  const bool alone = ::flock(m_UseFd, LOCK_EX | LOCK_NB) == 0;
  // Needed after a refusal too: flock may drop the old lock while trying to convert it, and this
  // program would no longer count as a user.
  while (::flock(m_UseFd, LOCK_SH) != 0 && errno == EINTR) {
  }
  return alone;
}

// kDropped in place of an offset marks a removal, so the journal can undo an entry that ".thi"
// still lists.
void CThumbCache::ApplyLocked(std::string&& key, uint32_t offset) {
  if (offset == CThumbJournal::kDropped)
    m_Index.erase(key);
  else
    m_Index[std::move(key)] = offset;
}

void CThumbCache::RecoverLocked() {
  // A compaction that died: with ".thx" still there the old files are
  // intact; without it ".thd" is the new record file, ".thn" its index, and
  // the journal's offsets point into the old records.
  const std::string thx = Ext(".thx"), thn = Ext(".thn");
  if (plat::FileExists(thx)) {
    ::unlink(thx.c_str());
    ::unlink(thn.c_str());
  } else if (plat::FileExists(thn)) {
    // Cleared before the rename: if the program dies in between, ".thn" is still there and the
    // next recovery repeats both steps. The other way round, old offsets would be replayed over
    // the new index.
    m_Journal.Clear();
    ::rename(thn.c_str(), Ext(".thi").c_str());
  }
}

// Rebuilds m_Index from ".thi" and then replays the whole journal over it, so the later change
// wins.
void CThumbCache::ReloadLocked() {
  RecoverLocked();
  m_Generation = GenerationLocked();
  m_Index.clear();
  const auto apply = [this](std::string&& key, uint32_t offset) { ApplyLocked(std::move(key), offset); };
  std::string data;
  if (plat::ReadWholeFile(Ext(".thi"), &data, size_t(1) << 30) && data.size() >= 12) {
    const auto* p = reinterpret_cast<const uint8_t*>(data.data());
    const uint32_t bw = Le32(p + 4), bh = Le32(p + 8);
    // The index header is entry count, box width and box height. A box size outside 1 to 4096 is
    // ignored and the current one stays.
    if (bw > 0 && bw <= 4096 && bh > 0 && bh <= 4096) m_BoxWidth = int(bw), m_BoxHeight = int(bh);
    // The entries before a damaged one are kept.
    CThumbJournal::ParseEntries(p + 12, data.size() - 12, Le32(p), apply);
  }
  m_Journal.Rewind();
  m_Journal.ReadNew(apply);
}

// A changed generation means ".thd" was replaced and every known offset is void, so all is read
// again. Otherwise only the journal entries added since the last look are applied.
void CThumbCache::SyncLocked() {
  if (m_Base.empty() || m_Dead) return;
  if (GenerationLocked() != m_Generation) {
    ReloadLocked();
    return;
  }
  m_Journal.ReadNew([this](std::string&& key, uint32_t offset) { ApplyLocked(std::move(key), offset); });
}

// Takes the index as a parameter because Compact writes the new one while m_Index still describes
// the old records.
std::string CThumbCache::IndexBytes(const std::unordered_map<std::string, uint32_t>& index) const {
  std::string out;
  out.reserve(12 + index.size() * 80);
  PutLe32(out, uint32_t(index.size()));
  PutLe32(out, uint32_t(m_BoxWidth));
  PutLe32(out, uint32_t(m_BoxHeight));
  for (const auto& [key, offset] : index) CThumbJournal::PutEntry(out, key, offset);
  return out;
}

bool CThumbCache::WriteIndexFileLocked() {
  const std::string out = IndexBytes(m_Index);
  plat::File f;
  return f.CreateReplacing(Ext(".thi")) && f.Write(out.data(), out.size()) && f.Commit();
}

// Syncs first, so that the index written also holds what other programs have added.
int CThumbCache::WriteIndex(const char* base) {
  if (!base || m_Base.empty() || m_Dead || m_Base != base) return 0;
  Locked lock(*this);
  SyncLocked();
  // The index is whole for every reader; the journal goes with the last
  // program (replaying it over the new index changes nothing meanwhile).
  if (!WriteIndexFileLocked()) return 0;
  if (AloneLocked()) m_Journal.Clear();
  return 1;
}

size_t CThumbCache::Count() {
  Locked lock(*this);
  SyncLocked();
  return m_Index.size();
}

// A record is width, height and JPEG length, four bytes each, then the JPEG. With offset 100 and
// length 5000 the file must have at least 5112 bytes. The length is checked before the buffer is
// sized, so a damaged one can't ask for more than kMaxJpeg.
bool CThumbCache::ReadRecordLocked(uint32_t offset, std::vector<uint8_t>& blob, int& w, int& h) {
  Fd f(::open(Ext(".thd").c_str(), O_RDONLY | O_CLOEXEC));
  const int64_t size = f.fd >= 0 ? FileSize(f.fd) : -1;
  uint8_t head[14];
  const uint64_t at = offset;
  if (size < 0 || uint64_t(size) < at + sizeof head || !ReadAt(f.fd, head, sizeof head, at)) return false;
  const uint32_t n = Le32(head + 8);
  // A JPEG stream starts with its SOI marker.
  if (n < 2 || n > kMaxJpeg || at + 12 + n > uint64_t(size) || head[12] != 0xFF || head[13] != 0xD8) return false;
  // The codec's blob has its byte count in the first four bytes, so 5000 JPEG bytes take 5004
  // here.
  blob.resize(size_t(n) + 4);
  CJpegStream::SetBlobCount(blob.data(), n);
  if (!ReadAt(f.fd, blob.data() + 4, n, at + 12)) return false;
  w = int(Le32(head));
  h = int(Le32(head + 4));
  return true;
}

// The first time a key only enters m_Remade, so its thumbnail can be requested again; the second
// time it also enters m_Failed and GetThumb stops asking.
void CThumbCache::DropDamagedLocked(const std::string& key) {
  m_Index.erase(key);
  m_Journal.Append(key, CThumbJournal::kDropped);
  // A record made again that fails once more: the file counts as unreadable.
  if (!m_Remade.insert(key).second) m_Failed.insert(key);
}

// Returns at once instead of waiting for a missing thumbnail to be made; null means no key or no
// placeholder. The size comes from the record, else from the image file, else it is 160 x 120 with
// sizeKnown false.
std::unique_ptr<CDib> CThumbCache::GetThumb(const char* path, int& width, int& height, bool* sizeKnown) {
  if (sizeKnown) *sizeKnown = false;
  std::string key;
  if (!MakeKey(path, key)) return nullptr;
  std::vector<uint8_t> blob;
  uint32_t offset = 0;
  bool hit = false, failed = false;
  {
    Locked lock(*this);
    SyncLocked();
    auto it = m_Index.find(key);
    if (it != m_Index.end() && !m_Base.empty()) {
      offset = it->second;
      int w = 0, h = 0;
      if (ReadRecordLocked(offset, blob, w, h)) {
        hit = true;
        width = w, height = h;
      } else {
        DropDamagedLocked(key);
      }
    }
    failed = !hit && m_Failed.count(key);
  }
  if (hit) {
    CJpeg codec;  // decoding outside the lock
    auto dib = std::make_unique<CDib>(codec.LoadJPG_Mem(blob.data(), 1));
    if (dib->m_hBitmap && dib->Convert(24)) {
      if (sizeKnown) *sizeKnown = true;
      return dib;
    }
    Locked lock(*this);
    SyncLocked();
    auto it = m_Index.find(key);
    // The lock was released for decoding. An entry that has been moved or stored anew since has
    // another offset and is kept.
    if (it != m_Index.end() && it->second == offset) DropDamagedLocked(key);
    failed = m_Failed.count(key) != 0;
  }
  std::unique_ptr<CDib> shown;
  if (m_Config.viewer) {
    shown = std::make_unique<CDib>();
  } else {
    shown = failed ? Unreadable() : Placeholder();
    if (!shown) return nullptr;
  }
  // Without this test an unreadable file would be tried again on every call.
  if (!failed) Request(path);
  int w = 0, h = 0;
  if (CDib::GetSize(path, w, h) && w > 0 && h > 0) {
    width = w, height = h;
    if (sizeKnown) *sizeKnown = true;
  } else {
    width = 160, height = 120;
  }
  return shown;
}

void CThumbCache::Request(const char* path) {
  if (!path) return;
  ++m_Requests;
  CThumbThread::Post(path, this);
}

bool CThumbCache::Has(const char* path) {
  std::string key;
  if (!MakeKey(path, key)) return false;
  Locked lock(*this);
  SyncLocked();
  return m_Index.count(key) != 0;
}

// Kept in memory only, so the mutex is enough and the next Open forgets it. The key contains the
// file time, so a changed file gets another try.
void CThumbCache::Failed(const char* path) {
  std::string key;
  if (!MakeKey(path, key)) return;
  std::lock_guard<std::mutex> guard(m_Lock);
  m_Failed.insert(key);
}

// Returns 1 when the thumbnail is stored or was there already. The index is checked once before
// the costly compression and again under the file lock.
int CThumbCache::Append(const ThumbRequest& request) {
  if (!request.thumb || !request.thumb->m_hBitmap || !request.path) return 0;
  std::string key;
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    if (m_Base.empty() || m_Dead) return 0;
  }
  if (!MakeKey(request.path, key)) return 0;
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    if (m_Index.count(key)) return 1;
  }
  // Compression outside the lock, with a codec of this call.
  CDib copy;
  CDib* thumb = request.thumb;
  // Converts a copy, so the request's own bitmap stays as it was.
  if (thumb->Bits() != 24) {
    if (!copy.Copy(*thumb) || !copy.Convert(24)) return 0;
    thumb = &copy;
  }
  CJpeg codec;
  std::unique_ptr<unsigned char, void (*)(void*)> jpeg(codec.SaveJPG_Mem(*thumb, m_Config.quality), std::free);
  if (!jpeg) return 0;
  const uint32_t n = CJpegStream::BlobCount(jpeg.get());
  if (n == 0 || n > kMaxJpeg) return 0;

  Locked lock(*this);
  if (m_Base.empty() || m_Dead) return 0;
  SyncLocked();  // the other program may have stored it meanwhile
  if (m_Index.count(key)) return 1;
  Fd f(::open(Ext(".thd").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  const int64_t end = f.fd >= 0 ? FileSize(f.fd) : -1;
  // Offsets are 32 bits: the record must end below 4 GiB.
  if (end < 0 || uint64_t(end) + 12 + n > 0xFFFFFFFFull) return 0;
  // With the file at 10000 bytes and a JPEG of 5000, the header goes to 10000, the JPEG to 10012,
  // and the next record starts at 15012.
  std::string head;
  PutLe32(head, uint32_t(request.width));
  PutLe32(head, uint32_t(request.height));
  PutLe32(head, n);
  // The record first, then its journal entry: a kill between the two leaves
  // a record no entry points to, which the next compaction drops.
  if (!WriteAt(f.fd, head.data(), 12, uint64_t(end)) || !WriteAt(f.fd, jpeg.get() + 4, n, uint64_t(end) + 12) ||
      !m_Journal.Append(key, uint32_t(end))) {
    // A partial record is cut off again so that the file stays a record list.
    if (::ftruncate(f.fd, end) != 0) {
    }
    return 0;
  }
  m_Index[key] = uint32_t(end);
  m_Failed.erase(key);
  return 1;
}

// The key is made from the file as it is now, so the file must still exist, and an entry under an
// earlier time isn't touched.
int CThumbCache::Remove(const char* path) {
  if (m_Config.viewer) return 0;
  std::string key;
  if (!MakeKey(path, key)) return 0;
  Locked lock(*this);
  SyncLocked();
  m_Failed.erase(key);  // rewritten under its old date: worth another try
  m_Remade.erase(key);
  if (!m_Index.erase(key)) return 0;
  // Dropped for the other programs and the next start as well.
  if (!m_Base.empty() && !m_Dead) m_Journal.Append(key, CThumbJournal::kDropped);
  return 1;
}

// Copies the live records to ".thx", writes their index to ".thn", then renames both into place;
// RecoverLocked relies on this order to tell how far it got. Returns the number of entries
// dropped, so 0 also stands for a failure or for a run that removed only records without an entry.
int CThumbCache::Compact() {
  if (m_Config.viewer) return 0;
  Locked lock(*this);
  if (m_Base.empty() || m_Dead) return 0;
  SyncLocked();
  const std::string thd = Ext(".thd"), thx = Ext(".thx"), thn = Ext(".thn"), thi = Ext(".thi");
  Fd in(::open(thd.c_str(), O_RDONLY | O_CLOEXEC));
  const int64_t size = in.fd >= 0 ? FileSize(in.fd) : -1;
  if (size < 0) return 0;
  // Stale entries (their file changed or went, its folder present) and
  // entries whose record is damaged go; the rest is kept with its length.
  std::vector<std::pair<std::string, uint32_t>> kept;  // key, record length
  uint64_t live = 0;
  for (const auto& [key, offset] : m_Index) {
    std::string path, now;
    if (PathFromKey(key, path)) {
      const std::string folder = path.substr(0, path.rfind('/') + 1);
      struct stat st;
      const bool present = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);  // else an absent medium
      // A key made anew differs when the file time changed and can't be made when the file is
      // gone; both drop the entry.
      if (present && (!MakeKey(path.c_str(), now) || now != key)) continue;
    }
    uint8_t head[12];
    if (uint64_t(offset) + 12 > uint64_t(size) || !ReadAt(in.fd, head, 12, offset)) continue;
    const uint32_t n = Le32(head + 8);
    if (n == 0 || n > kMaxJpeg || uint64_t(offset) + 12 + n > uint64_t(size)) continue;
    kept.emplace_back(key, 12 + n);
    live += 12 + n;
  }
  // The kept lengths must add up to the file size: two records of 5012 bytes in a file of 15036
  // leave 5012 that no entry uses, so the rewrite goes ahead with dropped at 0.
  const int dropped = int(m_Index.size() - kept.size());
  // Nothing to drop and no record that no entry points to: no file is touched.
  if (dropped == 0 && live == uint64_t(size)) return 0;

  std::unordered_map<std::string, uint32_t> moved;
  {
    Fd out(::open(thx.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.fd < 0) return 0;
    std::vector<uint8_t> buf;
    uint64_t end = 0;
    for (const auto& [key, length] : kept) {
      buf.resize(length);
      if (!ReadAt(in.fd, buf.data(), length, m_Index[key])) return 0;
      // A ".thx" left by an early return does no harm to the old files: the next compaction
      // truncates it and a reload deletes it.
      if (end + length > 0xFFFFFFFFull || !WriteAt(out.fd, buf.data(), length, end)) return 0;
      moved.emplace(key, uint32_t(end));
      end += length;
    }
    // The data must be on disk before the rename makes it the record file.
    if (::fsync(out.fd) != 0) return 0;
  }
  // Stops as if the program had died at this point. m_Dead then keeps SyncLocked, Append,
  // WriteIndex and Compact from acting until the next Open.
  if (m_DieAfterStep == 1) return m_Dead = true, 0;
  {
    const std::string idx = IndexBytes(moved);
    Fd out(::open(thn.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.fd < 0 || !WriteAt(out.fd, idx.data(), idx.size(), 0) || ::fsync(out.fd) != 0) {
      ::unlink(thn.c_str());
      return 0;
    }
  }
  if (m_DieAfterStep == 2) return m_Dead = true, 0;
  // The other programs read everything anew at their next access.
  BumpGenerationLocked();
  // The generation is raised before this rename: a death right after it would otherwise leave
  // other programs using old offsets on the new records.
  if (::rename(thx.c_str(), thd.c_str()) != 0) {
    ::unlink(thn.c_str());
    return 0;
  }
  // From here ".thd" holds the new layout: the journal's offsets are void.
  m_Index = std::move(moved);
  m_Remade.clear();
  if (m_DieAfterStep == 3) return m_Dead = true, 0;
  // Before the rename of ".thn", for the same reason as in RecoverLocked.
  m_Journal.Clear();
  if (::rename(thn.c_str(), thi.c_str()) != 0) return 0;  // the next reload completes it
  const std::string folder = m_Base.substr(0, m_Base.rfind('/') + 1);
  // Puts the renames themselves on disk, not just the files' contents.
  SyncFile(folder);
  return dropped;
}

std::unique_ptr<CDib> CThumbCache::Placeholder() {
  // 40 x 40, 16 colours: a black figure shovelling on a yellow square with a
  // grey frame.
  static const plat::RgbQuad kPalette[16] = {
      {0, 0, 0, 0},       {0, 0, 128, 0},     {0, 128, 0, 0},     {0, 128, 128, 0},
      {128, 0, 0, 0},     {128, 0, 128, 0},   {128, 128, 0, 0},   {192, 192, 192, 0},
      {128, 128, 128, 0}, {0, 0, 255, 0},     {0, 255, 0, 0},     {0, 255, 255, 0},
      {255, 0, 0, 0},     {255, 0, 255, 0},   {255, 255, 0, 0},   {255, 255, 255, 0}};
  enum { kBlack = 0, kGrey = 8, kLight = 7, kYellow = 11, kBrown = 3 };
  auto dib = std::make_unique<CDib>(40, 40, 4, kPalette);
  if (!dib->m_hBitmap) return nullptr;
  uint8_t* bits = dib->Adr();
  const int bpl = dib->BPL();
  const bool bottomUp = dib->Height() > 0;
  auto put = [&](int x, int y, int c) {
    if (x < 0 || y < 0 || x >= 40 || y >= 40) return;
    // Two pixels share a byte, the even x in the high half. In a bottom-up bitmap x 5, y 0 is the
    // low half of byte 2 in row 39.
    uint8_t& b = bits[(bottomUp ? 39 - y : y) * bpl + x / 2];
    b = (x & 1) ? uint8_t((b & 0xF0) | c) : uint8_t((b & 0x0F) | (c << 4));
  };
  auto line = [&](int x0, int y0, int x1, int y1, int c, int thick) {
    // One step per pixel of the longer axis leaves no gaps: from 14,12 to 17,23 there are 11
    // steps, and step 4 lands on 15,16. Thickness grows to the right and downwards.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
      const int x = x0 + (steps ? (x1 - x0) * i / steps : 0), y = y0 + (steps ? (y1 - y0) * i / steps : 0);
      for (int t = 0; t < thick; ++t) put(x + t, y, c), put(x, y + t, c);
    }
  };
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) put(x, y, (x < 2 || y < 2 || x > 37 || y > 37) ? (x + y < 40 ? kLight : kGrey) : kYellow);
  for (int y = 6; y <= 11; ++y)  // head
    for (int x = 11; x <= 16; ++x)
      if ((2 * x - 27) * (2 * x - 27) + (2 * y - 17) * (2 * y - 17) <= 36) put(x, y, kBlack);
  line(14, 12, 17, 23, kBlack, 3);  // body, bent forward
  line(17, 23, 13, 33, kBlack, 2);  // legs
  line(17, 23, 21, 33, kBlack, 2);
  line(15, 15, 24, 20, kBlack, 2);  // arms on the handle
  line(10, 10, 29, 29, kBrown, 2);  // handle
  for (int y = 28; y <= 33; ++y)    // blade
    for (int x = 27; x <= 33; ++x)
      if (x + y >= 57 && x + y <= 64) put(x, y, kBlack);
  // The top rises one pixel for every two columns from either side: at x 29 and 30 it is y 33, and
  // at x 24 nothing is drawn.
  for (int x = 24; x <= 35; ++x)  // the pile
    for (int y = 36 - std::min(x - 23, 36 - x) / 2; y <= 35; ++y) put(x, y, kGrey);
  if (!dib->Convert(24)) return nullptr;
  return dib;
}

std::unique_ptr<CDib> CThumbCache::Unreadable() {
  // 40 x 40: a white sheet with a folded corner, crossed out in red, on the
  // grey of a dialog, in a darker grey frame.
  auto dib = std::make_unique<CDib>(40, 40, 24);
  if (!dib->m_hBitmap) return nullptr;
  uint8_t* bits = dib->Adr();
  const int bpl = dib->BPL();
  const bool bottomUp = dib->Height() > 0;
  auto put = [&](int x, int y, plat::ColorRef c) {
    if (x < 0 || y < 0 || x >= 40 || y >= 40) return;
    uint8_t* p = bits + (bottomUp ? 39 - y : y) * bpl + x * 3;
    // A ColorRef has red in its lowest byte, while the bitmap stores blue first, so kCross puts
    // 0xD0 into the third byte.
    p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
  };
  constexpr plat::ColorRef kFrame = 0x808080, kGround = 0xC0C0C0, kSheet = 0xFFFFFF, kEdge = 0x404040,
                           kCross = 0x0000D0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) put(x, y, (x < 2 || y < 2 || x > 37 || y > 37) ? kFrame : kGround);
  for (int y = 6; y <= 33; ++y)  // the sheet, its top right corner folded
    for (int x = 10; x <= 29; ++x) {
      // Cuts the corner along a diagonal: row 6 ends at x 23, and from row 12 on the sheet reaches
      // x 29.
      if (x - 23 > y - 6) continue;
      const bool edge = x == 10 || x == 29 || y == 6 || y == 33 || x - 23 == y - 6 || (x == 23 && y <= 12) ||
                        (y == 12 && x >= 23);
      put(x, y, edge ? kEdge : kSheet);
    }
  for (int i = 0; i <= 20; ++i)  // the cross
    for (int t = -1; t <= 1; ++t) {
      put(10 + i + t, 10 + i, kCross);
      put(30 - i + t, 10 + i, kCross);
    }
  return dib;
}
