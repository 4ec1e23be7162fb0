#pragma once
// A camera's stuck-pixel map: one entry a defect pixel, written as
// "x,y," pairs (the defect first, then the neighbours whose mean replaces
// it). Stored as ".spd" text files, one entry a line.
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/Poly2D.h"

class CAppFolders;

class CStuckPixelMap {
 public:
  virtual ~CStuckPixelMap() = default;

  // Index of the entry of defect (x, y), -1 when none.
  int Find(int x, int y) const;
  bool AddDefect(int x, int y);
  bool RemoveDefect(int x, int y);
  bool AddNeighbour(int x, int y, int nx, int ny);
  // True whenever the defect's entry exists, also when (nx, ny) was not in it.
  bool RemoveNeighbour(int x, int y, int nx, int ny);
  // The entry's points, the defect first; empty outside the entries.
  CPoly2D GetEntry(int index) const;

  // Replaces the entries by the file's up to its first bad or repeated line;
  // false (entries kept) when the file can't be read.
  bool Load(const std::string& path);
  // False when the file can't be written; an old file is then kept.
  bool Save(const std::string& path) const;

  // A repaired copy of the image (24 bits), null otherwise. Every mean is
  // read from the unchanged source.
  CDib* Repair(CDib& source) const;
  // The same for a section of source: defects are written into a copy of
  // section at (x + dx, y + dy).
  CDib* RepairSection(CDib& section, CDib& source, int dx, int dy) const;

  std::vector<std::string> m_Entries;
};

// The ".spd" files of the data folder and of the program folder (those of
// the data folder win on equal names), sorted by name.
std::vector<std::string> ListStuckPixelFiles(const CAppFolders& folders);
// Their names without folder and extension, for the stuck-pixel menu.
std::vector<std::string> StuckPixelMenuNames(const CAppFolders& folders);
