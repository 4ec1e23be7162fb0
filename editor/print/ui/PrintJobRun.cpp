#include "editor/print/ui/PrintJobRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cstring>
#include <memory>

#include "editor/print/PrintJob.h"
#include "editor/print/ui/DigitStamp.h"
#include "editor/print/ui/PrinterOutputDraw.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/FontHeight.h"
#include "editor/shell/ui/ProgressDialog.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"

namespace {

constexpr int kDocName = 137;

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

QRect ToQRect(const plat::Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Rows [top, bottom) and columns [0, width) of a 24-bit picture as an image of its own.
std::unique_ptr<CDib> BandDib(const CDib& pic, int top, int bottom, int width) {
  rastel::PixelRows src, dst;
  auto band = rastel::NewImage(width, -(bottom - top), 24);
  if (!band || !rastel::GetRows(pic, 24, src) || !rastel::GetRows(*band, 24, dst)) return nullptr;
  for (int y = top; y < bottom; ++y) std::memcpy(dst.Row(y - top), src.Row(y), size_t(width) * 3);
  return band;
}

}  // namespace

CPrintJobRun::CPrintJobRun(const CPrintLayout& layout, QPrinter& printer, Options options, ProgressDialog* progress)
    : m_Layout(layout), m_Printer(printer), m_Options(options), m_Progress(progress) {}

bool CPrintJobRun::Fail(std::string what) {
  if (m_Error.empty()) m_Error = std::move(what);
  return false;
}

bool CPrintJobRun::Aborted() {
  QCoreApplication::processEvents();
  if (m_Progress && m_Progress->Cancelled()) m_Cancelled = true;
  if (m_Printer.printerState() == QPrinter::Error) return !Fail("the printer reported an error");
  return m_Cancelled;
}

bool CPrintJobRun::Count(int64_t* total) {
  *total = 0;
  const auto& els = m_Layout.Elements();
  const std::vector<printjob::Sheet> sheets = printjob::Sheets(m_Layout);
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
  m_Cancelled = false;
  if (m_Layout.Elements().empty()) return kNothing;
  int64_t total = 0;
  if (!Count(&total)) return kFailed;
  const QString docName = QString::fromStdString(KalveroStrings().Get(kDocName));
  if (m_Progress) {
    m_Progress->setWindowTitle(docName);
    m_Progress->SetTotal(uint64_t(total));
    m_Progress->SetPos(0);
    m_Progress->EnableCancel(true);
    m_Progress->show();
  }
  m_Printer.setDocName(docName);
  const std::vector<printjob::Sheet> sheets = printjob::Sheets(m_Layout);
  const bool pdf = m_Printer.outputFormat() == QPrinter::PdfFormat;
  const QString base = m_Printer.outputFileName();
  const bool single = m_Options.singlePrint != 0;
  const int hr = m_Layout.Setup().horzRes, vr = m_Layout.Setup().vertRes;
  QPainter p;
  QString current;
  auto begin = [&](int number) {
    if (pdf && single && sheets.size() > 1)
      m_Printer.setOutputFileName(QString::fromStdString(printjob::SheetFileName(base.toStdString(), number)));
    current = m_Printer.outputFileName();
    return p.begin(&m_Printer);
  };

  bool ok = single || begin(0) || Fail("the document could not be started");
  for (size_t i = 0; ok && i < sheets.size(); ++i) {
    const printjob::Sheet& s = sheets[i];
    m_Sheet = int(i) + 1;
    if (single)
      ok = begin(m_Sheet) || Fail("the document could not be started");
    else if (i > 0)
      ok = m_Printer.newPage() || Fail("the page could not be started");
    if (!ok) break;
    p.setClipRect(QRect(0, 0, hr, vr));
    for (int index : s.elements) {
      const CPrintElement& e = m_Layout.Elements()[size_t(index)];
      if (e.Type & CPrintElement::kImage)
        ok = PrintImage(p, e, s.tile);
      else if (e.Type & CPrintElement::kText)
        ok = PrintText(p, e, s.tile);
      if (!ok) break;
    }
    if (!ok) break;
    if (m_Options.cutterPrint) {
      p.setPen(QPen(Qt::black, 0));
      if (s.x < m_Layout.XPages() - 1) p.drawLine(hr - 1, 0, hr - 1, vr);
      if (s.y < m_Layout.YPages() - 1) p.drawLine(0, vr - 1, hr, vr - 1);
    }
    if (single) ok = p.end() || Fail("the document could not be finished");
  }
  if (ok && !single) ok = p.end() || Fail("the document could not be finished");
  if (!ok) {
    m_Printer.abort();
    if (p.isActive()) p.end();
    if (pdf && !current.isEmpty()) QFile::remove(current);
  }
  m_Printer.setOutputFileName(base);
  if (m_Progress) m_Progress->hide();
  if (ok) return kDone;
  return m_Cancelled ? kCancelled : kFailed;
}

bool CPrintJobRun::PrintImage(QPainter& p, const CPrintElement& e, const plat::Rect& tile) {
  if (m_Progress) {
    m_Progress->TextLine()->setText(QString::fromStdString(FileNamePart(e.Name)));
    QCoreApplication::processEvents();
  }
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
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int imgW = pic->Width(), imgH = pic->Lines();
  if (w <= 0 || h <= 0 || imgW <= 0 || imgH <= 0) return true;
  const int count = printjob::BandCount(w, h);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (int n = 0; n < count; ++n) {
    if (Aborted()) return false;
    const printjob::Band b = printjob::BandAt(w, h, imgW, imgH, count, n);
    const plat::Rect t = b.target;
    if (t.bottom > t.top && b.srcBottom > b.srcTop && b.srcWidth > 0) {
      const QRect target(r.left + t.left - tile.left, r.top + t.top - tile.top, t.right - t.left, t.bottom - t.top);
      if (m_Options.scalePrint) {
        auto band = BandDib(*pic, b.srcTop, b.srcBottom, b.srcWidth);
        auto scaled = band ? work.HQScale(*band, target.width(), target.height(), 0) : nullptr;
        const QImage img = scaled ? DibToImage(*scaled) : QImage();
        if (img.isNull()) return Fail("a band of " + e.Name + " could not be made");
        p.drawImage(target.topLeft(), img);
      } else {
        const QImage img = DibRowsToImage(*pic, b.srcTop, b.srcBottom, b.srcWidth);
        if (img.isNull()) return Fail("a band of " + e.Name + " could not be made");
        p.drawImage(target, img);
      }
    }
    if (m_Progress) m_Progress->AddPos(1);
    if (afterBand) afterBand();
  }
  pic.reset();
  const int N = printjob::StampSize(m_Layout.Setup().horzRes, m_Layout.Setup().horzSize);
  if ((e.Type & CPrintElement::kDate) && N > 0) {
    std::string date;
    GetImageDateText(e.Name.c_str(), date);
    CDigitStamp stamp;
    stamp.Setup(N / 2, N, rotated);
    const plat::Point at = printjob::DatePos(r, N, rotated);
    stamp.DrawString(p, date, at.x - tile.left, at.y - tile.top);
  }
  if ((e.Type & CPrintElement::kCopyright) && N > 0) {
    ImageInfoText info;
    GetImageFileInfo(e.Name.c_str(), info, CProgramSettings());
    if (!info.photographer.empty()) {
      const QString text = QString::fromStdString(info.photographer);
      const QFont font = MakeHeightFont("Arial", -N, false, false, false);
      const int cx = QFontMetrics(font, p.device()).horizontalAdvance(text);
      const plat::Point at = printjob::CopyrightPos(r, N, cx, rotated);
      p.save();
      p.setFont(font);
      p.setPen(ColorOf(0x00FFC0));
      p.translate(at.x - tile.left, at.y - tile.top);
      if (rotated) p.rotate(-90);
      p.drawText(0, QFontMetrics(font, p.device()).ascent(), text);
      p.restore();
    }
  }
  return true;
}

bool CPrintJobRun::PrintText(QPainter& p, const CPrintElement& e, const plat::Rect& tile) {
  std::string text;
  if (!ReadSideText(e.Name, &text)) return Fail("cannot read the text " + e.Name);
  plat::Rect r = m_Layout.ViewToPrinter(e.ShownRect());
  const QRect target = ToQRect(r).translated(-tile.left, -tile.top);
  DrawTextElement(p, e, target, text);
  return true;
}
