#include "editor/automation/ScriptMembers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <chrono>
#include <filesystem>
#include <thread>

#include "editor/automation/Script.h"
#include "editor/automation/ScriptExif.h"
#include "editor/automation/ScriptOpsMembers.h"
#include "editor/automation/ScriptRun.h"
#include "editor/automation/ScriptSaveFailure.h"
#include "editor/browse/KeepFileDate.h"
#include "editor/browse/RotateFile.h"
#include "editor/browse/ThumbCache.h"
#include "editor/shell/ClipboardText.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/StatusProgress.h"
#include "editor/shell/WriteFailure.h"
#include "imagelib/ops/Dib24Work.h"
#include "platform/File.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"

namespace {

using K = ScriptKind;
using V = ScriptValue;
using A = ScriptArgs;

constexpr unsigned kNotFound = 530;
constexpr unsigned kOutOfRange = 531;
constexpr unsigned kFailed = 532;
constexpr unsigned kNoImage = 533;

// ---- host fields and the host's own members

V ImageCount(CScript& h, const A& a) {
  if (!a.values.empty()) h.m_ImageCount = a.l(0);
  return V::Long(h.m_ImageCount);
}

template <int N>
V PrinterCap(CScript& h, const A& a) {
  int32_t& field = h.m_PrinterCaps[N - 2];
  if (!a.values.empty()) field = a.l(0);
  return V::Long(field);
}

V ErrorBreak(CScript& h, const A& a) {
  h.m_BreakText = a.s(0);
  h.ReportText(a.s(0));
  return {};
}

V GetMajor(CScript&, const A&) { return V::Long(KALVERO_VERSION_MAJOR); }
V GetMinor(CScript&, const A&) { return V::Long(KALVERO_VERSION_MINOR); }
V GetBuild(CScript&, const A&) { return V::Long(KALVERO_VERSION_BUILD); }

// The button group and icon of a message-box style; the other bits
// (default button, modality, alignment) have no meaning here.
unsigned MessageBoxType(uint32_t style) {
  unsigned buttons = style & 0xF;
  if (buttons > plat::MB_RETRYCANCEL) buttons = plat::MB_OK;
  const unsigned icon = style & 0xF0;
  return buttons | (icon <= plat::MB_ICONINFORMATION ? icon : 0);
}

// A third text (VBScript's MsgBox title) replaces the program's title.
V MessageBoxMember(CScript& h, const A& a) {
  const std::string& title = a.s(2).empty() ? h.env.programTitle : a.s(2);
  return V::Long(plat::MessageBox(h.env.services.prompter, a.s(0), title, MessageBoxType(a.u(1))));
}

V GetImageName(CScript& h, const A& a) {
  const int i = a.l(0);
  if (i < 0 || static_cast<size_t>(i) >= h.m_FileList.size()) {
    h.ReportError(kOutOfRange, "KX_GetImageName");
    return V::Text({});
  }
  return V::Text(h.m_FileList[static_cast<size_t>(i)]);
}

V GetImageWidth(CScript& h, const A&) { return V::Long(h.m_ScriptImage.Width()); }
V GetImageHeight(CScript& h, const A&) { return V::Long(h.m_ScriptImage.Lines()); }

V FileSize(CScript& h, const A& a, bool width) {
  int w = 0;
  int ht = 0;
  if (!CDib::GetSize(h.Resolve(a.s(0)).c_str(), w, ht)) return V::Long(0);
  return V::Long(width ? w : (ht < 0 ? -ht : ht));
}
V GetImageFileWidth(CScript& h, const A& a) { return FileSize(h, a, true); }
V GetImageFileHeight(CScript& h, const A& a) { return FileSize(h, a, false); }

V SetProgress(CScript& h, const A& a) {
  if (h.m_Progress) {
    h.m_Progress->SetTotal(static_cast<uint64_t>(a.l(1) < 0 ? 0 : a.l(1)));
    h.m_Progress->SetPos(a.l(0));
  }
  return {};
}

V SetProgressText(CScript& h, const A& a) {
  SetProgress(h, a);
  if (h.m_Progress) h.m_Progress->SetText(a.s(2).c_str());
  return {};
}

// Sleeps on the script thread; Stop cuts it short.
V Sleep(CScript& h, const A& a) {
  using namespace std::chrono;
  const auto end = steady_clock::now() + milliseconds(a.u(0));
  while (!h.RunControl().Stopped()) {
    const auto now = steady_clock::now();
    if (now >= end) break;
    std::this_thread::sleep_for(std::min<steady_clock::duration>(end - now, milliseconds(10)));
  }
  return {};
}

V CheckKey(CScript& h, const A&) { return V::Long(h.env.ui ? h.env.ui->TakeKey() : 0); }

// ---- image files and the script image

// A file the member could not write: the file and why, as Save as says
// it, when the write is what failed; the member's own text (532) when
// nothing of the file is known to have failed.
void ReportWriteFailure(CScript& h, const char* member, const std::string& path) {
  const int error = plat::LastReplaceError();
  if (error != 0 || SaveFailureCause(path, 0) != SystemErrorReason(0))
    h.ReportText(std::string(member) + ": " + SaveFailureReason(path, error));
  else
    h.ReportError(kFailed, member);
}

V RotateFile(CScript& h, const A& a) {
  const std::string path = h.Resolve(a.s(0));
  if (!PathExists(path)) {
    h.ReportError(kOutOfRange, "KX_RotateFile");
    return V::Bool(false);
  }
  plat::ClearReplaceError();
  const int ok = CDib::Identify(path.c_str()) == FT_JPEG
                     ? RotateJpegLossless(path.c_str(), a.l(1), nullptr, h.env.settings, h.env.thumbs)
                     : RotateImageFile(path.c_str(), a.l(1), nullptr, h.env.settings, h.env.thumbs);
  if (!ok) ReportWriteFailure(h, "KX_RotateFile", path);
  return V::Bool(ok != 0);
}

V LoadImage(CScript& h, const A& a) {
  const std::string path = h.Resolve(a.s(0));
  if (!PathExists(path)) {
    h.ReportError(kOutOfRange, "KX_LoadImage");
    return V::Bool(false);
  }
  h.m_ScriptExif.Cleanup();
  if (!h.m_ScriptImage.LoadFile(path.c_str())) {
    h.ReportError(kNotFound, "KX_LoadImage");
    return V::Bool(false);
  }
  if (!h.m_ScriptImage.m_App1.empty()) h.m_ScriptExif.Read(h.m_ScriptImage.m_App1);
  if (h.m_ScriptImage.Bits() != 24 && !h.m_ScriptImage.Convert(24)) {
    h.ReportError(kFailed, "KX_LoadImage");
    return V::Bool(false);
  }
  h.m_DpiX = h.m_ScriptImage.m_DpiX;
  h.m_DpiY = h.m_ScriptImage.m_DpiY;
  return V::Bool(true);
}

V LoadThumb(CScript& h, const A& a) {
  const std::string path = h.Resolve(a.s(0));
  if (!PathExists(path)) {
    h.ReportError(kOutOfRange, "KX_LoadThumb");
    return V::Bool(false);
  }
  h.m_ScriptExif.Cleanup();
  int w = 0;
  int ht = 0;
  std::unique_ptr<CDib> thumb = h.env.thumbs ? h.env.thumbs->GetThumb(path.c_str(), w, ht) : nullptr;
  if (!thumb) {
    h.ReportError(kNotFound, "KX_LoadThumb");
    return V::Bool(false);
  }
  h.m_ScriptExif.Read(path.c_str());
  if (h.env.settings.SharpThumb) {
    CDib24Work work;
    std::unique_ptr<CDib> sharp = work.UnsharpMask(*thumb, 128, nullptr);
    if (!sharp) {
      h.ReportError(kFailed, "KX_LoadThumb");
      return V::Bool(false);
    }
    thumb = std::move(sharp);
  }
  if (!h.m_ScriptImage.Replace(thumb.release())) {
    h.ReportError(kFailed, "KX_LoadThumb");
    return V::Bool(false);
  }
  return V::Bool(true);
}

// The script image's APP1 array as the save writes it.
void PrepareSave(CScript& h) {
  if (h.m_ScriptExif.HasExif()) {
    h.m_ScriptExif.Write(h.m_ScriptImage.m_App1);
    h.m_ScriptExif.UpdateImageInfo(&h.m_ScriptImage, nullptr, h.env.settings.ThumbQual);
  }
  h.m_ScriptImage.m_JpegSubsample = h.env.settings.JPEGColorSubSample;
}

V SaveImage(CScript& h, const A& a) {
  if (!h.m_ScriptImage.Adr()) {
    h.ReportError(kNoImage, "KX_SaveImage");
    return V::Bool(false);
  }
  const std::string path = h.Resolve(a.s(0));
  if (path.empty()) {
    h.ReportError(kOutOfRange, "KX_SaveImage");
    return V::Bool(false);
  }
  CKeepFileDate keep(path.c_str(), h.env.settings.KeepFileDate, h.env.thumbs);
  const int quality = a.l(1) > 0 ? a.l(1) : h.env.settings.JPEGQual;
  h.m_ScriptImage.m_DpiX = h.m_DpiX;
  h.m_ScriptImage.m_DpiY = h.m_DpiY;
  PrepareSave(h);
  plat::ClearReplaceError();
  if (!h.m_ScriptImage.SaveFile(path.c_str(), 0, quality)) {
    ReportWriteFailure(h, "KX_SaveImage", path);
    return V::Bool(false);
  }
  keep.Restore(path.c_str());
  return V::Bool(true);
}

// The JPEG quality whose file comes closest to the size, by bisection over
// at most six saves into a private temporary file; 0 when none was made.
V GetJPGCompression(CScript& h, const A& a) {
  const int64_t size = a.l(0);
  if (!h.m_ScriptImage.Adr()) return V::Long(0);
  QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/kalvero-size-XXXXXX.jpg"));
  if (!temp.open()) return V::Long(0);
  const std::string tempPath = temp.fileName().toStdString();
  temp.close();
  double q = 50.0;
  double s = 25.0;
  int64_t bestDiff = size;
  int bestQuality = 0;
  int64_t bestSize = 0;
  PrepareSave(h);
  for (;;) {
    const int quality = static_cast<int>(q + 0.5);
    if (!h.m_ScriptImage.SaveFile(tempPath.c_str(), 0, quality)) break;
    const int64_t fileSize = QFileInfo(QString::fromStdString(tempPath)).size();
    const int64_t diff = fileSize > size ? fileSize - size : size - fileSize;
    if (diff < bestDiff) {
      bestDiff = diff;
      bestQuality = quality;
      bestSize = fileSize;
    }
    if (size - fileSize >= 0 && size - fileSize < size / 100) break;
    q = fileSize > size ? q - s : q + s;
    s /= 2;
    if (s < 0.5) break;
  }
  return V::Long(bestSize > size ? bestQuality - 1 : bestQuality);
}

V PushImage(CScript& h, const A&) {
  auto copy = std::make_unique<CDib>();
  if (!h.m_ScriptImage.Adr() || !copy->Copy(h.m_ScriptImage)) {
    h.ReportError(kFailed, "KX_PushImage");
    return V::Bool(false);
  }
  h.m_ImageStack.push_back(std::move(copy));
  return V::Bool(true);
}

V PopImage(CScript& h, const A&) {
  if (h.m_ImageStack.empty()) {
    h.ReportError(kOutOfRange, "KX_PopImage");
    return V::Bool(false);
  }
  std::unique_ptr<CDib> top = std::move(h.m_ImageStack.back());
  h.m_ImageStack.pop_back();
  if (!h.m_ScriptImage.Replace(top.release())) {
    h.ReportError(kFailed, "KX_PopImage");
    return V::Bool(false);
  }
  return V::Bool(true);
}

V ShowImage(CScript& h, const A&) {
  if (!h.m_ScriptImage.Adr()) {
    h.ReportError(kNoImage, "KX_ShowImage");
    return V::Bool(false);
  }
  if (h.env.ui) h.env.ui->ShowPicture(h.m_ScriptImage, h.m_Owner);
  return V::Bool(true);
}

// ---- EXIF: the work is ScriptExif's; paths resolved here

V ExifPathMember(CScript& h, const A& a, const char* name,
                 bool (*fn)(CExif&, const std::string&, unsigned&)) {
  unsigned failure = 0;
  const std::string path = h.Resolve(a.s(0));
  plat::ClearReplaceError();
  const bool ok = fn(h.m_ScriptExif, path, failure);
  if (failure == kFailed && fn == &ScriptExif::ExportExif) ReportWriteFailure(h, name, path);
  else if (failure) h.ReportError(failure, name);
  return V::Bool(ok && !failure);
}
V LoadExif(CScript& h, const A& a) { return ExifPathMember(h, a, "KX_LoadExif", &ScriptExif::LoadExif); }
V ImportExif(CScript& h, const A& a) { return ExifPathMember(h, a, "KX_ImportExif", &ScriptExif::ImportExif); }
V ExportExif(CScript& h, const A& a) { return ExifPathMember(h, a, "KX_ExportExif", &ScriptExif::ExportExif); }
V KillExif(CScript& h, const A&) { return V::Bool(ScriptExif::KillExif(h.m_ScriptExif, h.m_ScriptImage)); }
V HasExif(CScript& h, const A&) { return V::Bool(ScriptExif::HasExif(h.m_ScriptExif)); }
V GetExifTag(CScript& h, const A& a) { return V::Text(ScriptExif::GetExifTag(h.m_ScriptExif, a.s(0))); }
V GetExifTagAdvanced(CScript& h, const A& a) {
  unsigned failure = 0;
  std::string text = ScriptExif::GetExifTagAdvanced(h.m_ScriptExif, a.s(0), h.env.settings.CameraVFac, failure);
  if (failure) h.ReportError(failure, "KX_GetExifTagAdvanced");
  return V::Text(failure ? std::string() : std::move(text));
}
V SetExifTag(CScript& h, const A& a) { return V::Bool(ScriptExif::SetExifTag(h.m_ScriptExif, a.s(0), a.s(1))); }
V SaveExif(CScript& h, const A& a) { return V::Bool(ScriptExif::SaveExif(h.m_ScriptExif, h.Resolve(a.s(0)))); }

V GetDPI(CScript& h, const A&) { return V::Long(h.m_DpiX); }
V SetDPI(CScript& h, const A& a) {
  h.m_DpiX = h.m_DpiY = a.l(0);
  return {};
}

// ---- choosers, paths and the clipboard

V EnterColor(CScript& h, const A&) {
  uint32_t colour = 0;
  if (!h.env.ui || !h.env.ui->ChooseColor(colour)) return V::Long(0);
  return V::Long(colour);
}

V GetClickColor(CScript& h, const A&) { return V::Long(h.m_ClickColor); }

V EnterPath(CScript& h, const A& a) {
  const std::string start = a.b(0) ? std::string(1, '/') : h.m_CurrentPath;
  h.m_CurrentPath = BrowseForFolder(h.env.services.files, a.s(1), start);
  return V::Text(h.m_CurrentPath);
}

V SetCurrentPath(CScript& h, const A& a) {
  h.m_CurrentPath = a.s(0);
  return {};
}

V GetKXPath(CScript& h, const A&) { return V::Text(h.env.programFolder); }

V GetImagePath(CScript& h, const A&) {
  return V::Text(h.env.currentFolder ? h.env.currentFolder() : std::string());
}

V GetScriptPath(CScript& h, const A&) { return V::Text(h.m_ScriptFolder); }

V EnterFileName(CScript& h, const A& a) {
  std::string initial = h.m_CurrentPath.empty()
                            ? a.s(1)
                            : (std::filesystem::path(h.m_CurrentPath) / a.s(1)).string();
  if (initial.size() > 259) initial.resize(259);
  plat::FileRequest request;
  request.save = !a.b(0);
  request.fileName = initial;
  request.folder = std::filesystem::path(initial).parent_path().string();
  std::vector<std::string> paths;
  h.m_ChosenFile.clear();
  if (h.env.services.files && h.env.services.files->ChooseFiles(request, &paths) && !paths.empty())
    h.m_ChosenFile = paths.front();
  return V::Text(h.m_ChosenFile);
}

V TextToClipboard(CScript& h, const A& a) {
  CopyTextToClipboard(h.env.services.clipboard, a.s(0));
  return {};
}

V TextFromClipboard(CScript& h, const A&) {
  size_t size = 0;
  std::string text;
  if (!GetClipboardTextSize(h.env.services.clipboard, size)) return V::Text({});
  ReadClipboardText(h.env.services.clipboard, text, size);
  return V::Text(text);
}

V CallScript(CScript& h, const A& a) { return V::Bool(h.CallScript(a.s(0))); }
V SetParam(CScript& h, const A& a) {
  h.m_Param = a.s(0);
  return {};
}
V GetParam(CScript& h, const A&) { return V::Text(h.m_Param); }
V Reload(CScript& h, const A&) {
  h.m_Reload = true;
  return {};
}

// ---- argument lists

constexpr ScriptKind kNone[] = {K::None};
constexpr std::span<const ScriptKind> kNoArgs(kNone, 0);
constexpr ScriptKind kT[] = {K::Text};
constexpr ScriptKind kTT[] = {K::Text, K::Text};
constexpr ScriptKind kTU[] = {K::Text, K::ULong};
constexpr ScriptKind kTL[] = {K::Text, K::Long};
constexpr ScriptKind kL[] = {K::Long};
constexpr ScriptKind kU[] = {K::ULong};
constexpr ScriptKind kD[] = {K::Double};
constexpr ScriptKind kLL[] = {K::Long, K::Long};
constexpr ScriptKind kLLT[] = {K::Long, K::Long, K::Text};
constexpr ScriptKind kLLL[] = {K::Long, K::Long, K::Long};
constexpr ScriptKind kLLLL[] = {K::Long, K::Long, K::Long, K::Long};
constexpr ScriptKind kArea[] = {K::Long, K::Long, K::Long, K::Long, K::Bool, K::Long, K::Long};
constexpr ScriptKind kFrame[] = {K::Long, K::Long, K::Long, K::Long, K::Long, K::Long};
constexpr ScriptKind kFill[] = {K::Long, K::Long, K::Long, K::Long, K::Long};
constexpr ScriptKind kCanvas[] = {K::Long, K::Long, K::Long, K::Long, K::Long, K::Long, K::Long};
constexpr ScriptKind kScale[] = {K::Long, K::Long, K::Bool};
constexpr ScriptKind kILScale[] = {K::Long, K::Long, K::Long, K::Bool};
constexpr ScriptKind kRotate[] = {K::Double, K::Bool};
constexpr ScriptKind kDDD[] = {K::Double, K::Double, K::Double};
constexpr ScriptKind kDD[] = {K::Double, K::Double};
constexpr ScriptKind kText6[] = {K::Text, K::Long, K::Long, K::Bool, K::Bool, K::Text};
constexpr ScriptKind kText10[] = {K::Text, K::Long, K::Long, K::Long, K::Long,
                                  K::Long, K::Bool, K::Bool, K::Text, K::Long};
constexpr ScriptKind kBT[] = {K::Bool, K::Text};
constexpr ScriptKind kTLL[] = {K::Text, K::Long, K::Long};
constexpr ScriptKind kControl7[] = {K::Text, K::Text, K::Text, K::Long, K::Long, K::Long, K::Long};
constexpr ScriptKind kTTT[] = {K::Text, K::Text, K::Text};
constexpr ScriptKind kTTL[] = {K::Text, K::Text, K::Long};
constexpr ScriptKind kTTB[] = {K::Text, K::Text, K::Bool};

constexpr ScriptThread S = ScriptThread::Script;
constexpr ScriptThread U = ScriptThread::Ui;

#define PROP(n, name, handler) {n, name, kNoArgs, K::Long, true, S, handler}
#define ROW(n, name, args, result, thread, handler) {n, name, args, result, false, thread, handler}
#define TOOL(n, name, args, result, thread, handler, tool) {n, name, args, result, false, thread, handler, tool}

// Members whose behaviour is still to come have a null handler.
const ScriptMember kMembers[] = {
    PROP(1, "KX_GetImageCount", &ImageCount),
    PROP(2, "KX_GetPrintablePixelX", &PrinterCap<2>),
    PROP(3, "KX_GetPrintablePixelY", &PrinterCap<3>),
    PROP(4, "KX_GetPrintablemmX", &PrinterCap<4>),
    PROP(5, "KX_GetPrintablemmY", &PrinterCap<5>),
    PROP(6, "KX_GetPrinterPixelperInchX", &PrinterCap<6>),
    PROP(7, "KX_GetPrinterPixelperInchY", &PrinterCap<7>),
    PROP(8, "KX_GetPrinterPageX", &PrinterCap<8>),
    PROP(9, "KX_GetPrinterPageY", &PrinterCap<9>),
    PROP(10, "KX_GetPrintableOffsetX", &PrinterCap<10>),
    PROP(11, "KX_GetPrintableOffsetY", &PrinterCap<11>),
    ROW(12, "KX_ErrorBreak", kT, K::None, S, &ErrorBreak),
    ROW(13, "KX_GetMajor", kNoArgs, K::Long, S, &GetMajor),
    ROW(14, "KX_GetMinor", kNoArgs, K::Long, S, &GetMinor),
    ROW(15, "KX_GetBuild", kNoArgs, K::Long, S, &GetBuild),
    ROW(16, "KX_MessageBox", kTU, K::Long, U, &MessageBoxMember),
    ROW(17, "KX_GetImageName", kL, K::Text, S, &GetImageName),
    ROW(18, "KX_GetImageWidth", kNoArgs, K::Long, S, &GetImageWidth),
    ROW(19, "KX_GetImageHeight", kNoArgs, K::Long, S, &GetImageHeight),
    ROW(20, "KX_GetImageFileWidth", kT, K::Long, S, &GetImageFileWidth),
    ROW(21, "KX_GetImageFileHeight", kT, K::Long, S, &GetImageFileHeight),
    ROW(22, "KX_SetProgress", kLL, K::None, U, &SetProgress),
    ROW(23, "KX_SetProgressText", kLLT, K::None, U, &SetProgressText),
    ROW(24, "KX_Sleep", kU, K::None, S, &Sleep),
    ROW(25, "KX_CheckKey", kNoArgs, K::Long, S, &CheckKey),
    ROW(26, "KX_RotateFile", kTL, K::Bool, S, &RotateFile),
    ROW(27, "KX_LoadImage", kT, K::Bool, S, &LoadImage),
    ROW(28, "KX_LoadThumb", kT, K::Bool, S, &LoadThumb),
    ROW(29, "KX_SaveImage", kTL, K::Bool, S, &SaveImage),
    ROW(30, "KX_GetJPGCompression", kL, K::Long, S, &GetJPGCompression),
    ROW(31, "KX_PushImage", kNoArgs, K::Bool, S, &PushImage),
    ROW(32, "KX_PopImage", kNoArgs, K::Bool, S, &PopImage),
    ROW(33, "KX_ShowImage", kNoArgs, K::Bool, U, &ShowImage),
    ROW(34, "KX_LoadExif", kT, K::Bool, S, &LoadExif),
    ROW(35, "KX_ImportExif", kT, K::Bool, S, &ImportExif),
    ROW(36, "KX_ExportExif", kT, K::Bool, S, &ExportExif),
    ROW(37, "KX_KillExif", kNoArgs, K::Bool, S, &KillExif),
    ROW(38, "KX_HasExif", kNoArgs, K::Bool, S, &HasExif),
    ROW(39, "KX_GetExifTag", kT, K::Text, S, &GetExifTag),
    ROW(40, "KX_GetExifTagAdvanced", kT, K::Text, S, &GetExifTagAdvanced),
    ROW(41, "KX_SetExifTag", kTT, K::Bool, S, &SetExifTag),
    ROW(42, "KX_SaveExif", kT, K::Bool, S, &SaveExif),
    ROW(43, "KX_GetDPI", kNoArgs, K::Long, S, &GetDPI),
    ROW(44, "KX_SetDPI", kL, K::None, S, &SetDPI),
    ROW(45, "KX_SetArea", kArea, K::None, S, &scriptops::SetArea),
    ROW(46, "KX_AreaFrameRect", kFrame, K::Bool, S, &scriptops::AreaFrameRect),
    ROW(47, "KX_AreaFillRect", kFill, K::Bool, S, &scriptops::AreaFillRect),
    TOOL(48, "KX_ExtendCanvas", kCanvas, K::Bool, S, &scriptops::ExtendCanvas, "Canvas"),
    TOOL(49, "KX_Scale", kScale, K::Bool, S, &scriptops::Scale, "ScriptScale"),
    TOOL(50, "KX_HQScale", kScale, K::Bool, S, &scriptops::HQScale, "ScriptHQScale"),
    TOOL(51, "KX_ILScale", kILScale, K::Bool, S, &scriptops::ILScale, "Resize"),
    TOOL(52, "KX_Gamma", kD, K::Bool, S, &scriptops::Gamma, "Gamma"),
    TOOL(53, "KX_Sharp", kL, K::Bool, S, &scriptops::Sharp, "Sharpen"),
    TOOL(54, "KX_Blur", kL, K::Bool, S, &scriptops::Blur, "ScriptBlur"),
    TOOL(55, "KX_Saturation", kD, K::Bool, S, &scriptops::Saturation, "Saturation"),
    TOOL(56, "KX_Crop", kLLLL, K::Bool, S, &scriptops::Crop, "ScriptCrop"),
    TOOL(57, "KX_Rotate", kRotate, K::Bool, S, &scriptops::Rotate, "ScriptRotate"),
    TOOL(58, "KX_Zt519", kL, K::Bool, S, &scriptops::Zt519, "ScriptZt519"),
    TOOL(59, "KX_AdjustRGB", kDDD, K::Bool, S, &scriptops::AdjustRGB, "ColorAdjust"),
    TOOL(60, "KX_SwapRGB", kT, K::Bool, S, &scriptops::SwapRGB, "ScriptSwapRGB"),
    TOOL(61, "KX_WhiteBalance", kLLL, K::Bool, S, &scriptops::WhiteBalance, "WhiteBalance"),
    TOOL(62, "KX_AutoContrast", kNoArgs, K::Bool, S, &scriptops::AutoContrast, "Contrast"),
    TOOL(63, "KX_Vignette", kDD, K::Bool, S, &scriptops::Vignette, "Vignette"),
    ROW(64, "KX_GetPixel", kLL, K::Long, S, &scriptops::GetPixel),
    ROW(65, "KX_SetPixel", kLLL, K::None, S, &scriptops::SetPixel),
    ROW(66, "KX_HLine", kLLLL, K::None, S, &scriptops::HLine),
    ROW(67, "KX_VLine", kLLLL, K::None, S, &scriptops::VLine),
    ROW(68, "KX_GetTextWidth", kText6, K::Long, U, &scriptops::GetTextWidth),
    ROW(69, "KX_GetTextHeight", kText6, K::Long, U, &scriptops::GetTextHeight),
    ROW(70, "KX_TextAlign", kU, K::None, S, &scriptops::TextAlign),
    ROW(71, "KX_DrawText", kText10, K::Bool, U, &scriptops::DrawText),
    ROW(72, "KX_SelectPrinter", kNoArgs, K::Bool, U, &scriptops::SelectPrinter),
    ROW(73, "KX_StartPrintPage", kNoArgs, K::Bool, U, &scriptops::StartPrintPage),
    ROW(74, "KX_PrintImage", kLLLL, K::Bool, U, &scriptops::PrintImage),
    ROW(75, "KX_GetPrintTextWidth", kText6, K::Long, U, &scriptops::GetPrintTextWidth),
    ROW(76, "KX_GetPrintTextHeight", kText6, K::Long, U, &scriptops::GetPrintTextHeight),
    ROW(77, "KX_PrintText", kText10, K::Bool, U, &scriptops::PrintText),
    ROW(78, "KX_EndPrintPage", kNoArgs, K::Bool, U, &scriptops::EndPrintPage),
    ROW(79, "KX_EnterColor", kNoArgs, K::Long, U, &EnterColor),
    ROW(80, "KX_GetClickColor", kNoArgs, K::Long, S, &GetClickColor),
    ROW(81, "KX_EnterPath", kBT, K::Text, U, &EnterPath),
    ROW(82, "KX_SetCurrentPath", kT, K::None, S, &SetCurrentPath),
    ROW(83, "KX_GetKXPath", kNoArgs, K::Text, S, &GetKXPath),
    ROW(84, "KX_GetImagePath", kNoArgs, K::Text, U, &GetImagePath),
    ROW(85, "KX_GetScriptPath", kNoArgs, K::Text, S, &GetScriptPath),
    ROW(86, "KX_EnterFileName", kBT, K::Text, U, &EnterFileName),
    ROW(87, "KX_AddDialog", kTLL, K::Bool, U, &scriptops::AddDialog),
    ROW(88, "KX_AddControl", kControl7, K::Bool, U, &scriptops::AddControl),
    ROW(89, "KX_GetControl", kTT, K::Text, U, &scriptops::GetControl),
    ROW(90, "KX_SetControl", kTTT, K::Bool, U, &scriptops::SetControl),
    ROW(91, "KX_SetControlBuddy", kTTT, K::Bool, U, &scriptops::SetControlBuddy),
    ROW(92, "KX_SetControlStyle", kTTL, K::Bool, U, &scriptops::SetControlStyle),
    ROW(93, "KX_ActivateControl", kTT, K::Bool, U, &scriptops::ActivateControl),
    ROW(94, "KX_EnableControl", kTTB, K::Bool, U, &scriptops::EnableControl),
    ROW(95, "KX_ShowDialog", kT, K::Text, U, &scriptops::ShowDialog),
    ROW(96, "KX_CloseDialog", kT, K::Bool, U, &scriptops::CloseDialog),
    ROW(97, "KX_TextToClipboard", kT, K::None, U, &TextToClipboard),
    ROW(98, "KX_TextFromClipboard", kNoArgs, K::Text, U, &TextFromClipboard),
    ROW(99, "KX_CallScript", kT, K::Bool, S, &CallScript),
    ROW(100, "KX_SetParam", kT, K::None, S, &SetParam),
    ROW(101, "KX_GetParam", kNoArgs, K::Text, S, &GetParam),
    ROW(102, "KX_Reload", kNoArgs, K::None, S, &Reload),
};
#undef PROP
#undef ROW
#undef TOOL

static_assert(std::size(kMembers) == kScriptMemberCount);

}  // namespace

std::span<const ScriptMember> ScriptMembers() { return kMembers; }

const ScriptMember* FindScriptMember(std::string_view name) {
  for (const ScriptMember& m : kMembers)
    if (name == m.name) return &m;
  return nullptr;
}
