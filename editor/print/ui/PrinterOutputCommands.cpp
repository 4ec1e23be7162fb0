/*
 * Ties the frame's print commands, drops from the file list and the formats offered to the crop to
 * the print windows. RegisterPrinterOutputCommands installs the handlers and hooks and has to run
 * before they can be used. A handler gets its paths from the active view or from SelectedImages,
 * opens or reuses a window through OpenEditor or OpenIndex, and hands the paths over. The state
 * shared here is the source behind Selected(), which SetSelectedImagesSource replaces.
 */
#include "editor/print/ui/PrinterOutputCommands.h"

#include <stdlib.h>
#include <unistd.h>

#include <QPrinter>

#include <algorithm>
#include <memory>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/print/ProviderList.h"
#include "editor/print/ui/IndexPrint.h"
#include "editor/print/ui/PrinterOutputView.h"
#include "editor/print/ui/ProviderEdit.h"
#include "editor/print/ui/QtPrinterDevice.h"
#include "editor/print/ui/PrinterOutput.h"
#include "editor/print/ui/SerialPrint.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/tools_retouch/ui/ToolFrame.h"
#include "editor/tools_tone/ui/RefSheetPrint.h"
#include "editor/view/ChildView.h"
#include "editor/view/Crop.h"
#include "editor/view/ui/ViewCommands.h"

namespace {

constexpr int kFilePrint = 32891;

// A static inside the function exists from its first use, so the source can be set from any point
// of start-up. The reference lets the setter assign to it.
SelectedImagesSource& Selected() {
  static SelectedImagesSource source;
  return source;
}

// An installed source wins even when it returns nothing. The frame's own list is asked only when
// no source is set, and a frame without a list gives an empty result.
std::vector<std::string> SelectedImages(CToolFrame& frame) {
  if (Selected()) return Selected()(frame);
  std::vector<std::string> images;
  if (CComputerList* list = frame.ComputerList()) list->GetSelectedImages(images);
  return images;
}

CIndexPrint* OpenIndex(CToolFrame& frame) {
  CComputerList* list = frame.ComputerList();
  CIndexPrint* index = CIndexPrint::Open(frame.Services(), frame.Folders(), frame.Settings(),
                                         list ? &list->Broadcast() : nullptr, frame.ViewWidget());
  // The callback keeps the bare cache pointer, so the cache must live as long as the index print
  // may call it. Without a list or a cache, thumbs stays as Open left it.
  if (CThumbCache* cache = list ? list->Cache() : nullptr; index && cache) {
    index->thumbs = [cache](const std::string& path) {
      int w = 0, h = 0;
      return cache->GetThumb(path.c_str(), w, h);
    };
  }
  return index;
}

// A picture dragged out of the file list. On the layout page the dragged
// file alone (not a video) is added with the centre of the drag picture at
// the drop point; on the index print the selection when the dragged item is
// part of it, else that item.
bool DropOnPrintWindows(QWidget* target, QPoint point, const std::string& dragged,
                        const std::vector<std::string>& selected, QSize picture) {
  // The widget under the pointer may be a child deep inside a print window, so the search climbs
  // the parents and stops at the first print window found.
  for (QWidget* w = target; w; w = w->parentWidget()) {
    if (auto* page = dynamic_cast<CPrinterOutputView*>(w)) {
      if (!page->onDrop) return false;
      // The drag picture's top left corner is what onDrop gets: a 120 x 80 picture dropped at page
      // point (300, 200) gives (240, 160). A video adds nothing but still counts as handled.
      if (!IsVideoFile(dragged))
        page->onDrop({dragged}, page->mapFromGlobal(point) - QPoint(picture.width() / 2, picture.height() / 2));
      return true;
    }
    if (auto* index = dynamic_cast<CIndexPrint*>(w)) {
      const bool inSelection = std::find(selected.begin(), selected.end(), dragged) != selected.end();
      index->AddImages(inSelection ? selected : std::vector<std::string>{dragged});
      return true;
    }
  }
  return false;
}

constexpr int kQuality = 100;

CPrinterOutput* OpenEditor(CToolFrame& frame) {
  if (CPrinterOutput* e = CPrinterOutput::Instance()) return e;
  return CPrinterOutput::Open(frame.Services(), frame.Folders(), frame.Settings(), frame.ViewWidget());
}

// The view's image with its EXIF as a JPEG of quality 100 in a new file of
// the data folder; "" when it can't be written.
std::string SaveTempCopy(CChildView& view, const CToolFrame& frame) {
  std::string name = frame.Folders().DataFile("TempPrt-XXXXXX.jpg");
  // mkstemps replaces the six X in place, so name then holds the real path. The 4 is the length of
  // ".jpg", which has to stay behind the X. The file now exists, and SaveFile writes to it by
  // name.
  const int fd = name.empty() ? -1 : ::mkstemps(name.data(), 4);
  if (fd < 0) return std::string();
  ::close(fd);
  CDib copy;
  // The subsampling and the EXIF block are set on a copy, which leaves the view's own image as it
  // was.
  if (!copy.Copy(view.m_Image)) {
    ::unlink(name.c_str());
    return std::string();
  }
  copy.m_JpegSubsample = view.Settings().JPEGColorSubSample;  // the running value, not the store's
  std::vector<uint8_t> app1;
  // When the EXIF can't be written the picture is still saved, just without it.
  if (view.m_Exif.HasExif() && view.m_Exif.Write(app1)) copy.m_App1 = std::move(app1);
  // A failed save removes the file made above, so no empty or partial JPEG stays in the data
  // folder.
  if (!copy.SaveFile(name.c_str(), 0, kQuality)) {
    ::unlink(name.c_str());
    return std::string();
  }
  return name;
}

// With an editor open the command prints its layout and doesn't look at the view. Otherwise it
// opens the editor and puts the view's image on the page, and a second call prints.
void OnPrint(CToolFrame& frame, int id) {
  if (CPrinterOutput* open = CPrinterOutput::Instance()) {
    open->Print();
    return;
  }
  CPrinterOutput* editor = OpenEditor(frame);
  CChildView* view = frame.ActiveView();
  // The editor is opened before this test, so without an image it stays open with nothing added.
  if (!editor || !view || !view->HasImage()) return;
  std::string path = view->m_Path;
  // The file on disk lacks unsaved edits, so a modified image goes through a temp copy. So does a
  // call with an id other than kFilePrint, even for an unchanged image.
  if (id != kFilePrint || view->m_Modified) {
    path = SaveTempCopy(*view, frame);
    if (path.empty()) return;
    // The temp file's path is handed to the editor before the image is added; nothing here deletes
    // it after a successful save.
    editor->AdoptTempFile(path);
  }
  editor->AddImage(path);
}

// The lens tools' reference sheet on a chosen printer.
void RunRefSheet(CToolFrame& frame, int) {
  CQtPrinterDevice device(frame.Services().settings, frame.Services().prompter);
  PrinterData data;
  // A false result from the printer choice ends the command without a message; the message below
  // is for a page that could not start.
  if (!device.Select(data)) return;
  if (!PrintReferenceSheet(*device.Printer()))
    plat::MessageBox(frame.Services().prompter, "The printer could not start the page.", "", plat::MB_OK);
}
// The provider file's formats behind the crop's interface.
class CProviderFormats : public IProviderFormats {
 public:
  explicit CProviderFormats(const std::string& ini) : list_(ini) {}
  int SelectProvider(int n) override { return list_.SelectProvider(n); }
  std::string GetFormatName(int i) override { return list_.GetFormatName(i); }
  double GetFormatWidth(int i) override { return list_.GetFormatWidth(i); }
  double GetFormatHeight(int i) override { return list_.GetFormatHeight(i); }
  int GetFormatDPI(int i) override { return list_.GetFormatDPI(i); }

