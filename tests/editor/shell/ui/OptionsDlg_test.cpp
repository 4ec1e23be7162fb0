#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "editor/shell/IniFile.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/EditList.h"
#include "editor/shell/ui/Looks.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/FileShellList.h"
#include "imagelib/core/Dib.h"
#include "editor/shell/ui/OptionCamera.h"
#include "editor/shell/ui/OptionMisc.h"
#include "editor/shell/ui/OptionPath.h"
#include "editor/shell/ui/OptionsDlg.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/shell/ui/PropertyGrid.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

struct DialogFixture {
  testenv::RecordingStore store;
  CProgramSettings settings;
  CPathFavorites favorites;
  CAppFolders folders;
  COptionsContext ctx;
  bool saved = false;
  explicit DialogFixture(const std::string& name, std::vector<std::string> providers = {})
      : folders("/nonexistent", testenv::TempFolder(name)) {
    ctx.services.settings = &store;
    ctx.settings = &settings;
    ctx.favorites = &favorites;
    ctx.folders = &folders;
    ctx.providerNames = std::move(providers);
    ctx.currentFolder = folders.DataFolder();
    ctx.afterSave = [this]() { saved = true; };
  }
};

template <class W>
W* Editor(CPropertyGrid* grid, int data) {
  return qobject_cast<W*>(grid->EditorOf(data));
}

bool HasRow(QTreeWidget* tree, const QString& name) {
  return !tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0).isEmpty();
}

}  // namespace

// The pages' buttons carry the images their pages give them: both "Reset to
// default settings" buttons bitmap 190, "Cleanup thumbnail database" none.
TEST(OptionsDlg, ResetButtonsShowTheirImage) {
  DialogFixture f("options-images");
  COptionsDlg dlg(f.ctx);
  int resets = 0;
  for (QPushButton* b : dlg.findChildren<QPushButton*>()) {
    if (ControlId(b) == 670) {
      ++resets;
      EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
      EXPECT_EQ(b->property(kBitmapProperty).toInt(), 190);
    }
    if (ControlId(b) == 867) {
      EXPECT_TRUE(b->icon().isNull());
    }
  }
  EXPECT_EQ(resets, 2);
}

// The number rows of the settings grid are as high as its yes/no rows: a
// spin box squeezed into a text-high row cuts its arrows.
TEST(OptionsDlg, NumberRowsAreAsHighAsChoiceRows) {
  DialogFixture f("options-rows");
  COptionsDlg dlg(f.ctx);
  dlg.resize(700, 2000);  // every row in view
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  auto* grid = qobject_cast<CPropertyGrid*>(FindControl(&dlg, 978));  // the miscellaneous page's
  ASSERT_NE(grid, nullptr);
  if (auto* tabs = dlg.findChild<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(grid)) tabs->setCurrentIndex(i);
  QApplication::processEvents();
  int choice = 0, numbers = 0;
  for (QComboBox* c : grid->findChildren<QComboBox*>()) choice = std::max(choice, c->sizeHint().height());
  ASSERT_GT(choice, 0);
  for (QSpinBox* spin : grid->findChildren<QSpinBox*>()) {
    ++numbers;
    EXPECT_GE(spin->height(), choice) << spin->value();
  }
  EXPECT_GT(numbers, 3);
}

