// Every image a button, toolbar or menu item asks for exists and shows
// something: the ids are read from the sources, so a new button without its
// picture fails here.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "editor/shell/CommandTable.h"
#include "editor/shell/ui/CommandIcons.h"
#include "editor/app/ui/MainFrame.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file into one string, so the patterns can match calls that run over several
// lines. A file that cannot be opened gives an empty string and therefore no matches.
QString Source(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return QString::fromStdString(text.str());
}

// Opaque pixels of the image.
int Inked(const QImage& image) {
  int n = 0;
  // Any alpha above zero counts, so faint edge pixels are included. An image without an alpha
  // channel counts in full (256 for 16 by 16), a null one gives 0.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) n += qAlpha(argb.pixel(x, y)) > 0;
  return n;
}

// Sorts image ids by their sign: Add(120, f) files 120 under bitmaps, Add(-120, f) files 120 under
// commands, and 0 is dropped. emplace keeps the first entry, so an id used in several places names
// just the first one found.
struct Wanted {
  std::map<int, std::string> bitmaps;   // id -> where asked for
  std::map<int, std::string> commands;  // command images
  void Add(int id, const std::string& where) {
    if (id > 0) bitmaps.emplace(id, where);
    if (id < 0) commands.emplace(-id, where);
  }
};

