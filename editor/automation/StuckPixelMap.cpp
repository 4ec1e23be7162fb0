/*
 * Keeps a map of defective pixels as text entries "x,y,nx,ny,..." and repairs an image by giving
 * each defect the average colour of its neighbours. The first pair of an entry is the defect and
 * its key: AddDefect and Load both refuse a second entry for the same pixel, and the edits look
 * entries up by it. Numbers are parsed from the text each time they are needed, so an entry has no
 * second copy to keep in step. The functions at the end list the map files of the program and data
 * folders.
 */
#include "editor/automation/StuckPixelMap.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <unordered_set>

#include "editor/shell/AppFolders.h"
#include "editor/shell/Tokenizer.h"
#include "imagelib/ops/Paint24.h"
#include "platform/File.h"

namespace {

// The closing comma lets pairs be joined by plain appending: "3,4," and "5,6," make "3,4,5,6,".
std::string Pair(int x, int y) { return std::to_string(x) + "," + std::to_string(y) + ","; }

// The entry's numbers as atoi reads them, cut into pairs.
std::vector<plat::Point> Pairs(const std::string& text) {
  // The tokenizer takes a writable buffer, so it works on a copy and the stored entry cannot
  // change.
  std::string buf = text;
  Tokenizer tok;
  tok.separator = ',';
  tok.Init(buf.data());
  std::vector<plat::Point> out;
  // A last number without a partner is dropped.
  int x, y;
  while (tok.NextInt(x) && tok.NextInt(y)) out.push_back({x, y});
  return out;
}

bool FirstPair(const std::string& text, int& x, int& y) { return std::sscanf(text.c_str(), "%d,%d,", &x, &y) == 2; }

}  // namespace

int CStuckPixelMap::Find(int x, int y) const {
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    int ex, ey;
    if (FirstPair(m_Entries[i], ex, ey) && ex == x && ey == y) return int(i);
  }
  return -1;
}

bool CStuckPixelMap::AddDefect(int x, int y) {
  if (Find(x, y) >= 0) return false;
  try {
    m_Entries.push_back(Pair(x, y));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CStuckPixelMap::RemoveDefect(int x, int y) {
  const int i = Find(x, y);
  if (i < 0) return false;
  m_Entries.erase(m_Entries.begin() + i);
  return true;
}

bool CStuckPixelMap::AddNeighbour(int x, int y, int nx, int ny) {
  const int i = Find(x, y);
  if (i < 0) return false;
  // Duplicates are not checked; a neighbour added twice counts twice in the average.
  m_Entries[size_t(i)] += Pair(nx, ny);
  return true;
}

bool CStuckPixelMap::RemoveNeighbour(int x, int y, int nx, int ny) {
  const int i = Find(x, y);
  if (i < 0) return false;
  std::vector<plat::Point> pts = Pairs(m_Entries[size_t(i)]);
  // Starts at 1 so that the defect's own pair cannot be removed, and stops at the first match.
  for (size_t k = 1; k < pts.size(); ++k)
    if (pts[k].x == nx && pts[k].y == ny) {
      pts.erase(pts.begin() + std::ptrdiff_t(k));
      break;
    }
  std::string text;
  for (const plat::Point& p : pts) text += Pair(p.x, p.y);
  m_Entries[size_t(i)] = text;
  return true;
}

CPoly2D CStuckPixelMap::GetEntry(int index) const {
  CPoly2D poly;
  if (index < 0 || index >= int(m_Entries.size())) return poly;
  for (const plat::Point& p : Pairs(m_Entries[size_t(index)])) poly.Add(p);
  return poly;
}

bool CStuckPixelMap::Load(const std::string& path) {
  std::string text;
  if (!plat::ReadWholeFile(path, &text, size_t(64) << 20)) return false;
  // Cleared only once the file has been read, so a failed read leaves the old map in place.
  m_Entries.clear();
  // The defects seen so far, so that each line costs the same whatever the
  // map's length.
  std::unordered_set<uint64_t> defects;
  // The casts to 32 bits keep a negative y out of the upper half: (1, -1) gives 1 above and
  // 0xFFFFFFFF below.
  const auto key = [](int x, int y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); };
  size_t pos = 0;
  try {
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(pos, end - pos);
      pos = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Tokenizer tok;
      tok.separator = ',';
      tok.Init(line.data());
      int x, y;
      // An empty or malformed line or a repeated defect ends the reading; the entries before it
      // stay and Load still returns true.
      if (!tok.NextInt(x) || !tok.NextInt(y) || !defects.insert(key(x, y)).second) break;
      std::string entry = Pair(x, y);
      int nx, ny;
      while (tok.NextInt(nx) && tok.NextInt(ny)) entry += Pair(nx, ny);
      m_Entries.push_back(std::move(entry));
    }
  } catch (const std::bad_alloc&) {
    // Out of memory: the entries read so far stay, as for a bad line.
  }
  return true;
}