TEST(OptionsDlg, GridEditsAreClampedAndStoredOnOk) {
  DialogFixture f("dlg-ok");
  f.settings.SharpThumb = 0;
  COptionsDlg dlg(f.ctx);
  ASSERT_EQ(dlg.Tabs()->count(), 4);
  EXPECT_EQ(dlg.Tabs()->tabText(1), "Path");
  CPropertyGrid* grid = dlg.Misc()->Grid();
  Editor<QSpinBox>(grid, 14)->setValue(150);
  Editor<QSpinBox>(grid, 6)->setValue(-5);
  Editor<QSpinBox>(grid, 5)->setValue(200);
  Editor<QSpinBox>(grid, 22)->setValue(300);
  QComboBox* sharp = Editor<QComboBox>(grid, 8);
  sharp->setCurrentIndex(0);
  emit sharp->activated(0);  // "Yes"
  const int working = f.settings.ThumbWidth;
  dlg.accept();
  EXPECT_TRUE(f.saved);
  EXPECT_EQ(f.settings.JPEGQual, 100);
  EXPECT_EQ(f.settings.ThumbQual, 0);
  EXPECT_EQ(f.settings.ThumbWidthShown, 160);
  EXPECT_EQ(f.settings.ThumbWidth, working);
  EXPECT_EQ(f.settings.ImageUndo, 20);
  EXPECT_EQ(f.settings.SharpThumb, -1);
  EXPECT_EQ(f.store.GetInt("Options", "ImageUndo", 0), 20);
  // Camera page saved too.
  EXPECT_EQ(f.store.values.count({"Options", "Camera"}), 1u);
}

TEST(OptionsDlg, ResetThenCancelChangesOnlyScaleMode) {
  DialogFixture f("dlg-cancel");
  f.settings.ScaleMode = 2;
  f.settings.JPEGQual = 40;
  COptionsDlg dlg(f.ctx);
  QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(dlg.Misc(), 670)), Qt::LeftButton);
  EXPECT_EQ(Editor<QSpinBox>(dlg.Misc()->Grid(), 14)->value(), 97);
  dlg.reject();
  EXPECT_EQ(f.settings.ScaleMode, 0);
  EXPECT_EQ(f.settings.JPEGQual, 40);
  EXPECT_TRUE(f.store.writes.empty());
  EXPECT_FALSE(f.saved);
}

TEST(OptionsDlg, ProviderRowOnlyWithProviders) {
  const QString name = QString::fromStdString(KalveroStrings().Get(593));
  ASSERT_EQ(name, "Digital Print Service");
  DialogFixture none("dlg-noprov");
  COptionsDlg a(none.ctx);
  EXPECT_FALSE(HasRow(a.Misc()->Grid(), name));
  EXPECT_TRUE(HasRow(a.Misc()->Grid(), "Jpeg save-quality"));
  DialogFixture some("dlg-prov", {"Lab One", "Lab Two"});
  COptionsDlg b(some.ctx);
  EXPECT_TRUE(HasRow(b.Misc()->Grid(), name));
}

TEST(OptionsDlg, CameraPortGroupAndSliderLabels) {
  DialogFixture f("dlg-cam");
  f.store.values[{"Options", "Camera"}] = "2";
  COptionsDlg dlg(f.ctx);
  dlg.show();
  dlg.Tabs()->setCurrentWidget(dlg.Camera());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  auto* slider = qobject_cast<QSlider*>(FindControl(dlg.Camera(), 625));
  auto* third = qobject_cast<QLabel*>(FindControl(dlg.Camera(), 968));
  ASSERT_TRUE(slider && third);
  EXPECT_TRUE(slider->isEnabled());
  EXPECT_EQ(slider->maximum(), 5);
  QTest::mouseClick(third, Qt::LeftButton);
  EXPECT_EQ(slider->value(), 2);
  EXPECT_TRUE(third->font().bold());
  // The six names share columns of one width, each holding any name in bold
  // ("USB" last, beside the browse buttons, as wide as the others).
  const int first = FindControl(dlg.Camera(), 961)->width();
  for (int id : {961, 965, 968, 970, 972, 974}) {
    auto* label = qobject_cast<QLabel*>(FindControl(dlg.Camera(), id));
    ASSERT_TRUE(label);
    QFont bold = label->font();
    bold.setBold(true);
    EXPECT_NEAR(label->width(), first, 1) << id;
    EXPECT_GT(label->width(), QFontMetrics(bold).horizontalAdvance(label->text())) << id;
  }
  dlg.Camera()->Radio(3)->click();
  EXPECT_FALSE(slider->isEnabled());
  EXPECT_FALSE(third->isEnabled());
  dlg.accept();
  EXPECT_EQ(f.store.GetInt("Options", "Camera", -1), 3);
  EXPECT_EQ(f.store.GetInt("Options", "OlymposPort", -1), 2);
}

