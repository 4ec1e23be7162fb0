#pragma once
// Filter plug-ins of a folder tree: Scan lists every "*.8bf" file by its
// PiPL properties without loading it; Run applies one native filter to a
// 24-bit image through the interface of FilterPlugin.h and returns the
// filtered copy. Windows filters are listed but never run. Only one filter
// runs at a time in the whole program. User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/automation/FilterPlugin.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/Paint24.h"
#include "platform/WindowRef.h"

struct FilterEntry {
  std::string File;        // absolute path
  std::string Category;    // at most 63 characters
  std::string Name;        // at most 63 characters
  std::string EntryPoint;  // shorter than 64 bytes
  bool Windows = false;    // a Windows PE file: listed, never run
};

class CFilterPluginHost : public CDib24Work {
 public:
  CFilterPluginHost();
  CFilterPluginHost(const CFilterPluginHost&) = delete;
  CFilterPluginHost& operator=(const CFilterPluginHost&) = delete;
  ~CFilterPluginHost() override;

  // Rebuilds the table from the folder's tree (an empty or missing folder
  // gives none); the number of entries.
  int Scan(plat::HWnd owner, const char* folder);
  // Appends the entry one PiPL describes for the current file; 1 when it did.
  int ReadPiPL(const uint8_t* data, size_t size, bool windows);
  // The filter of the first entry matching file and name exactly, on a copy
  // of input (24 bits); null on any failure, input then as it was.
  std::unique_ptr<CDib> Run(const char* file, const char* name, CDib& input);

  int GetCount() const { return int(m_Entries.size()); }
  const FilterEntry& GetEntry(int i) const { return m_Entries[size_t(i)]; }
  const std::vector<FilterEntry>& Entries() const { return m_Entries; }
  // What displayPixels drew during the last run (the input's size).
  const CDib& Preview() const { return m_Preview; }
  // The host whose filter is running, or null.
  static CFilterPluginHost* Running();

  // Passes of the advance loop allowed for a w x h image.
  static uint64_t MaxPasses(int w, int h) { return uint64_t(h + 1) * uint64_t(w + 1); }

  virtual void OnProgress(int32_t done, int32_t total);
  // Asked by the filter's abortProc and after every continue call: true
  // ends the run as failed.
  virtual bool TestAbort();

 private:
  struct RunState;
  static uint8_t HostTestAbort();
  static void HostProgress(int32_t done, int32_t total);
  static void HostProcessEvent(void* event);
  static int16_t HostDisplayPixels(const FilterPixelMap* source, const FilterRect* srcRect, int32_t dstRow,
                                   int32_t dstCol, void* context);
  static int16_t HostAdvanceState();
  int16_t AdvanceState();
  int16_t DisplayPixels(const FilterPixelMap* source, const FilterRect* srcRect, int32_t dstRow, int32_t dstCol);
  void FillRecord();
  // Puts the saved corner back into the input (and drops it).
  void CopyCornerBack();
  void RestoreCorner();
  bool Advance(FilterEntryProc entry, int32_t& data);

  void* m_hModule = nullptr;
  std::string m_szFolder;
  std::string m_szCurrentFile;
  plat::HWnd m_hOwner = nullptr;
  FilterRecord m_Record{};
  CDib* m_pInput = nullptr;  // the working copy during a run
  std::unique_ptr<CDib> m_pWork;
  CDib* m_pOutput = nullptr;
  std::unique_ptr<CDib> m_pScaled;
  std::unique_ptr<CDib> m_pCorner;
  std::unique_ptr<CPaint24> m_pInPaint;
  std::unique_ptr<CPaint24> m_pOutPaint;
  FilterEntryProc m_pEntry = nullptr;
  std::vector<FilterEntry> m_Entries;
  CDib m_Preview;
  bool m_bAborted = false;
};
