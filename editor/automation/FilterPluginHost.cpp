#include "editor/automation/FilterPluginHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/automation/PiplReader.h"
#include "editor/shell/DirStack.h"
#include "editor/shell/FileHelpers.h"
#include "imagelib/ops/RowParallel.h"

namespace {

CFilterPluginHost* s_pRunning = nullptr;

constexpr long kMaxFileBytes = 256L << 20;  // larger files are not filters

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    try {
      out.resize(size_t(size));
    } catch (...) {
      ok = false;
    }
  }
  ok = ok && std::fread(out.data(), 1, out.size(), f) == out.size();
  std::fclose(f);
  return ok;
}

struct NeverStop : rastel::RowSink {};

// A copy of src's picture with red and blue exchanged, its rows top-down or
// in the library's bottom-up order; null when memory is short.
std::unique_ptr<CDib> SwappedCopy(const CDib& src, bool topDown) {
  auto dst = std::make_unique<CDib>();
  const int w = src.Width(), h = src.Lines();
  if (!dst->Create(w, topDown ? -h : h, 24)) return nullptr;
  const auto row = [](const CDib& d, int y) {
    return d.Adr() + size_t(d.Height() > 0 ? d.Lines() - 1 - y : y) * size_t(d.BPL());
  };
  NeverStop sink;
  rastel::ForRows(h, w, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* s = row(src, y);
      uint8_t* d = row(*dst, y);
      for (int x = 0; x < w; ++x, s += 3, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
    }
  }, &sink);
  return dst;
}

// w x h pixels from (sx, sy) of src to (dx, dy) of dst, both 24 bits.
void CopyBlock(const CPaint24& src, int sx, int sy, const CPaint24& dst, int dx, int dy, int w, int h) {
  for (int y = 0; y < h; ++y) std::memcpy(dst.Adr(dx, dy + y), src.Adr(sx, sy + y), size_t(w) * 3);
}

bool Inside(const FilterRect& r, const FilterRect& bounds) {
  return r.top >= 0 && r.left >= 0 && r.top <= r.bottom && r.left <= r.right && r.bottom <= bounds.bottom &&
         r.right <= bounds.right;
}

}  // namespace

CFilterPluginHost::CFilterPluginHost() = default;

CFilterPluginHost::~CFilterPluginHost() = default;

CFilterPluginHost* CFilterPluginHost::Running() { return s_pRunning; }

void CFilterPluginHost::OnProgress(int32_t, int32_t) {}

bool CFilterPluginHost::TestAbort() { return false; }

int CFilterPluginHost::Scan(plat::HWnd owner, const char* folder) {
  m_Entries.clear();
  m_szFolder = folder ? folder : "";
  m_hOwner = owner;
  std::vector<std::string> files;
  if (!m_szFolder.empty()) FindFilesRecursive(files, {"*.8bf"}, m_szFolder);
  std::vector<uint8_t> bytes;
  std::vector<CPiplReader::Block> pipls;
  for (const std::string& file : files) {
    m_szCurrentFile = file;
    if (!ReadWholeFile(file, bytes)) continue;
    const CPiplReader::Binary kind = CPiplReader::ReadFile(bytes, pipls);
    for (const CPiplReader::Block& pipl : pipls) ReadPiPL(pipl.data(), pipl.size(), kind == CPiplReader::Binary::Pe);
  }
  m_szCurrentFile.clear();
  return GetCount();
}

int CFilterPluginHost::ReadPiPL(const uint8_t* data, size_t size, bool windows) {
  PiplProperties p;
  if (!CPiplReader::ParsePiPL(data, size, p)) return 0;
  m_Entries.push_back(FilterEntry{m_szCurrentFile, p.category, p.name, p.entryPoint, windows});
  return 1;
}

// What one run holds; its destructor is the clean-up of every exit.
struct CFilterPluginHost::RunState {
  CFilterPluginHost& host;
  CDirStack dirs;
  bool pushed = false;
  bool registered = false;
  std::unique_ptr<CDib> output;

  explicit RunState(CFilterPluginHost& h) : host(h) {
    pushed = host.m_szFolder.empty() ? dirs.Push() : dirs.PushAndChange(host.m_szFolder.c_str());
  }
  ~RunState() {
    host.RestoreCorner();
    host.m_pScaled.reset();
    host.m_pInPaint.reset();
    host.m_pOutPaint.reset();
    host.m_pWork.reset();
    host.m_pInput = nullptr;
    host.m_pOutput = nullptr;
    host.m_pEntry = nullptr;
    if (host.m_hModule) dlclose(host.m_hModule);
    host.m_hModule = nullptr;
    if (pushed) dirs.Pop();
    if (registered) s_pRunning = nullptr;
  }
};

