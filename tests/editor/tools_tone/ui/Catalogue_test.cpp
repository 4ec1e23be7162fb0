// The catalogue's dialogs over a real picture, offscreen: OK at the
// neutral defaults changes nothing, the controls follow their tables.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "editor/shell/ui/ControlIds.h"
#include "editor/tools_tone/ui/GetVignette.h"
#include "editor/tools_tone/ui/GetContrast.h"
#include "editor/tools_tone/ui/GetRGB.h"
#include "editor/tools_tone/ui/GetSatuSpec.h"
#include "editor/tools_tone/ui/GetSharp.h"
#include "editor/tools_tone/ui/GrayScale.h"
#include "editor/tools_tone/ui/ToneCommands.h"
#include "tests/editor/tools_tone/ToneFakes.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// The services and settings that a dialog needs, wired together. The dialog environment holds the
// addresses of members of this same object, so an Env must outlive the dialogs using it, and a
// copy would still point into the original.
struct Env {
  Env() {
    program.SaveSettings = 1;
    program.PreviewDelay = 0;
    dialog.services.settings = &store;
    dialog.services.prompter = &prompter;
    dialog.program = &program;
  }
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CProgramSettings program;
  AdjustDialogEnv dialog;
};

void LoadPhoto(CImageDocument& doc) {
  ASSERT_TRUE(doc.m_Image.LoadFile((testenv::CorpusDir() + "/jpeg/camera/exif-samples/DSCN0021.jpg").c_str()));
}

// Presses fn on the modal dialog once it is up.
template <class Dlg>
void OnDialog(std::function<void(Dlg&)> fn) {
  QTimer::singleShot(0, [fn] {
    auto* dlg = qobject_cast<Dlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    fn(*dlg);
  });
}

// OK is found by its control id 1; Cancel has id 2.
void PressOk(QDialog& dlg) { QTest::mouseClick(FindControl(&dlg, 1), Qt::LeftButton); }

// Tab and Shift+Tab from the dialog's focused control: the controls
// reached, by id.
std::vector<int> TabStops(QWidget& dlg, int count, bool back) {
  std::vector<int> ids;
  // The focus is read anew each round, since every key press moves it. If no control has the
  // focus, the list comes back shorter than count and the caller's comparison fails.
  for (int i = 0; i < count && dlg.focusWidget(); ++i) {
    QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    ids.push_back(ControlId(dlg.focusWidget()));
  }
  return ids;
}

}  // namespace

TEST(CatalogueDialogs, OkAtNeutralDefaultsLeavesThePicture) {
  KALVERO_REQUIRE_CORPUS();
  // Running over the command table means that a newly added command is tested here without further
  // work, and has to be neutral at its defaults.
  for (const ToneCommand& c : ToneCommandTable()) {
    const std::string name = c.handler;
    if (name == "blackwhite") continue;  // its defaults make the picture grey
    if (name == "colorcurves") continue;  // its own tests cover the curves worker
    SCOPED_TRACE(name);
    CImageDocument doc;
    LoadPhoto(doc);
    const undofix::Grid before = undofix::FromDib(doc.m_Image);
    Env env;
    // Queued before the command runs, because run blocks in the modal dialog until somebody closes
    // it. The timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
      auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      PressOk(*dlg);
    });
    ToolWorkerEnv worker;
    ASSERT_EQ(c.run(doc, env.dialog, worker, nullptr), 1);
    EXPECT_EQ(undofix::FromDib(doc.m_Image), before);
    // OK counts as an operation even when no pixel changes, so one undo entry is expected.
    EXPECT_EQ(doc.m_Undo.UndoCount(), 1);
  }
}

TEST(CatalogueDialogs, TabRunsFromTheValueToTheButtons) {
  for (const ToneCommand& c : ToneCommandTable()) {
    SCOPED_TRACE(c.handler);
    CImageDocument doc;
    undofix::ToDib(tonefix::Picture(200, 150, 2), doc.m_Image);
    Env env;
    QTimer::singleShot(0, [] {
      // A command whose dialog is of another type skips the Tab checks but is still cancelled
      // below.
      auto* dlg = qobject_cast<CAdjustDialog*>(QApplication::activeModalWidget());
      if (dlg) {
        EXPECT_EQ(dlg->focusWidget(), dlg->ValueEdit());
        // Forward: OK, Cancel and the reset button where there is one.
        std::vector<int> forward = {1, 2};
        if (dlg->ResetButton()->isVisible()) forward.push_back(670);
        EXPECT_EQ(TabStops(*dlg, int(forward.size()), false), forward);
        // The forward walk has moved the focus away, so the backward step has to start from the
        // value field again.
        dlg->ValueEdit()->setFocus();
        // Back: the value slider, or the PreDiv slider while that is off.
        const int before = dlg->ValueSlider()->isEnabled() ? ControlId(dlg->ValueSlider()) : 916;
        EXPECT_EQ(TabStops(*dlg, 1, true), std::vector<int>{before});
      }
      // Stands outside the condition on purpose: without this Cancel the modal dialog would stay
      // open and run would not return.
      QTest::mouseClick(FindControl(QApplication::activeModalWidget(), 2), Qt::LeftButton);
    });
    ToolWorkerEnv worker;
    c.run(doc, env.dialog, worker, nullptr);
  }
}

