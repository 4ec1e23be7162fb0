/*
 * Prints a layout sheet by sheet: Run counts the bands for the progress total, then has a
 * CPrintJobDocs open each sheet, draws the elements listed for it, adds the cutter lines and
 * closes it. A drawing step that returns false ends both loops and leads to Abort. m_Sheet and
 * m_Error keep where and why for the caller. m_Docs is set only while Run holds its docs object,
 * so PrintImage and Aborted must be called from within it.
 */
#include "editor/print/ui/PrintJobRun.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <memory>

#include "editor/print/PrintJob.h"
#include "editor/print/ui/PrintJobDocs.h"
#include "editor/print/ui/PrinterOutputDraw.h"
#include "editor/shell/KalveroStrings.h"
#include "imagelib/ops/Dib24Work.h"

namespace {

constexpr int kDocName = 137;

// right and bottom are exclusive here: left 10 and right 30 give a width of 20, for which
// QRect::right() answers 29.
QRect ToQRect(const plat::Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

CPrintJobRun::CPrintJobRun(const CPrintLayout& layout, QPrinter& printer, Options options, ProgressDialog* progress)
    : m_Layout(layout), m_Printer(printer), m_Options(options), m_Progress(progress) {}

// Keeps the first message, so a later and more general one can't hide the cause. The constant
// false lets callers return it or chain it with ||.
bool CPrintJobRun::Fail(std::string what) {
  if (m_Error.empty()) m_Error = std::move(what);
  return false;
}

// A cancel records no message; Run tells it from a failure by asking docs.
bool CPrintJobRun::Aborted() {
  if (m_Docs->GoOn()) return false;
  if (!m_Docs->Cancelled()) Fail("the printer reported an error");
  return true;
}

bool CPrintJobRun::Count(int64_t* total) {
  *total = 0;
  const auto& els = m_Layout.Elements();
  const std::vector<printjob::Sheet> sheets = printjob::Sheets(m_Layout);
  // A picture counts on each sheet that lists it, because Run prints it again there: 3 bands on 4
  // sheets add 12.
  for (size_t n = 0; n < sheets.size(); ++n)
    for (int i : sheets[n].elements) {
      const CPrintElement& e = els[size_t(i)];
      if (!(e.Type & CPrintElement::kImage)) continue;
      int w = 0, h = 0;
      if (!CDib::GetSize(e.Name.c_str(), w, h)) {
        m_Sheet = int(n) + 1;
        return Fail("cannot read " + e.Name);
      }
      const plat::Rect r = m_Layout.ViewToPrinter(e.ShownRect());
      *total += printjob::BandCount(r.right - r.left, r.bottom - r.top);
    }
  return true;
}

CPrintJobRun::Result CPrintJobRun::Run() {
  m_Error.clear();
  m_Sheet = 0;
  if (m_Layout.Elements().empty()) return kNothing;
  int64_t total = 0;
  if (!Count(&total)) return kFailed;
  const QString docName = QString::fromStdString(KalveroStrings().Get(kDocName));
  const std::vector<printjob::Sheet> sheets = printjob::Sheets(m_Layout);
  const int hr = m_Layout.Setup().horzRes, vr = m_Layout.Setup().vertRes;
  CPrintJobDocs docs(m_Printer, m_Progress, m_Options.singlePrint != 0, int(sheets.size()), docName, total);
  m_Docs = &docs;
  QPainter& p = docs.Painter();
  bool ok = true;
  for (size_t i = 0; ok && i < sheets.size(); ++i) {
    const printjob::Sheet& s = sheets[i];
    m_Sheet = int(i) + 1;
    if (!docs.BeginSheet(m_Sheet, hr, vr)) {
      ok = Fail(docs.FileFailure("the sheet could not be started"));
      break;
    }
    for (int index : s.elements) {
      const CPrintElement& e = m_Layout.Elements()[size_t(index)];
      if (e.Type & CPrintElement::kImage)
        ok = PrintImage(p, e, s.tile);
      else if (e.Type & CPrintElement::kText)
        ok = PrintText(p, e, s.tile);
      if (!ok) break;
    }
    if (!ok) break;
    if (m_Options.cutterPrint) DrawCutterLines(p, s);
    ok = docs.EndSheet() || Fail(docs.FileFailure("the sheet could not be finished"));
  }
  if (ok) ok = docs.Finish() || Fail(docs.FileFailure("the document could not be finished"));
  if (!ok) docs.Abort();
  // docs is a local of this call, so the pointer must not outlive it.
  m_Docs = nullptr;
  if (ok) return kDone;
  return docs.Cancelled() ? kCancelled : kFailed;
}

void CPrintJobRun::DrawCutterLines(QPainter& p, const printjob::Sheet& s) {
  // A line of one printer pixel at the last column lies beyond the last
  // whole pixel of a page shown at a lower resolution; the line is drawn
  // wholly inside the sheet, as wide as a pixel of such a view.
  const CPrinterSetup& setup = m_Layout.Setup();
  const int hr = setup.horzRes, vr = setup.vertRes;
  const double w = printjob::CutterWidth(hr, setup.horzSize);
  p.save();
  p.setPen(QPen(Qt::black, w, Qt::SolidLine, Qt::FlatCap));
  // The pen is centred on its line, hence the half width: hr 4000 and w 4 draw at 3998 and cover
  // 3996 to 4000. With 3 sheets across, x 0 and 1 get a right line and x 2, the outer edge, none.
  if (s.x < m_Layout.XPages() - 1) p.drawLine(QLineF(hr - w / 2, 0, hr - w / 2, vr));
  if (s.y < m_Layout.YPages() - 1) p.drawLine(QLineF(0, vr - w / 2, hr, vr - w / 2));
  p.restore();
}

bool CPrintJobRun::PrintImage(QPainter& p, const CPrintElement& e, const plat::Rect& tile) {
  m_Docs->ShowFile(e.Name);
  auto pic = std::make_unique<CDib>();
  if (!pic->LoadFile(e.Name.c_str()) || (pic->Bits() != 24 && !pic->Convert(24)))
    return Fail("cannot load " + e.Name);
  CDib24Work work;
  const bool rotated = e.IsRotated();
  if (rotated) {
    pic = work.Rotate270(*pic);
    if (!pic) return Fail("cannot turn " + e.Name);
  }
  const plat::Rect r = m_Layout.ViewToPrinter(e.ShownRect());
  // An element that began on an earlier sheet gets a negative origin: left 2500 on a tile starting
  // at 4000 lands at -1500, and the clip set by BeginSheet cuts the rest.
  const QRect target = ToQRect(r).translated(-tile.left, -tile.top);
  // Each call after the first counts the band before it, and the last band is counted after
  // SendPicture returns. With a call ahead of each of 3 bands, two steps come from here and one
  // from below.
  const SendResult sent = SendPicture(p, *pic, target, m_Options.scalePrint != 0, [this, first = true]() mutable {
    if (!first) {
      m_Docs->Step();
      if (afterBand) afterBand();
    }
    first = false;
    return !Aborted();
  });
  if (sent == SendResult::kStopped) return false;
  if (sent == SendResult::kFailed) return Fail("a band of " + e.Name + " could not be made");
  m_Docs->Step();
  if (afterBand) afterBand();
  // The imprints need only the name and the target, so the full-size picture is freed first.
  pic.reset();
  const int N = printjob::StampSize(m_Layout.Setup().horzRes, m_Layout.Setup().horzSize);
  DrawImprints(p, e.Name, target, N, rotated, (e.Type & CPrintElement::kDate) != 0,
               (e.Type & CPrintElement::kCopyright) != 0);
  return true;
}

// Count adds no bands for a text, so no progress step is taken here.
bool CPrintJobRun::PrintText(QPainter& p, const CPrintElement& e, const plat::Rect& tile) {
  std::string text;
  if (!ReadSideText(e.Name, &text)) return Fail("cannot read the text " + e.Name);
  plat::Rect r = m_Layout.ViewToPrinter(e.ShownRect());
  const QRect target = ToQRect(r).translated(-tile.left, -tile.top);
  DrawTextElement(p, e, target, text);
  return true;
}