 private:
  CProviderList list_;
};

}  // namespace

// With several paths each one gets the same point. True means that an editor was there, not that
// the images could be loaded.
bool AddFilesToPrinterOutput(CToolFrame& frame, const std::vector<std::string>& paths, const plat::Point* at) {
  CPrinterOutput* editor = OpenEditor(frame);
  if (!editor) return false;
  for (const std::string& p : paths) editor->AddImage(p, at);
  return true;
}

// Setting an empty function brings back the frame's own list as the source.
void SetSelectedImagesSource(SelectedImagesSource source) { Selected() = std::move(source); }

bool AddFilesToIndexPrint(CToolFrame& frame, const std::vector<std::string>& paths) {
  CIndexPrint* index = OpenIndex(frame);
  if (!index) return false;
  index->AddImages(paths);
  return true;
}

void RegisterPrinterOutputCommands() {
  // The initialiser of a static runs once, so a second registration doesn't add the drop hook
  // again. The commands below are registered on each call.
  static const bool hooked = [] {
    CComputerList::AddDropHook(&DropOnPrintWindows);
    return true;
  }();
  (void)hooked;
  RegisterFrameCommand<CToolFrame>("print", OnPrint);
  RegisterFrameCommand<CToolFrame>("provideredit", [](CToolFrame& frame, int) {
    CProviderEdit dlg(frame.Services(), frame.Folders(), &frame.Settings(), &frame);
    dlg.exec();
  });
  RegisterFrameCommand<CToolFrame>("printmultiple", [](CToolFrame& frame, int) {
    CSerialPrint dlg(frame.Services(), frame.Folders(), frame.Settings(), SelectedImages(frame), frame.ViewWidget());
    dlg.exec();
  });
  RegisterFrameCommand<CToolFrame>("printindex", [](CToolFrame& frame, int) {
    // An open index print is left alone and doesn't get the present selection;
    // AddFilesToIndexPrint is the way to add to it.
    if (CIndexPrint::Instance()) return;
    // The files selected in the file list fill the new sheet.
    const std::vector<std::string> files = SelectedImages(frame);
    CIndexPrint* index = OpenIndex(frame);
    if (index && !files.empty()) index->AddImages(files);
  });
  RegisterFrameCommand<CToolFrame>("refsheet", &RunRefSheet);
  // Each call makes a new object with its own CProviderList, and the caller owns it.
  SetProviderFormatsSource([](const std::string& iniPath) -> std::unique_ptr<IProviderFormats> {
    return std::make_unique<CProviderFormats>(iniPath);
  });
}