// The port group as the user sees it, in every look: the slider and each of
// its labels, the chosen one and the others, are painted otherwise once the
// group is off.
TEST(OptionsDlg, CameraPortGroupLooksDisabledWhenOff) {
  const QString style = QApplication::style()->name();
  const QPalette palette = QApplication::palette();
  for (const int look : {33208, 33210, 33212, 33214}) {
    SCOPED_TRACE(look);
    ApplyLook(look);
    DialogFixture f("dlg-cam-look");
    f.store.values[{"Options", "Camera"}] = "2";
    f.store.values[{"Options", "OlymposPort"}] = "1";
    COptionsDlg dlg(f.ctx);
    dlg.show();
    dlg.Tabs()->setCurrentWidget(dlg.Camera());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const int ids[] = {625, 961, 965, 968};  // the slider, a label, the chosen label, a label
    std::vector<QImage> on;
    for (int id : ids) on.push_back(FindControl(dlg.Camera(), id)->grab().toImage());
    dlg.Camera()->Radio(3)->click();
    // The base look's disabled handle is a pattern of the button's colour
    // on the window's, which are one colour there: its labels tell.
    for (size_t i = look == 33208 ? 1 : 0; i < std::size(ids); ++i) {
      SCOPED_TRACE(ids[i]);
      QWidget* w = FindControl(dlg.Camera(), ids[i]);
      ASSERT_FALSE(w->isEnabled());
      EXPECT_NE(w->grab().toImage(), on[i]);
    }
  }
  QApplication::setStyle(QStyleFactory::create(style));
  QApplication::setPalette(palette);
}

namespace {

double Luminance(QColor c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast of a label's letters as painted: its background (the corner
// pixel) against the pixel of its text that stands out most.
double PaintedContrast(QWidget* label) {
  const QImage shot = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const double back = Luminance(shot.pixelColor(1, 1));
  double best = 1;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const double l = Luminance(shot.pixelColor(x, y));
      best = std::max(best, (std::max(l, back) + 0.05) / (std::min(l, back) + 0.05));
    }
  return best;
}

}  // namespace

// The port names read in every look, the chosen one ("automatic") and the
// others, while the group is on and while it is off (the camera is not the
// serial one).
TEST(OptionsDlg, CameraPortLabelsAreReadableOnAndOff) {
  const QString style = QApplication::style()->name();
  const QPalette palette = QApplication::palette();
  for (const int look : {33208, 33210, 33212, 33214}) {
    for (const char* camera : {"2", "0"}) {
      SCOPED_TRACE(testing::Message() << "look " << look << ", camera " << camera);
      ApplyLook(look);
      DialogFixture f("dlg-cam-read");
      f.store.values[{"Options", "Camera"}] = camera;
      COptionsDlg dlg(f.ctx);
      dlg.show();
      dlg.Tabs()->setCurrentWidget(dlg.Camera());
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
      const bool on = camera[0] == '2';
      for (int id : {961, 965, 968, 974}) {
        QWidget* label = FindControl(dlg.Camera(), id);
        ASSERT_TRUE(label);
        ASSERT_EQ(label->isEnabled(), on);
        // The chosen one, bold on the highlight, as selections are when on.
        EXPECT_GE(PaintedContrast(label), on && id == 961 ? 3.0 : 4.5) << id;
      }
    }
  }
  QApplication::setStyle(QStyleFactory::create(style));
  QApplication::setPalette(palette);
}