// The tables of the dialogs that decorate their buttons in a loop: the
// pattern whose captures are the images (negative: a command's image).
const std::map<std::string, std::vector<const char*>> kTables = {
    {"BatchDialog.cpp", {R"(Button\(this, [^;]*, (-?\d+)\);)"}},
    {"BatchNamePage.cpp", {R"(Button\(this, [^;]*, (-?\d+)\);)"}},
    {"BatchExifPage.cpp", {R"(button\([^;]*?, (-?\d+)\), \d)"}},
    {"BatchStepsPage.cpp", {R"(\{CBatchStepsPage::\w+, "[^"]*", (-?\d+)\})"}},
    {"DefStuck.cpp", {R"(\{IDC_\w+, "[^"]*", (\d+)\})"}},
    {"AskAllDlg.cpp", {R"(\{"[^"]*", \w+, \w+, (\d+)\})"}},
    {"GetLabeling.cpp", {R"(\{CGetLabeling::\w+, "[^"]*", CLabelingModel::\w+, (\d+), (\d+)\})"}},
    {"ProgressDialog.cpp", {R"(kCancelBitmap = (\d+))"}},
    {"WindowHelpers.cpp", {}},
    {"MosaicParts.cpp", {R"(ID_FOLDER_(COMMAND) = (\d+))"}},
};

// Counts the DecorateButton calls of each .cpp under editor twice: all of them, and those whose
// last argument is a plain number. Equal counts mean the literal ids are the full list; otherwise
// the file must have an entry in kTables, whose patterns then read the ids from its tables.
Wanted Collect() {
  Wanted w;
  // [^;]*? keeps a match inside one statement. DecorateButton(b, 57); yields 57, while
  // DecorateButtonFromCommand(b, 57); fills the first capture and is added as -57.
  const QRegularExpression literal(R"(DecorateButton(FromCommand)?\([^;]*?, (\d+)\);)");
  const QRegularExpression any(R"(DecorateButton(FromCommand)?\()");
  for (const auto& entry : fs::recursive_directory_iterator(KALVERO_SOURCE_DIR "/editor")) {
    if (entry.path().extension() != ".cpp") continue;
    const QString text = Source(entry.path());
    const std::string name = entry.path().filename().string();
    int calls = 0, literals = 0;
    for (auto it = any.globalMatch(text); it.hasNext(); it.next()) ++calls;
    for (auto it = literal.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const int id = m.captured(2).toInt();
      w.Add(m.captured(1).isEmpty() ? id : -id, name);
      ++literals;
    }
    if (calls == literals) continue;
    // A file listed with no patterns passes here without adding more ids.
    auto table = kTables.find(name);
    if (table == kTables.end()) {
      ADD_FAILURE() << name << " decorates buttons from a table the test does not read";
      continue;
    }
    for (const char* pattern : table->second) {
      const QRegularExpression rows{QString::fromLatin1(pattern)};
      int found = 0;
      for (auto it = rows.globalMatch(text); it.hasNext(); ++found) {
        const QRegularExpressionMatch m = it.next();
        w.Add(m.captured(1).toInt(), name);
        // With two captures the second is a command id. For ID_FOLDER_COMMAND the first capture is
        // a word, which toInt turns into 0 and Add drops, so only the command remains.
        if (m.lastCapturedIndex() == 2) w.Add(-m.captured(2).toInt(), name);  // bitmap, command
      }
      // A pattern without a single match fails, so a table whose layout changes cannot drop out of
      // the test unnoticed.
      EXPECT_GT(found, 0) << name << ": " << pattern;
    }
  }
  // The menu items' own images.
  const QString frame = Source(KALVERO_SOURCE_DIR "/editor/app/ui/MainFrame.cpp");
  // Cuts out the text between the opening of kMenuImages and the next closing brace with a
  // semicolon. In a row such as {12, 34} the second number, 34, is the image.
  const QString menuImages = frame.section(QStringLiteral("kMenuImages = {"), 1).section(QStringLiteral("};"), 0, 0);
  const QRegularExpression pair(R"(\{(\d+), (\d+)\})");
  for (auto it = pair.globalMatch(menuImages); it.hasNext();) w.Add(it.next().captured(2).toInt(), "menu");
  return w;
}

}  // namespace

TEST(ButtonImages, EveryAskedImageExists) {
  const Wanted w = Collect();
  // The floor catches a scan that finds too little, which would let the loop below pass with
  // hardly anything to check.
  ASSERT_GT(w.bitmaps.size(), 60u);
  for (const auto& [id, where] : w.bitmaps) {
    const QImage image(QStringLiteral(":/kalvero/%1").arg(id));
    EXPECT_FALSE(image.isNull()) << "bitmap " << id << " of " << where;
    if (image.isNull()) continue;
    EXPECT_EQ(image.size(), QSize(16, 16)) << id;
    EXPECT_GT(Inked(image), 20) << "bitmap " << id << " is almost empty";
  }
  for (const auto& [id, where] : w.commands) {
    for (const QString& size : {QString(), QStringLiteral("_24")}) {
      const QImage image(QStringLiteral(":/kalvero/cmd/%1%2").arg(id).arg(size));
      EXPECT_FALSE(image.isNull()) << "command image " << id << size.toStdString() << " of " << where;
    }
  }
  // Every command on a toolbar has an image in both sizes.
  for (const ToolbarInfo& bar : CCommandTable::ProgramToolbars())
    for (int id : bar.buttons) {
      if (!id) continue;
      const QIcon icon = CommandIcon(id);
      EXPECT_FALSE(icon.isNull()) << "toolbar command " << id;
      for (int size : {16, 24}) EXPECT_GT(Inked(icon.pixmap(size).toImage()), 10) << id << " at " << size;
    }
}

TEST(ButtonImages, DecoratedButtonsShowTheirPictureInAFrame) {
  testenv::RecordingStore store;
  CProgramSettings settings;
  CServices services;
  services.settings = &store;
  const std::string dir = testenv::TempFolder("button-images");
  fs::create_directories(dir + "/program");
  fs::create_directories(dir + "/data");
  CMainFrame frame(services, settings);
  frame.Create(CAppFolders(dir + "/program", dir + "/data"));
  frame.show();
  // The toolbar buttons paint an image, not just their text (the
  // optimiser is a text label by design, the customise button an arrow).
  int buttons = 0;
  for (QToolBar* bar : frame.findChildren<QToolBar*>())
    for (QToolButton* b : bar->findChildren<QToolButton*>()) {
      // Qt itself adds the last of these three, for buttons that do not fit on the bar.
      const QString name = b->objectName();
      if (name == QStringLiteral("Customize") || name == QStringLiteral("Button33038") ||
          name == QStringLiteral("qt_toolbar_ext_button"))
        continue;
      ++buttons;
      EXPECT_GT(Inked(b->icon().pixmap(b->iconSize()).toImage()), 10)
          << bar->windowTitle().toStdString() << " " << b->text().toStdString() << " " << name.toStdString();
    }
  // Guards against an empty search: with no tool buttons found, the loop would check nothing.
  EXPECT_GE(buttons, 30);
  frame.close();
}
