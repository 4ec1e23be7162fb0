/*
 * Drives the Save As and image information dialogs as a user would and checks what they show,
 * store and write. Each test sets up a picture or a file, builds a dialog on it and hands a lambda
 * to a helper that runs it inside the dialog's modal loop. The lambda finds controls by id, types
 * and clicks, and then closes the dialog; button id 1 accepts and id 2 cancels. Results are read
 * afterwards from the dialog's fields, the recording store, the scripted prompter or the disk.
 * Language, pointer hook and file fault are set through free functions rather than on a dialog, so
 * the tests put them back after use.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "editor/browse/ui/ImageFileList.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/PointerState.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ImageInfo.h"
#include "editor/view/ui/SaveImageAsDlg.h"
#include "platform/File.h"
#include "tests/support/ExifTextCases.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// exec() blocks, so the action is queued first and fires from the dialog's own event loop. It has
// to close the dialog, by a button or reject(), because exec() returns only then. Capturing action
// by reference works because the parameter lives until exec() is back.
template <class D, class F>
int RunModal(D& dlg, F action) {
  QTimer::singleShot(20, &dlg, [&] { action(); });
  return dlg.exec();
}

// Member order matters: services holds pointers to store and prompter, and view is built from
// services and settings. Members are destroyed in reverse order, so the view goes before the
// things it was built on.
struct DialogFixture : ::testing::Test {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CChildView> view;

  void SetUp() override {
    services.settings = &store;
    services.prompter = &prompter;
    view = std::make_unique<CChildView>(services, settings);
  }
  // Clears the fault even when a test stops between setting and resetting it, so that file writes
  // in the next test do not fail.
  void TearDown() override { plat::SetFileFault(plat::FileFault::kNone); }
  // Gives null when the id has no control or the control is of another class, since qobject_cast
  // yields null in both cases. Callers mostly use the result unchecked, so T has to match the
  // control's real class.
  template <class T>
  static T* Control(QWidget* dlg, int id) {
    return qobject_cast<T*>(FindControl(dlg, id));
  }
};

// Relative to CorpusDir(), which the tests put in front. The image information test also uses it
// as the file without EXIF.
const char kPng[] = "png/misc/exiv2/ReaganSmallPng.png";

// Three names are typed into a fresh dialog each time. A path into an existing folder highlights
// that folder; a path through "neu", which the test does not create, highlights nothing; a plain
// name brings the highlight back to the picture's own folder.
TEST_F(DialogFixture, SaveAsTreeShowsTheFolderATypedPathSavesInto) {
  const std::string folder = testenv::TempFolder("SaveHere"), typed = testenv::TempFolder("SaveTypedTree");
  ASSERT_TRUE(view->m_Image.Create(40, 30, 24));
  view->m_szPath = folder + "/Picture.jpg";
  const struct {
    std::string name;
    std::string tree;  // the folder the tree highlights; empty: none
  } cases[] = {{typed + "/Typed.jpg", typed}, {typed + "/neu/Typed.jpg", ""}, {"Plain.jpg", folder}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSaveImageAsDlg dlg(nullptr, *view, settings, services, {});
    dlg.name = folder + "/Picture.jpg";
    // A start value that matches no expected folder, nor the empty string for "none", so the
    // comparison fails if the action did not get as far as reading the tree.
    std::string highlighted = "?";
    RunModal(dlg, [&] {
      auto* tree = qobject_cast<QTreeView*>(FindControl(&dlg, CSaveImageAsDlg::IDC_TREE));
      auto* name = Control<QLineEdit>(&dlg, CSaveImageAsDlg::IDC_NAME);
      name->selectAll();
      // Typed over a path from the root first: the tree comes back with it.
      if (c.name[0] != '/') QTest::keyClicks(name, QString::fromStdString(typed + "/x.jpg"));
      // Selecting the text first makes the typed keys replace it instead of adding to it.
      name->selectAll();
      QTest::keyClicks(name, QString::fromStdString(c.name));
      // Reads the selection, which is what the user sees highlighted. No row becomes an empty
      // string and more than one becomes "several", which equals no expected value. The cast below
      // needs the tree to sit directly on a QFileSystemModel, without a proxy in between.
      const QModelIndexList rows = tree->selectionModel()->selectedRows();
      highlighted = rows.size() == 1 ? static_cast<QFileSystemModel*>(tree->model())->filePath(rows[0]).toStdString()
                                     : rows.empty() ? std::string() : "several";
      dlg.reject();
    });
    EXPECT_EQ(highlighted, c.tree);
  }
}
const char kCamera[] = "jpeg/camera/exif-samples/DSCN0021.jpg";

}  // namespace

// Walks one dialog through format, quality, size estimate and size search, then accepts it. The
// steps build on each other: the name typed for .tif is the one renamed to .jp2 and back to .jpg,
// and the 20 KB typed for the search is the value found in the store at the end.
TEST_F(DialogFixture, SaveAsFormatsQualityAndOptions) {
  KALVERO_REQUIRE_CORPUS();
  ASSERT_TRUE(view->OpenImage((testenv::CorpusDir() + "/" + kPng).c_str()));
  const std::string folder = testenv::TempFolder("SaveHere");
  CSaveImageAsDlg dlg(nullptr, *view, settings, services, {});
  // The full path goes in before exec(): the name field then shows its last part and the tree its
  // folder. After OK the same field holds the chosen target.
  dlg.name = folder + "/Picture.jpg";
  const int rc = RunModal(dlg, [&] {
    auto* name = Control<QLineEdit>(&dlg, CSaveImageAsDlg::IDC_NAME);
    auto* format = Control<QComboBox>(&dlg, CSaveImageAsDlg::IDC_FORMAT);
    auto* slider = Control<QSlider>(&dlg, CSaveImageAsDlg::IDC_QUALITY_SLIDER);
    EXPECT_EQ(name->text(), QStringLiteral("Picture.jpg"));
    EXPECT_EQ(dlg.Format(), QStringLiteral(".jpg"));
    // 97 is the .jpg quality under the fixture's settings. Choosing .jp2 below changes it to 10,
    // and going back to .jpg brings 97 back, so the two formats keep separate values.
    EXPECT_EQ(slider->value(), 97);
    EXPECT_EQ(dlg.TreeFolder(), folder);
    // The 1 ms start renders the preview.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.PreviewImage().isNull(); }, testenv::kHangMs));
    // Typing a name ending in .tif selects ".tif" and disables the quality.
    name->setText(QString());
    QTest::keyClicks(name, "Other.tif");
    EXPECT_EQ(dlg.Format(), QStringLiteral(".tif"));
    EXPECT_FALSE(slider->isEnabled());
    // ".jp2" renames the extension and starts at "JPEG2KQual".
    const auto choose = [format](int index) {
      format->setCurrentIndex(index);
      // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user,
      // so the signal is sent by hand. Both are needed: the index for code that reads the box, the
      // signal for code that reacts to it.
      emit format->activated(index);
    };
    choose(1);
    EXPECT_EQ(name->text(), QStringLiteral("Other.jp2"));
    EXPECT_EQ(dlg.quality, 10);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(&dlg, CSaveImageAsDlg::IDC_SEARCH)->isEnabled());
    choose(0);
    EXPECT_EQ(dlg.quality, 97);
    // A typed quality outside 1..100 is ignored.
    auto* q = Control<QLineEdit>(&dlg, CSaveImageAsDlg::IDC_QUALITY_EDIT);
    // setText() clears the field without textEdited(); the key clicks then send it as real typing
    // does. "0" leaves the quality at 97, while "55" arrives as 5 and then 55, so the slider ends
    // at 55.
    q->setText(QString());
    QTest::keyClicks(q, "0");
    EXPECT_EQ(dlg.quality, 97);
    q->setText(QString());
    QTest::keyClicks(q, "55");
    EXPECT_EQ(slider->value(), 55);
    // The estimate shows its size and time; the document keeps its blocks.
    const std::vector<uint8_t> app1 = view->m_Dib.m_App1;
    dlg.EstimateSize();
    // Matches text such as "12 KB  (3 ms)", with two spaces before the bracket. After the size
    // search the text ends in " KB" instead, without a time.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ KB  \\(\\d+ ms\\)$")).match(dlg.SizeText()).hasMatch())
        << dlg.SizeText().toStdString();
    EXPECT_EQ(view->m_Dib.m_App1, app1);
    // The size search for 20 KB lands near it.
    auto* wanted = Control<QLineEdit>(&dlg, CSaveImageAsDlg::IDC_WANTED);
    wanted->setText(QString());
    QTest::keyClicks(wanted, "20");
    dlg.SearchSize();
    EXPECT_GT(dlg.quality, 0);
    EXPECT_TRUE(dlg.SizeText().endsWith(QStringLiteral(" KB")));
    Control<QCheckBox>(&dlg, CSaveImageAsDlg::IDC_OVERWRITE)->click();
    // OK comes last because it closes the dialog. At this point the format is .jpg again, which is
    // why the target below is Other.jpg.
    Control<QPushButton>(&dlg, 1)->click();
  });
  EXPECT_EQ(rc, QDialog::Accepted);
  EXPECT_EQ(dlg.name, folder + "/Other.jpg");
  EXPECT_EQ(store.GetString("RecentDirs", "1", ""), folder);
  EXPECT_EQ(settings.Overwrite, 1);
  // The options in their order, then "SavePath".
  std::vector<std::string> keys;
  // Keeps the "Options" keys in the order they were written, without those that begin with
  // "SaveFile" and without "ExtViewMode".
  for (const auto& w : store.writes)
    if (w.section == "Options" && w.key.find("SaveFile") != 0 && w.key != "ExtViewMode") keys.push_back(w.key);
  const std::vector<std::string> order = {"CalcSaveSize", "CalcSizeQual", "CalcToSize", "ChangeSaveDir",
                                          "DoSavePath", "PermaDoSavePath", "Overwrite", "PermaOverwrite", "SavePath"};
  // Has to stop the test when there are too few keys: the next line steps back nine entries from
  // the end, which would leave the vector. Only that tail is compared, so earlier writes to the
  // same section do no harm.
  ASSERT_GE(keys.size(), order.size());
  EXPECT_EQ(std::vector<std::string>(keys.end() - long(order.size()), keys.end()), order);
  EXPECT_EQ(store.GetInt("Options", "CalcToSize", 0), 20);
  // The target was not touched by OK (nothing there to delete, nothing made).
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dlg.name)));
}

// The list starts as divider, RecentA, RecentB at indexes 0, 1 and 2. Activating index 2 with Ctrl
// down removes RecentB and leaves two entries; the store then has RecentA under "1" and nothing
// under "2".
TEST_F(DialogFixture, SaveAsCtrlRemovesARecentFolder) {
  KALVERO_REQUIRE_CORPUS();
  ASSERT_TRUE(view->OpenImage((testenv::CorpusDir() + "/" + kPng).c_str()));
  const std::string a = testenv::TempFolder("RecentA"), b = testenv::TempFolder("RecentB");
  store.values[{"RecentDirs", "1"}] = a;
  store.values[{"RecentDirs", "2"}] = b;
  CSaveImageAsDlg dlg(nullptr, *view, settings, services, {});
  dlg.name = a + "/x.png";
  RunModal(dlg, [&] {
    QComboBox* recent = dlg.Recent();
    ASSERT_EQ(recent->count(), 3);  // divider, two recent
    // The hook stands in for the real keyboard state. It is replaced by an empty one right after
    // the signal, otherwise the next activation would count as a Ctrl click too and remove
    // RecentA.
    PointerHook ctrl;
    ctrl.ctrlDown = [] { return true; };
    SetPointerHook(ctrl);
    emit recent->activated(2);
    SetPointerHook({});
    EXPECT_EQ(recent->count(), 2);
    emit recent->activated(1);  // without Ctrl it goes there
    EXPECT_EQ(dlg.TreeFolder(), a);
    dlg.reject();
  });
  EXPECT_EQ(store.GetString("RecentDirs", "1", ""), a);
  EXPECT_EQ(store.GetString("RecentDirs", "2", ""), "");
}

TEST_F(DialogFixture, ImageInfoShowsAndSavesTheTexts) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const std::string path = testenv::TempPath("info-dialog.jpg");
  // QFile::copy() refuses to overwrite, so a file left from an earlier run has to go first. The
  // copy also takes over the permissions of its source, so write access is set explicitly before
  // the dialog saves into it.
  QFile::remove(QString::fromStdString(path));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(testenv::CorpusDir() + "/" + kCamera), QString::fromStdString(path)));
  QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner);

  // A file without EXIF shows nothing.
  CImageInfo none((testenv::CorpusDir() + "/" + kPng).c_str(), nullptr, settings, &prompter, "", nullptr);
  // Runs without RunModal because exec() is expected to return by itself with kNoExif; there is no
  // action to close the dialog.
  EXPECT_EQ(none.exec(), CImageInfo::kNoExif);

  CImageInfo dlg(path.c_str(), nullptr, settings, &prompter, "", view.get());
  const int rc = RunModal(dlg, [&] {
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Bildinformationen   info-dialog   (jpg)"));
    EXPECT_EQ(Control<QLineEdit>(&dlg, CImageInfo::IDC_MAKE)->text(), QStringLiteral("NIKON"));
    EXPECT_EQ(Control<QLineEdit>(&dlg, CImageInfo::IDC_WIDTH)->text(), QStringLiteral("640"));
    // The calendar shows the capture month with the day (22 October 2008)
    // framed in dark red.
    QWidget* calendar = FindControl(&dlg, CImageInfo::IDC_CALENDAR);
    ASSERT_TRUE(calendar);
    const QImage month = calendar->grab().toImage();
    // Counts pixels of exactly this colour in a picture of the calendar, so blended edge pixels do
    // not count. At least 40 are asked for, which a few stray pixels would not reach.
    int framed = 0;
    for (int y = 0; y < month.height(); ++y)
      for (int x = 0; x < month.width(); ++x) framed += month.pixel(x, y) == qRgb(132, 0, 0);
    EXPECT_GE(framed, 40);
    auto* c1 = Control<QLineEdit>(&dlg, CImageInfo::IDC_COPYRIGHT1);
    // The trailing space stays: the button adds the sign behind the text, giving "Anna ©".
    c1->setText(QStringLiteral("Anna "));
    Control<QPushButton>(&dlg, CImageInfo::IDC_COPY1)->click();
    EXPECT_EQ(c1->text(), QString::fromUtf8("Anna ©"));
    Control<QPlainTextEdit>(&dlg, CImageInfo::IDC_COMMENT)->setPlainText(QStringLiteral("Abends"));
    // A failed write says so and keeps the dialog and its edits.
    plat::SetFileFault(plat::FileFault::kRename);
    Control<QPushButton>(&dlg, 1)->click();
    plat::SetFileFault(plat::FileFault::kNone);
    // An ASSERT because the next line reads asked[0], which does not exist if the prompter was not
    // asked.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Write error");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(c1->text(), QString::fromUtf8("Anna ©"));
    Control<QPushButton>(&dlg, 1)->click();
  });
  EXPECT_EQ(rc, QDialog::Accepted);
  std::vector<uint8_t> out;
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-s3", "-Copyright", "-UserComment", path}, &out), 0);
  EXPECT_EQ(std::string(out.begin(), out.end()), "Anna ©\nAbends\n");
}

// The dialog shows a file's texts as they are stored (UTF-8, or an older
// file's Windows-1252) and saving them unchanged keeps a UTF-8 file's bytes.
TEST_F(DialogFixture, ImageInfoShowsStoredTextsAndSavesThemUnchanged) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  // Gives each text form its own file, so no case reads what another one saved.
  int n = 0;
  for (const testenv::ExifTextForm& c : testenv::ExifTextForms()) {
    SCOPED_TRACE(c.Label());
    const std::string path = testenv::TempPath("info-texts" + std::to_string(n++) + ".jpg");
    QFile::remove(QString::fromStdString(path));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(testenv::CorpusDir() + "/" + kCamera), QString::fromStdString(path)));
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner);
    // Puts the form's bytes into both tags before the dialog opens the file. -overwrite_original
    // keeps exiftool from leaving a backup copy beside it.
    ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-q", "-overwrite_original", c.Assignment("Artist"),
                                c.Assignment("ImageDescription"), path}),
              0);
    CImageInfo dlg(path.c_str(), nullptr, settings, &prompter, "", nullptr);
    const int rc = RunModal(dlg, [&] {
      for (int id : {CImageInfo::IDC_ARTIST, CImageInfo::IDC_DESCRIPTION})
        EXPECT_EQ(Control<QLineEdit>(&dlg, id)->text(), QString::fromStdString(c.text)) << id;
      Control<QPushButton>(&dlg, 1)->click();
    });
    EXPECT_EQ(rc, QDialog::Accepted);
    // The same c.text is decoded as UTF-8 for the fields above and compared byte for byte here. A
    // text stored in another encoding is therefore expected as UTF-8 once the dialog has saved it.
    EXPECT_EQ(testenv::StoredExifBytes(path, "Artist"), c.text);
    EXPECT_EQ(testenv::StoredExifBytes(path, "ImageDescription"), c.text);
  }
}

// "Export HTML" with the templates the build puts into the program folder
// (the test program's own folder): a page in the chosen language with every
// field filled, valid HTML (tidy), its pictures where its links point.
TEST_F(DialogFixture, ImageInfoExportsAPageFromTheShippedTemplate) {
  KALVERO_REQUIRE_CORPUS();
  KALVERO_REQUIRE_TOOL("tidy");
  const std::string program = QCoreApplication::applicationDirPath().toStdString();
  // Language 9 gives the English page and 7 the German one. Heading and label are both checked, so
  // a page translated in part fails.
  struct {
    int language;
    const char* heading;
    const char* fileLabel;
  } cases[] = {{9, "<h1>Picture information</h1>", "<th>File</th>"},
               {7, "<h1>Bildinformationen</h1>", "<th>Datei</th>"}};
  for (const auto& c : cases) {
    // Set before the dialog is built, since the export takes its language from here. The call
    // after the loop returns to 9 for the tests that follow.
    SelectToolbarLanguage(c.language);
    const std::string folder = testenv::TempFolder("export" + std::to_string(c.language));
    // The blank and the capitals are deliberate test input: the page and picture files get
    // lower-case names, links write the blank as %20, files on disk keep it, and the page's text
    // still shows the name as it was.
    const std::string path = folder + "/DSCN 0021.JPG";
    QFile::remove(QString::fromStdString(path));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(testenv::CorpusDir() + "/" + kCamera), QString::fromStdString(path)));
    CImageInfo dlg(path.c_str(), nullptr, settings, &prompter, program, nullptr);
    RunModal(dlg, [&] {
      Control<QPushButton>(&dlg, CImageInfo::IDC_EXPORT)->click();
      dlg.reject();
    });
    const std::string page = folder + "/dscn 0021.htm";
    const std::vector<uint8_t> bytes = testenv::ReadBytes(page);
    const std::string html(bytes.begin(), bytes.end());
    ASSERT_FALSE(html.empty()) << "no page for language " << c.language;
    EXPECT_NE(html.find(c.heading), std::string::npos) << html;
    EXPECT_NE(html.find(c.fileLabel), std::string::npos) << html;
    EXPECT_EQ(html.find("[["), std::string::npos) << "a field left unfilled:\n" << html;
    // The preview is 160 x 120 for a 640 x 480 picture, a quarter of each side, so the proportions
    // are kept.
    for (const char* field : {"<td>DSCN 0021.JPG</td>", "<td>640 x 480</td>", "ISO: ", "Aperture: ", "Exposure: ",
                              "FocalLength: ", "Flash: ", "Exposureprg: ", "MeasureMode: ",
                              "<a href=\"fotos/dscn%200021.jpg\"><img src=\"fotos/p_dscn%200021.jpg\" width=\"160\" height=\"120\""})
      EXPECT_NE(html.find(field), std::string::npos) << field << "\n" << html;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + "/fotos/dscn 0021.jpg")));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + "/fotos/p_dscn 0021.jpg")));
    // Valid HTML: tidy has nothing to say.
    std::vector<uint8_t> report;
    // The shell takes the first argument after the command string as $0, and the quotes keep the
    // blank in the path together. 2>&1 brings tidy's messages into the report. Its exit code is 0
    // only without warnings and errors.
    const int rc = testenv::RunTool({"sh", "-c", "tidy -errors -quiet \"$0\" 2>&1", page}, &report);
    EXPECT_EQ(rc, 0) << std::string(report.begin(), report.end());
    EXPECT_TRUE(report.empty()) << std::string(report.begin(), report.end());
  }
  SelectToolbarLanguage(9);
}

// The tree opens on the picture's folder and keeps it in sight while the
// folders around it load; a full path typed as the name is the target.
// "..." lists the tree folder's pictures of the chosen format with their
// sizes; the one picked gives the name.
TEST_F(DialogFixture, SaveAsBrowsePicksANameFromTheFolderPictures) {
  // The files are saved as b, a, c but expected as a, b: the list is sorted by name. c.png is
  // missing from it because the chosen format is .jpg.
  const std::string folder = testenv::TempFolder("SaveBrowse");
  CDib small, wide;
  ASSERT_TRUE(small.Create(64, 48, 24));
  ASSERT_TRUE(wide.Create(120, 90, 24));
  ASSERT_TRUE(small.SaveFile((folder + "/b.jpg").c_str(), 0, 90));
  ASSERT_TRUE(wide.SaveFile((folder + "/a.jpg").c_str(), 0, 90));
  ASSERT_TRUE(small.SaveFile((folder + "/c.png").c_str(), 0, 90));
  ASSERT_TRUE(view->m_Image.Create(40, 30, 24));
  view->m_szPath = folder + "/Picture.jpg";
  CSaveImageAsDlg dlg(nullptr, *view, settings, services, {});
  dlg.name = folder + "/Picture.jpg";
  std::vector<std::string> rows;
  QString picked;
  RunModal(dlg, [&] {
    EXPECT_EQ(dlg.TreeFolder(), folder);
    // Queued before the click on "...", because that click does not return until the list is
    // closed. The timer fires inside the list's own event loop, picks row 1 and presses OK there.
    QTimer::singleShot(20, &dlg, [&] {
      auto* list = dlg.findChild<CImageFileList*>();
      ASSERT_NE(list, nullptr);
      for (int r = 0; r < list->List()->rowCount(); ++r)
        rows.push_back(list->List()->item(r, 0)->text().toStdString() + "|" + list->List()->item(r, 1)->text().toStdString());
      list->List()->selectRow(1);
      Control<QPushButton>(list, 1)->click();
    });
    Control<QPushButton>(&dlg, CSaveImageAsDlg::IDC_BROWSE)->click();
    picked = Control<QLineEdit>(&dlg, CSaveImageAsDlg::IDC_NAME)->text();
    Control<QPushButton>(&dlg, 2)->click();
  });
  // The sizes are padded in front to the same length: " 120x90" and "  64x48" are both seven
  // characters. The picked name arrives without its extension.
  EXPECT_EQ(rows, (std::vector<std::string>{"a| 120x90", "b|  64x48"}));
  EXPECT_EQ(picked, QStringLiteral("b"));
}

// The list behind "..." opens over Save as (not in a corner of the screen)
// with each picture's size whole.
TEST_F(DialogFixture, SaveAsBrowseListOpensOverSaveAsWithTheSizesWhole) {
  const std::string folder = testenv::TempFolder("SaveBrowseWide");
  CDib big;
  // Four digits on both sides make a long size text, "3000x2000", to test the column width with.
  ASSERT_TRUE(big.Create(3000, 2000, 24));
  ASSERT_TRUE(big.SaveFile((folder + "/a.jpg").c_str(), 0, 50));
  ASSERT_TRUE(view->m_Image.Create(40, 30, 24));
  view->m_szPath = folder + "/Picture.jpg";
  CSaveImageAsDlg dlg(nullptr, *view, settings, services, {});
  dlg.name = folder + "/Picture.jpg";
  QString size;
  int shown = 0, needed = 0;
  QRect list, saveAs;
  RunModal(dlg, [&] {
    QTimer::singleShot(20, &dlg, [&] {
      auto* chooser = dlg.findChild<CImageFileList*>();
      ASSERT_NE(chooser, nullptr);
      ASSERT_EQ(chooser->List()->rowCount(), 1);
      size = chooser->List()->item(0, 1)->text().trimmed();
      shown = chooser->List()->columnWidth(1);
      // The text as wide as it is drawn, with the cell's margins and its
      // grid line.
      QTableWidget* table = chooser->List();
      // Uses the cell text with its padding, unlike the trimmed size above. For a text 70 pixels
      // wide, a margin metric of 2 and a visible grid, that is 70 + 2 * (2 + 1) + 1 = 77 pixels.
      needed = table->fontMetrics().horizontalAdvance(table->item(0, 1)->text()) +
               2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) +
               (table->showGrid() ? 1 : 0);
      // Both frames are read while the two windows are still open and are compared after they have
      // closed.
      list = chooser->frameGeometry();
      saveAs = dlg.frameGeometry();
      Control<QPushButton>(chooser, 2)->click();
    });
    Control<QPushButton>(&dlg, CSaveImageAsDlg::IDC_BROWSE)->click();
    Control<QPushButton>(&dlg, 2)->click();
  });
  EXPECT_EQ(size, QStringLiteral("3000x2000"));
  EXPECT_GE(shown, needed) << "the size column cuts " << size.toStdString();
  EXPECT_TRUE(saveAs.contains(list.center())) << "the list at " << list.x() << "," << list.y() << ", Save as at "
                                              << saveAs.x() << "," << saveAs.y();
}

TEST_F(DialogFixture, SaveAsOpensOnThePicturesFolderAndTakesATypedPath) {
  KALVERO_REQUIRE_CORPUS();
  ASSERT_TRUE(view->OpenImage((testenv::CorpusDir() + "/" + kPng).c_str()));
  const std::string parent = testenv::TempFolder("SaveTree");
  // Makes a00 to a79, padded to two digits. Together with zz-pictures, which sorts behind them,
  // the parent has 81 entries, the number waited for below. As the others load above it, the
  // picture's folder is pushed down the tree.
  for (int i = 0; i < 80; ++i) QDir().mkpath(QString::fromStdString(parent) + QStringLiteral("/a%1").arg(i, 2, 10, QChar('0')));
  const std::string folder = parent + "/zz-pictures";
  const std::string elsewhere = testenv::TempFolder("SaveTyped");
  QDir().mkpath(QString::fromStdString(folder));
  CSaveImageAsDlg dlg(nullptr, *view, settings, services, {});
  dlg.name = folder + "/Picture.jpg";
  const int rc = RunModal(dlg, [&] {
    auto* tree = qobject_cast<QTreeView*>(FindControl(&dlg, CSaveImageAsDlg::IDC_TREE));
    ASSERT_NE(tree, nullptr);
    // In sight means that the current row is valid, its centre lies in the viewport and it is
    // still zz-pictures. Checking the name catches a current row that has moved to a sibling
    // during loading.
    const auto inSight = [tree] {
      const QRect r = tree->visualRect(tree->currentIndex());
      return tree->currentIndex().isValid() && tree->viewport()->rect().contains(r.center()) &&
             tree->currentIndex().data().toString() == QStringLiteral("zz-pictures");
    };
    // The siblings above it have loaded (the model's own thread lists them,
    // which a loaded machine slows: the bound is only a failure's) and it is
    // still shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount(tree->currentIndex().parent()) >= 81 && inSight(); },
                                60000))
        << tree->model()->rowCount(tree->currentIndex().parent()) << " rows; in sight: " << inSight() << " "
        << tree->currentIndex().data().toString().toStdString() << " at " << tree->visualRect(tree->currentIndex()).y()
        << "," << tree->visualRect(tree->currentIndex()).center().x() << " of " << tree->viewport()->width() << "x"
        << tree->viewport()->height();
    EXPECT_EQ(dlg.TreeFolder(), folder);
    auto* name = Control<QLineEdit>(&dlg, CSaveImageAsDlg::IDC_NAME);
    // A full path in the name field wins over the tree: the target and the newest recent folder
    // both come from the typed path, although the tree stood on zz-pictures just before.
    name->setText(QString::fromStdString(elsewhere + "/Typed.jpg"));
    Control<QPushButton>(&dlg, 1)->click();
  });
  EXPECT_EQ(rc, QDialog::Accepted);
  EXPECT_EQ(dlg.name, elsewhere + "/Typed.jpg");
  EXPECT_EQ(store.GetString("RecentDirs", "1", ""), elsewhere);
}