// The Camera page says what each choice is here and lists libgphoto2's
// cameras and ports for "CameraPort", the first camera found first.
TEST(OptionsDlg, CameraPageNamesTheChoicesAndListsTheCameras) {
  COptionCameraModel::SetCameraLister([] {
    return std::vector<CCameraChoice>{{"usb:001,004|Nikon DSC D70", "Nikon DSC D70 (usb:001,004)"},
                                      {"serial:/dev/ttyS0", "serial:/dev/ttyS0 (Serial Port 0)"}};
  });
  struct Restore {
    ~Restore() { COptionCameraModel::SetCameraLister(nullptr); }
  } restore;
  const struct {
    std::string stored;
    int choose;          // the list entry chosen, -1: typed
    std::string typed;
    std::string saved;
  } cases[] = {{"", 1, "", "usb:001,004|Nikon DSC D70"},
               {"usb:001,004|Nikon DSC D70", 0, "", ""},
               {"", -1, " disk:/media/card ", "disk:/media/card"},
               {"disk:/media/card", -1, "", "disk:/media/card"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored + " -> " + c.saved);
    DialogFixture f("dlg-cam-port");
    f.store.values[{"Options", "Camera"}] = "2";
    if (!c.stored.empty()) f.store.values[{"Options", "CameraPort"}] = c.stored;
    COptionsDlg dlg(f.ctx);
    dlg.show();
    dlg.Tabs()->setCurrentWidget(dlg.Camera());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QComboBox* list = dlg.Camera()->CameraPort();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0).toStdString(), KalveroStrings().Get(67226));
    EXPECT_EQ(list->itemText(1).toStdString(), "Nikon DSC D70 (usb:001,004)");
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(dlg.Camera()->Radio(0)->text().toStdString(), "virtual drive: " + KalveroStrings().Get(67220));
    // Each port label shows whole.
    for (int id : {961, 965, 968, 970, 972, 974}) {
      auto* label = qobject_cast<QLabel*>(FindControl(dlg.Camera(), id));
      ASSERT_TRUE(label);
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
    }
    if (c.choose >= 0) list->setCurrentIndex(c.choose);
    if (!c.typed.empty()) list->setEditText(QString::fromStdString(c.typed));
    dlg.accept();
    EXPECT_EQ(f.store.GetString("Options", "CameraPort", "?"), c.saved);
  }
  DialogFixture f("dlg-cam-card");
  COptionsDlg dlg(f.ctx);
  EXPECT_FALSE(dlg.Camera()->CameraPort()->isEnabled());  // the memory card needs no camera
}

TEST(OptionsDlg, FavoritesSavedToIniAndEmptyListLeavesNoSection) {
  DialogFixture f("dlg-fav");
  f.favorites.Add("/old");
  {
    COptionsDlg dlg(f.ctx);
    EXPECT_EQ(dlg.Path()->Favorites()->Items(), std::vector<std::string>{"/old"});
    dlg.Path()->Favorites()->SetItems({"/x", "/y"});
    dlg.accept();
  }
  CIniFile ini;
  ASSERT_EQ(ini.Read(f.folders.KalveroIni().c_str()), 1);
  ASSERT_GE(ini.FindSection("PathFavorites"), 0);
  EXPECT_EQ(ini.GetKeyCount(ini.FindSection("PathFavorites")), 2);
  {
    COptionsDlg dlg(f.ctx);
    dlg.Path()->Favorites()->SetItems({});
    dlg.accept();
  }
  ASSERT_EQ(ini.Read(f.folders.KalveroIni().c_str()), 1);
  EXPECT_EQ(ini.FindSection("PathFavorites"), -1);
  EXPECT_EQ(f.favorites.Count(), 0);
}