bool CStuckPixelMap::Save(const std::string& path) const {
  plat::File file;
  if (!file.CreateReplacing(path)) return false;
  for (const std::string& e : m_Entries) {
    const std::string line = e + "\n";
    if (!file.Write(line.data(), line.size())) return false;
  }
  // Reached only when all lines were written; a failed write returns without committing.
  return file.Commit();
}

CDib* CStuckPixelMap::Repair(CDib& source) const { return RepairSection(source, source, 0, 0); }

CDib* CStuckPixelMap::RepairSection(CDib& section, CDib& source, int dx, int dy) const {
  CPaint24 src;
  if (!src.Init(source)) return nullptr;
  std::unique_ptr<CDib> out;
  try {
    out = std::make_unique<CDib>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Works on a copy, so section stays as it was; any depth other than 24 bits is refused.
  if (section.Bits() != 24 || !out->Copy(section)) return nullptr;
  CPaint24 dst;
  if (!dst.Init(*out)) return nullptr;
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    const std::vector<plat::Point> pts = Pairs(m_Entries[i]);
    // An entry without neighbours changes nothing, and skipping it keeps n below from being 0.
    if (pts.size() < 2) continue;
    int64_t r = 0, g = 0, b = 0;
    for (size_t k = 1; k < pts.size(); ++k) {
      // Read from source and not from out, so a defect repaired earlier does not influence later
      // ones.
      const plat::ColorRef c = src.GetClipPixel(pts[k].x, pts[k].y);
      r += plat::RedOf(c), g += plat::GreenOf(c), b += plat::BlueOf(c);
    }
    const int64_t n = int64_t(pts.size() - 1);
    // The division drops the fraction: reds 10, 11 and 11 give 32 / 3 = 10.
    dst.SetClipPixel(pts[0].x + dx, pts[0].y + dy, plat::Rgb(uint8_t(r / n), uint8_t(g / n), uint8_t(b / n)));
  }
  // The caller owns the returned image.
  return out.release();
}

std::vector<std::string> ListStuckPixelFiles(const CAppFolders& folders) {
  namespace fs = std::filesystem;
  // Keyed by file name, which sorts the list and lets a file in the data folder replace one of the
  // same name in the program folder.
  std::map<std::string, std::string> byName;
  for (const std::string& dir : {folders.ProgramFolder(), folders.DataFolder()}) {
    std::error_code ec;
    // The error code keeps a missing or unreadable folder from throwing; its loop just ends.
    for (fs::directory_iterator it(fs::u8path(dir), ec), end; !ec && it != end; it.increment(ec)) {
      std::string ext = it->path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      if (ext == ".spd" && it->is_regular_file(ec)) byName[it->path().filename().string()] = it->path().string();
    }
  }
  std::vector<std::string> out;
  for (auto& kv : byName) out.push_back(kv.second);
  return out;
}

std::vector<std::string> StuckPixelMenuNames(const CAppFolders& folders) {
  std::vector<std::string> names = ListStuckPixelFiles(folders);
  for (std::string& n : names) {
    // "/maps/a.b.spd" becomes "a.b". The order is that of ListStuckPixelFiles, so a name's index
    // also finds its path while the folders are unchanged.
    n = n.substr(n.rfind('/') + 1);
    n = n.substr(0, n.rfind('.'));
  }
  return names;
}