TEST(CatalogueDialogs, ContrastShowsStoredPointsAndEnablesByMethod) {
  CImageDocument doc;
  undofix::ToDib(tonefix::Picture(200, 150, 2), doc.m_Image);
  Env env;
  // Stored before the dialog is built, so that the dialog starts from these values.
  env.store.WriteInt("Options", "ContrastMode", 3);
  env.store.WriteInt("Options", "ContrastB", 40);
  env.store.WriteInt("Options", "ContrastW", 90);
  env.dialog.image = &doc.m_Image;
  CGetContrast dlg(env.dialog);
  dlg.show();
  QApplication::processEvents();
  // The point sliders run backwards: a black point of 40 sits at 255 - 40 = 215, while the edit
  // field shows the plain value.
  EXPECT_EQ(dlg.PointSlider(CContrastModel::kBlack)->value(), 215);
  EXPECT_EQ(dlg.PointEdit(CContrastModel::kWhite)->text(), "90");
  EXPECT_FALSE(dlg.ValueSlider()->isEnabled());
  EXPECT_TRUE(dlg.MethodButton(3)->isChecked());
  QTest::mouseClick(dlg.MethodButton(2), Qt::LeftButton);
  EXPECT_FALSE(dlg.ValueSlider()->isEnabled());
  // The automatic render fills in the points it found.
  dlg.Invalidate();
  // The render runs from the event loop; with the preview delay at 0 it is expected to be done
  // after this call.
  QApplication::processEvents();
  EXPECT_GE(dlg.Values().black, 0);
  EXPECT_NE(dlg.PointEdit(CContrastModel::kBlack)->text(), "-1");
  QTest::mouseClick(dlg.MethodButton(4), Qt::LeftButton);
  EXPECT_TRUE(dlg.ValueSlider()->isEnabled());
  EXPECT_EQ(dlg.ValueEdit()->text(), "0");
}

// The colour adjustment dialog shown over a picture.
struct ColourOnPicture {
  ColourOnPicture() {
    dlg.show();
    QApplication::processEvents();
  }
  bool Prepare() {
    undofix::ToDib(tonefix::Picture(200, 150, 2), doc.m_Image);
    env.dialog.image = &doc.m_Image;
    return true;
  }
  CImageDocument doc;
  Env env;
  // Exists for its initialiser, which fills the picture and sets the image pointer before dlg
  // below is built. This is also why Prepare returns a value.
  bool prepared = Prepare();
  CGetRGB dlg{env.dialog};
};

TEST(CatalogueDialogs, ColourCommonSliderAndTemperature) {
  ColourOnPicture on;
  CGetRGB& dlg = on.dlg;
  EXPECT_EQ(dlg.TemperatureSlider()->value(), 71);
  // 257 positions get a slider a hand can set: at least about 1.5 pixels
  // per position, not the width of the caption.
  EXPECT_GE(dlg.TemperatureSlider()->width(), 170);
  // Colour sliders run backwards as well: position 256 - 250 stands for a red of 250. Green and
  // blue stay at 128, and the common value stays with them.
  dlg.ChannelSlider(0)->setValue(256 - 250);
  EXPECT_EQ(dlg.CommonSlider()->value(), 128);
  // Raises the common value from 128 to 138, which shifts the channels by 10: green reaches 138,
  // while red would be 260 and stops at 255.
  dlg.CommonSlider()->setValue(128 - 10);
  EXPECT_EQ(dlg.Values().red, 255);
  EXPECT_EQ(dlg.Values().green, 138);
  QTest::mouseClick(dlg.NegativeButton(), Qt::LeftButton);
  // The negative switch has to survive a change of temperature; the reset button then clears both.
  dlg.TemperatureSlider()->setValue(0);
  EXPECT_EQ(dlg.Values().negative, 1);
  EXPECT_GT(dlg.Values().red, dlg.Values().blue);
  QTest::mouseClick(dlg.ResetButton(), Qt::LeftButton);
  EXPECT_EQ(dlg.Values().negative, 0);
  EXPECT_EQ(dlg.TemperatureSlider()->value(), 71);
}