TEST(OptionsDlg, HelpAnchorFollowsTheTab) {
  DialogFixture f("dlg-help");
  COptionsDlg dlg(f.ctx);
  const char* expected[] = {"OptionenDiverses", "OptionenPfade", "OptionenKamera", "OptionenService"};
  for (int i = 0; i < 4; ++i) {
    dlg.Tabs()->setCurrentIndex(i);
    EXPECT_STREQ(dlg.HelpAnchor(), expected[i]);
  }
  EXPECT_TRUE(COptionMisc::DiskSpaceText(f.folders.DataFolder()).startsWith(" Computer: "));
  EXPECT_TRUE(COptionMisc::DiskSpaceText("").isEmpty());
}

TEST(OptionsDlg, FileSettingsCommandOfTheFrame) {
  testenv::RecordingStore store;
  CServices services;
  services.settings = &store;
  CProgramSettings settings;
  settings.JPEGQual = 50;
  CMainFrame frame(services, settings);
  ASSERT_TRUE(frame.Create(CAppFolders("/nonexistent", testenv::TempFolder("frame-settings"))));
  bool seen = false;
  QTimer::singleShot(0, [&]() {
    auto* dlg = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget());
    if (!dlg) return;
    seen = true;
    qobject_cast<QSpinBox*>(dlg->Misc()->Grid()->EditorOf(14))->setValue(120);
    dlg->accept();
  });
  frame.OnCommand(32872);
  EXPECT_TRUE(seen);
  EXPECT_EQ(settings.JPEGQual, 100);
}

// "Imagesize in thumbnails" turned off acts at OK: the file list's cells
// lose their captions (the file type in dark red) without showing the
// folder again.
TEST(OptionsDlg, CaptionsOfTheFileListFollowTheSettingAtOk) {
  const std::string dir = testenv::TempFolder("frame-captions");
  std::filesystem::create_directories(dir + "/photos");
  CDib picture;
  ASSERT_TRUE(picture.Create(200, 150, 24));
  picture.Clear(plat::Rgb(40, 160, 60));
  ASSERT_TRUE(picture.SaveFile((dir + "/photos/a.jpg").c_str()));
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CServices services;
  services.settings = &store;
  services.prompter = &prompter;
  CProgramSettings settings;
  settings.BorderText = -1;
  CMainFrame frame(services, settings);
  ASSERT_TRUE(frame.Create(CAppFolders(dir + "/program", dir + "/data")));
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  CFileShellList* list = frame.ComputerList()->List();
  list->DisplayFolder((dir + "/photos").c_str());
  // Pixels of the type caption (dark red) and of the picture (green) in view.
  const auto ink = [&](auto&& of) {
    // As on the screen: what the list last painted.
    const QPoint at = list->viewport()->mapToGlobal(QPoint(0, 0));
    const QImage shot = list->screen()
                            ->grabWindow(0, at.x(), at.y(), list->viewport()->width(), list->viewport()->height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) n += of(QColor(shot.pixel(x, y)));
    return n;
  };
  const auto captionInk = [&] { return ink([](const QColor& c) { return c == QColor(128, 0, 0); }); };
  const auto pictureInk = [&] {
    return ink([](const QColor& c) { return std::abs(c.red() - 40) + std::abs(c.green() - 160) + std::abs(c.blue() - 60) < 30; });
  };
  // The thumbnail itself, not the placeholder drawn while it is made.
  ASSERT_TRUE(QTest::qWaitFor([&] { return captionInk() > 0 && pictureInk() > 1000; }, 10000)) << "no thumbnail drawn";
  QTimer::singleShot(0, [&]() {
    auto* dlg = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget());
    if (!dlg) return;
    auto* captions = qobject_cast<QComboBox*>(dlg->Misc()->Grid()->EditorOf(7));
    ASSERT_NE(captions, nullptr);
    captions->setCurrentIndex(1);
    emit captions->activated(1);  // "No", as chosen by the user
    dlg->accept();
  });
  frame.OnCommand(32872);
  EXPECT_EQ(settings.BorderText, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return captionInk() == 0; }, 3000)) << "the old captions stay";
}