std::unique_ptr<CDib> CFilterPluginHost::Run(const char* file, const char* name, CDib& input) {
  if (s_pRunning || !input.Adr() || input.Bits() != 24 || !file || !name) return nullptr;
  const FilterEntry* entry = nullptr;
  for (const FilterEntry& e : m_Entries)
    if (e.File == file && e.Name == name) {
      entry = &e;
      break;
    }
  if (!entry || entry->Windows) return nullptr;
  // Claimed at once, so that a filter's callbacks cannot start a second run.
  s_pRunning = this;
  RunState run(*this);
  run.registered = true;
  m_bAborted = false;
  m_hModule = dlopen(entry->File.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_hModule) return nullptr;
  m_pEntry = reinterpret_cast<FilterEntryProc>(dlsym(m_hModule, entry->EntryPoint.c_str()));
  if (!m_pEntry) return nullptr;
  const int w = input.Width(), h = input.Lines();
  run.output = std::make_unique<CDib>();
  // Made top-down at once; it turns to the library's order at the end.
  if (!run.output->Create(w, -h, 24) || !m_Preview.Create(w, h, 24)) return nullptr;
  // The filter works on a top-down RGB copy of the input, so the caller's
  // image is never touched.
  m_pWork = SwappedCopy(input, true);
  if (!m_pWork) return nullptr;
  // The output's first touch on all cores, not in the filter's own loop.
  {
    uint8_t* const out = run.output->Adr();
    const size_t bpl = size_t(run.output->BPL());
    NeverStop sink;
    rastel::ForRows(h, w, [&](int first, int last) { std::memset(out + first * bpl, 0, (last - first) * bpl); }, &sink);
  }
  m_pInPaint = std::make_unique<CPaint24>();
  m_pOutPaint = std::make_unique<CPaint24>();
  if (!m_pInPaint->Init(*m_pWork) || !m_pOutPaint->Init(*run.output)) return nullptr;
  m_pInput = m_pWork.get();
  m_pOutput = run.output.get();
  FillRecord();
  int32_t data = 0;
  int16_t result = 0;
  for (int16_t selector : {kFilterSelectorParameters, kFilterSelectorPrepare, kFilterSelectorStart}) {
    m_pEntry(selector, &m_Record, &data, &result);
    if (result != 0 || m_bAborted) return nullptr;
  }
  if (!Advance(m_pEntry, data)) return nullptr;
  m_pEntry(kFilterSelectorFinish, &m_Record, &data, &result);
  if (result != 0 || m_bAborted) return nullptr;
  return SwappedCopy(*run.output, false);
}

bool CFilterPluginHost::Advance(FilterEntryProc entry, int32_t& data) {
  const uint64_t cap = MaxPasses(m_pInput->Width(), m_pInput->Lines());
  for (uint64_t pass = 0; m_Record.inRect.left != m_Record.inRect.right || m_Record.outRect.left != m_Record.outRect.right;
       ++pass) {
    if (pass >= cap) return false;
    AdvanceState();
    int16_t result = 0;
    entry(kFilterSelectorContinue, &m_Record, &data, &result);
    if (m_bAborted || TestAbort()) return false;
    if (result != 0) break;
  }
  return true;
}

void CFilterPluginHost::FillRecord() {
  FilterRecord& r = m_Record;
  r = FilterRecord{};
  const int w = m_pInput->Width(), h = m_pInput->Lines();
  const int stride = m_pInput->BPL();
  r.abortProc = &HostTestAbort;
  r.progressProc = &HostProgress;
  r.imageSize = {h, w};
  r.planes = 3;
  r.filterRect = {0, 0, h, w};
  r.maxSpace = 2 * int64_t(stride) * h;
  r.inData = m_pInPaint->Adr(0, 0);
  r.inRowBytes = stride;
  r.outData = m_pOutPaint->Adr(0, 0);
  r.outRowBytes = m_pOutput->BPL();
  r.imageMode = kFilterImageModeRGB;
  r.wholeSize = {h, w};
  r.platformData = &m_hOwner;
  r.processEvent = &HostProcessEvent;
  r.displayPixels = &HostDisplayPixels;
  r.inLayerPlanes = 3;
  r.outLayerPlanes = 3;
  r.inColumnBytes = 3;
  r.inPlaneBytes = 1;
  r.outColumnBytes = 3;
  r.outPlaneBytes = 1;
  r.filterCase = kFilterCaseFlatImageNoSelection;
  r.advanceState = &HostAdvanceState;
  r.displayContext = &m_Preview;
}

void CFilterPluginHost::CopyCornerBack() {
  CPaint24 corner;
  if (m_pCorner && m_pInPaint && corner.Init(*m_pCorner))
    CopyBlock(corner, 0, 0, *m_pInPaint, 0, 0, m_pCorner->Width(), m_pCorner->Lines());
}

