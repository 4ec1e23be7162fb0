#pragma once
// Shows an image file fitted into a rectangle while it decodes: rows are
// shrunk (area averaging) or enlarged (bilinear) through precomputed index and
// weight lists with 12-bit weights per axis and painted into a drawing
// context as they come. With a window, pending events are processed every 32
// rows: a navigation key or a left/right button press on that window breaks
// the load off and reaches the window afterwards; other input is dropped,
// every other event is delivered. With neither window nor context nothing
// touches the event loop or widgets, so a fitted decode may run on any
// thread. After a view the decoded image (Work) and the fitted picture
// (Fitted) stay until the next view.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/Paint24.h"
#include "platform/DrawContext.h"
#include "platform/GeomTypes.h"

class CFastViewAbort;

class CFastView {
 public:
  CFastView();
  virtual ~CFastView();
  CFastView(const CFastView&) = delete;
  CFastView& operator=(const CFastView&) = delete;

  // Decodes the file chosen by its extension (BMP 24-bit, JPEG, PNG, TIFF,
  // JPEG 2000) into the rectangle (only its width and height count); dc may
  // be null. 1 when the whole picture was built, 0 for another type, a
  // damaged file, a failed allocation or an abort. A View called while
  // another one processes events on this thread is refused (0).
  int View(plat::HWnd wnd, plat::DrawContext* dc, const plat::Rect& rect, const char* path);
  // The same for an image in memory (any depth, copied at 24 bits).
  int View(plat::HWnd wnd, plat::DrawContext* dc, const plat::Rect& rect, const CDib& dib);
  int IsFullLoaded() const { return m_FullLoaded; }
  // A flag another thread may set to break the running view off (checked
  // where the window's events are); null for none.
  void SetCancel(const std::atomic<bool>* flag) { m_Cancel = flag; }
  // 0 shows images smaller than the rectangle at their own size.
  void ScaleUp(int on) { m_ScaleUp = on ? 1 : 0; }

  const CDib& Work() const { return m_Work; }
  const CDib& Fitted() const { return m_Fitted; }
  // Where the fitted picture lies, relative to the context's origin.
  const plat::Rect& Dest() const { return m_Dest; }
  int Mode() const { return m_Mode; }  // -1 shrinking, 0 direct, 1 enlarging
  // Reduction of the last JPEG decode: 1, 2, 4 or 8.
  int DecodeDenominator() const { return m_Denominator; }
  int Time() const { return m_Time; }  // last file view, milliseconds

 private:
  void SymScale(int w, int h, int W, int H);
  int Prepare(int w, int h, bool topDown = false);
  int PrepareShrinking();
  int PrepareBlowup();
  // Rows first..last-1 of the work image have arrived (source order).
  void RowsArrived(int first, int last);
  // The two halves of it for shrinking: the horizontal pass of the rows into
  // band (rows x stride sums; needs only the work rows, so it may run on
  // another thread), then the row weights, in order, from band.
  void ShrinkBand(int first, int last, uint32_t* band) const;
  void ApplyRows(int first, int last, const uint32_t* band);
  // All rows are in: finishes the picture; 1 unless aborted.
  int Finish();
  void ShowShrinkLine(int entry);
  void ShrinkColumns(const unsigned char* src, uint32_t* sums) const;
  void FinishShrinkRow();
  void ShowBlowLine(int y);
  void StoreRow(int y, const uint32_t* sums);
  void PaintRows(int y, int n);
  void CheckAbort();
  // Copies the whole decoded image through the fitting (BMP, JPEG 2000, memory).
  int ShowWhole();
  // An image of any depth (converted in place) through the fitting.
  int ShowImage(CDib& image);
  unsigned char* WorkRow(int y) const { return m_WorkPaint.bits + m_WorkPaint.rowOffset[y]; }
  unsigned char* FittedRow(int y) const { return m_FitPaint.bits + m_FitPaint.rowOffset[y]; }

  int LoadBMP(const char* path);
  int LoadJpeg(const char* path);
  int LoadPNG(const char* path);
  int LoadTIF(const char* path);
  int LoadJpeg2K(const char* path);
  int Begin(plat::HWnd wnd, plat::DrawContext* dc, const plat::Rect& rect);
  void End();

  plat::HWnd m_hWnd = nullptr;
  plat::DrawContext* m_pDC = nullptr;
  plat::Rect m_Rect{};
  plat::Rect m_Dest{};
  // Shrinking: (source, target, weight) per entry, columns first in the
  // order of the walk. Enlarging: per target index the neighbour's weight,
  // the nearest's weight, the nearest index, the neighbour's side.
  std::vector<int32_t> m_List1, m_List2, m_List3;
  std::vector<uint8_t> m_Side;
  std::vector<uint32_t> m_Sums;     // (target width + 1) x blue, green, red
  struct ColumnEntry {
    uint32_t src, dst, weight;  // byte offsets into a source row and the sums
  };
  std::vector<ColumnEntry> m_Columns;
  size_t m_RowStride = 0;            // (target width + 1) * 3
  std::vector<uint32_t> m_BandSums;  // the arrived rows shrunk horizontally
  const uint32_t* m_RowSums = nullptr;
  int m_SrcW = 0, m_SrcH = 0, m_DstW = 0, m_DstH = 0;
  int m_Entries = 0;   // entries of the lists that are real (no closing one)
  int m_ColEntries = 0;
  int m_Cursor = 0;
  int m_CurRow = 0;
  int m_RowsIn = 0;    // source rows arrived
  double m_Scale = 1.0;
  int m_Mode = 0;
  int m_FullLoaded = 0;
  int m_ScaleUp = 1;
  bool m_Aborted = false;
  int m_Denominator = 1;
  CDib m_Work, m_Fitted;
  CPaint24 m_WorkPaint, m_FitPaint;
  int m_Time = 0;
  std::unique_ptr<CFastViewAbort> m_Watch;
  const std::atomic<bool>* m_Cancel = nullptr;
};