// A value typed into one field moves the others: their texts follow at
// once, the field typed in keeps what was typed.
TEST(CatalogueDialogs, ColourTypedValueShowsInTheOtherFields) {
  ColourOnPicture on;
  CGetRGB& dlg = on.dlg;
  auto edit = [&dlg](int id) { return qobject_cast<QLineEdit*>(FindControl(&dlg, id)); };
  QLineEdit* red = edit(CGetRGB::IDC_RED_EDIT);
  QLineEdit* common = edit(CGetRGB::IDC_COMMON_EDIT);
  ASSERT_TRUE(red && common);
  struct Case {
    int id;
    const char* typed;
    const char* red, *green, *blue, *common;
  };
  // The cases build on each other. Channel texts count from 128, the common text from 0. Red -128
  // is value 0, and the common value drops to 0. Common 200 then makes red 200, shown as 72, while
  // green and blue would be 328 and stop at 255, shown as 127. Green +5 is 133, now the lowest of
  // the three, so the common value becomes 133.
  const Case cases[] = {
      {CGetRGB::IDC_RED_EDIT, "-128", "-128", "0", "0", "0"},     // the common value falls to red's
      {CGetRGB::IDC_COMMON_EDIT, "200", "72", "127", "127", "200"},  // all three shift, kept within 255
      {CGetRGB::IDC_GREEN_EDIT, "+5", "72", "+5", "127", "133"},
  };
  for (const Case& c : cases) {
    edit(c.id)->clear();
    // The keys arrive one at a time, so the dialog also handles the unfinished texts, such as "2"
    // and "20" on the way to "200".
    QTest::keyClicks(edit(c.id), c.typed);
    EXPECT_EQ(red->text(), c.red) << c.typed;
    EXPECT_EQ(edit(CGetRGB::IDC_GREEN_EDIT)->text(), c.green) << c.typed;
    EXPECT_EQ(edit(CGetRGB::IDC_BLUE_EDIT)->text(), c.blue) << c.typed;
    EXPECT_EQ(common->text(), c.common) << c.typed;
  }
  // The values are kept without the offset of the texts: 128 + 72 = 200.
  EXPECT_EQ(dlg.Values().red, 200);
  EXPECT_EQ(dlg.Values().green, 133);
  EXPECT_EQ(dlg.CommonSlider()->value(), 256 - 133);
}

TEST(CatalogueDialogs, GreyPictureRefusedByBlackAndWhite) {
  CImageDocument doc;
  undofix::Grid g = tonefix::Picture(64, 48, 1);
  // Copies the first byte of each pixel over the other two, which makes the picture grey although
  // it is still stored with three bytes per pixel.
  for (size_t i = 0; i + 2 < g.px.size(); i += 3) g.px[i + 1] = g.px[i + 2] = g.px[i];
  undofix::ToDib(g, doc.m_Image);
  Env env;
  ToolWorkerEnv worker;
  const ToneCommand* bw = nullptr;
  for (const ToneCommand& c : ToneCommandTable())
    if (std::string(c.handler) == "blackwhite") bw = &c;
  ASSERT_NE(bw, nullptr);
  // No timer is queued here: the refusal has to come before any modal dialog opens, or the test
  // would hang.
  EXPECT_EQ(bw->run(doc, env.dialog, worker, nullptr), 0);
  ASSERT_EQ(env.prompter.asked.size(), 1u);
  EXPECT_EQ(env.prompter.asked[0].text, "this function can be used for color-images only.");
  EXPECT_EQ(doc.m_Undo.UndoCount(), 0);
}

TEST(CatalogueDialogs, SpectralStripAndVignetteRange) {
  CImageDocument doc;
  undofix::ToDib(tonefix::Picture(200, 150, 2), doc.m_Image);
  Env env;
  env.dialog.image = &doc.m_Image;
  {
    CGetSatuSpec dlg(env.dialog);
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.CentreSlider()->value(), 180);
    // The width slider is reversed over 360 degrees: 345 stands for a width of 15, and 340 below
    // for 20.
    EXPECT_EQ(dlg.WidthSlider()->value(), 345);
    dlg.CentreSlider()->setValue(5);
    dlg.WidthSlider()->setValue(340);
    EXPECT_EQ(dlg.Values().centre, 5);
    EXPECT_EQ(dlg.Values().width, 20);
    EXPECT_EQ(FindControl(&dlg, 665) ? static_cast<QLineEdit*>(FindControl(&dlg, 665))->text() : "", "5");
  }
  {
    CGetVignette dlg(env.dialog);
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.Range(), VignetteRange(200, 150));
    EXPECT_EQ(dlg.ValueSlider()->minimum(), -dlg.Range());
    // Read before either text is typed. The refused "9" goes back to this value, not to the -250
    // entered in between.
    const int before = dlg.Values().brightness;
    dlg.ValueEdit()->clear();
    QTest::keyClicks(dlg.ValueEdit(), "-2.5");
    // Brightness is held in hundredths of the typed number, and the slider shows it with the
    // opposite sign: -2.5 becomes -250 and position 250.
    EXPECT_EQ(dlg.Values().brightness, -250);
    EXPECT_EQ(dlg.ValueSlider()->value(), 250);
    dlg.ValueEdit()->clear();
    QTest::keyClicks(dlg.ValueEdit(), "9");  // beyond 8: the value from before the typing
    EXPECT_EQ(dlg.Values().brightness, before);
    EXPECT_FALSE(dlg.Readout(0)->text().isEmpty());
  }
}