void CFilterPluginHost::RestoreCorner() {
  CopyCornerBack();
  m_pCorner.reset();
}

int16_t CFilterPluginHost::AdvanceState() {
  FilterRecord& r = m_Record;
  if (!Inside(r.inRect, r.filterRect) || !Inside(r.outRect, r.filterRect)) return 1;
  const int rate = int((int64_t(r.inputRate) + 0x8000) >> 16);
  if (rate > 1) {
    const int w = m_pInput->Width() / rate, h = m_pInput->Lines() / rate;
    if (w < 1 || h < 1) return 1;
    if (!m_pScaled) {
      std::unique_ptr<CDib> scaled = Scale(*m_pInput, w, h, 1);
      auto corner = std::make_unique<CDib>();
      CPaint24 cornerPaint;
      if (!scaled || !corner->Create(w, h, 24) || !cornerPaint.Init(*corner)) return 1;
      CopyBlock(*m_pInPaint, 0, 0, cornerPaint, 0, 0, w, h);
      m_pScaled = std::move(scaled);
      m_pCorner = std::move(corner);
    }
    CPaint24 scaledPaint;
    if (!scaledPaint.Init(*m_pScaled)) return 1;
    CopyBlock(scaledPaint, 0, 0, *m_pInPaint, 0, 0, std::min(w, m_pScaled->Width()), std::min(h, m_pScaled->Lines()));
  } else {
    CopyCornerBack();
  }
  // Rows may be one past the last: addresses are made, not read.
  uint8_t* in = m_pInPaint->Adr(0, 0);
  uint8_t* out = m_pOutPaint->Adr(0, 0);
  r.inData = in + ptrdiff_t(r.inRect.top) * r.inRowBytes + ptrdiff_t(r.inRect.left) * 3;
  r.outData = out + ptrdiff_t(r.outRect.top) * r.outRowBytes + ptrdiff_t(r.outRect.left) * 3;
  return 0;
}

int16_t CFilterPluginHost::DisplayPixels(const FilterPixelMap* source, const FilterRect* srcRect, int32_t dstRow,
                                         int32_t dstCol) {
  if (!source || !srcRect || !source->baseAddr) return 1;
  const int64_t w = int64_t(source->bounds.right) - source->bounds.left;
  const int64_t h = int64_t(source->bounds.bottom) - source->bounds.top;
  if (w < 1 || h < 1 || w > 65535 || h > 65535 || source->rowBytes < w * 3) return 1;
  CDib map;
  CPaint24 mapPaint, preview;
  if (!map.Create(int(w), int(h), 24) || !mapPaint.Init(map) || !preview.Init(m_Preview)) return 1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = static_cast<const uint8_t*>(source->baseAddr) + ptrdiff_t(y) * source->rowBytes;
    uint8_t* d = mapPaint.Adr(0, y);
    for (int x = 0; x < w; ++x, s += 3, d += 3) {
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
    }
  }
  // The source rectangle clipped to the map, then to the preview.
  int64_t sx = srcRect->left, sy = srcRect->top;
  int64_t cw = int64_t(srcRect->right) - srcRect->left, ch = int64_t(srcRect->bottom) - srcRect->top;
  int64_t dx = dstCol, dy = dstRow;
  const auto clip = [](int64_t& s, int64_t& d, int64_t& n, int64_t sLimit, int64_t dLimit) {
    const int64_t lead = std::max<int64_t>({0, -s, -d});
    s += lead;
    d += lead;
    n = std::min({n - lead, sLimit - s, dLimit - d});
  };
  clip(sx, dx, cw, w, m_Preview.Width());
  clip(sy, dy, ch, h, m_Preview.Lines());
  if (cw > 0 && ch > 0) CopyBlock(mapPaint, int(sx), int(sy), preview, int(dx), int(dy), int(cw), int(ch));
  return 0;
}

uint8_t CFilterPluginHost::HostTestAbort() {
  if (!s_pRunning) return 0;
  if (s_pRunning->TestAbort()) s_pRunning->m_bAborted = true;
  return s_pRunning->m_bAborted ? 1 : 0;
}

void CFilterPluginHost::HostProgress(int32_t done, int32_t total) {
  if (s_pRunning) s_pRunning->OnProgress(done, total);
}

void CFilterPluginHost::HostProcessEvent(void*) {}

int16_t CFilterPluginHost::HostDisplayPixels(const FilterPixelMap* source, const FilterRect* srcRect, int32_t dstRow,
                                             int32_t dstCol, void* context) {
  if (!s_pRunning || context != &s_pRunning->m_Preview) return 1;
  return s_pRunning->DisplayPixels(source, srcRect, dstRow, dstCol);
}

int16_t CFilterPluginHost::HostAdvanceState() { return s_pRunning && s_pRunning->m_pInput ? s_pRunning->AdvanceState() : 1; }
