#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/print/ui/IndexPrint.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/WindowBroadcast.h"
#include "editor/shell/ui/ProgressDialog.h"
#include "imagelib/core/Dib.h"
#include "tests/editor/print/ui/PdfPages.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

std::string Picture(const std::string& name, uint8_t grey) {
  const std::string path = testenv::TempPath(name);
  CDib dib;
  dib.Create(60, 40, 24, nullptr);
  std::fill(dib.Adr(), dib.Adr() + dib.BPL() * 40, grey);
  EXPECT_EQ(dib.SaveFile(path.c_str()), 1);
  return path;
}

struct Env {
  Env() : folders(testenv::TempFolder("iprog"), testenv::TempFolder("idata")) {
    services.prompter = &prompter;
    services.settings = &store;
    CQtPrinterDevice::SetDefaultChooser([this](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(pdf));
      p.setResolution(300);
      p.setPageSize(QPageSize(QPageSize::A4));
      p.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
      return true;
    });
  }
  ~Env() {
    delete CIndexPrint::Instance();
    CQtPrinterDevice::SetDefaultChooser({});
    pdftest::RemovePdfs(pdf);
  }
  std::string pdf = testenv::TempPath("index.pdf");
  testenv::ScriptedPrompter prompter;
  testenv::RecordingStore store;
  CServices services;
  CAppFolders folders;
  CProgramSettings program;
  WindowBroadcast broadcast;
};

}  // namespace

TEST(IndexPrint, PagesHeadlinesAndNamesToPdf) {
  KALVERO_REQUIRE_TOOL("pdfinfo", "pdftotext");
  Env env;
  env.program.SinglePrint = 0;
  CIndexPrint* f = CIndexPrint::Open(env.services, env.folders, env.program, &env.broadcast, nullptr);
  ASSERT_TRUE(f);
  EXPECT_EQ(CIndexPrint::Instance(), f);
  EXPECT_FALSE(f->Action(CIndexPrintModel::ID_PRINT)->isEnabled()) << "no images";
  f->AddImages({Picture("harbour.bmp", 40), Picture("meadow.bmp", 120), testenv::TempPath("clip.MPG"),
                Picture("summit.bmp", 200)});
  ASSERT_EQ(f->Model().images.size(), 3u) << "a video is never added";
  EXPECT_TRUE(f->Action(CIndexPrintModel::ID_PRINT)->isEnabled());
  // One column: one picture a page.
  f->Model().columns = 1;
  f->Relayout();
  EXPECT_EQ(f->CurrentLayout().pages, 3);
  EXPECT_EQ(f->windowTitle().toStdString(), "Print index   1 Columns, 1 Rows, 3 Pages, 3 Images");
  f->Model().headlines = {"Spring walk", "Second sheet"};
  ASSERT_EQ(f->Print(), CIndexPrint::kDone);
  EXPECT_EQ(pdftest::Pages(env.pdf), 3);
  const std::string text = pdftest::PdfText(env.pdf);
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(text.substr(start, ff - start));
  ASSERT_GE(pages.size(), 3u);
  EXPECT_NE(pages[0].find("Spring walk"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("harbour.bmp"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("Second sheet"), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("meadow.bmp"), std::string::npos) << pages[1];
  EXPECT_NE(pages[2].find("summit.bmp"), std::string::npos) << pages[2];
  EXPECT_EQ(pages[2].find("Spring"), std::string::npos) << "no headline for page 3";
  EXPECT_NE(pages[2].find("3"), std::string::npos) << "page number";

  // New thumbnails: fetched again.
  f->Model().images[0].thumbnail.reset();
  env.broadcast.PostToAll(WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs));
  QCoreApplication::processEvents();
  EXPECT_TRUE(f->Model().images[0].thumbnail);

  // Cancel after the first picture: one message, no output.
  fs::remove(env.pdf);
  env.prompter.asked.clear();
  f->afterPicture = [&] { f->findChild<ProgressDialog*>()->CancelButton()->click(); };
  EXPECT_EQ(f->Print(), CIndexPrint::kCancelled);
  ASSERT_EQ(env.prompter.asked.size(), 1u);
  EXPECT_EQ(env.prompter.asked[0].text, KalveroStrings().Get(63102));
  EXPECT_FALSE(fs::exists(env.pdf));

  // Closing keeps the options.
  f->Model().columns = 4;
  f->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(CIndexPrint::Instance(), nullptr);
  EXPECT_EQ(env.store.GetInt("Options", "IndexXNum", 0), 4);
}
