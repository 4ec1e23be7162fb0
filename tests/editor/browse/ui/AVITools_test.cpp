/*
 * Builds the AVI-Tools dialog over fake services and checks its three pages: the values they open
 * with, what OK stores or refuses, the help key and the browse button. Each test makes an Env,
 * seeds whatever the dialog should find, and only then constructs the dialog. Controls are reached
 * by numeric id starting from their page, because ids such as 992 and 999 recur on several pages.
 * Outcomes are read back from the controls and from what the fake store, prompter and chooser
 * recorded.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "editor/browse/ui/AVIPano.h"
#include "editor/browse/ui/AVISplitter.h"
#include "editor/browse/ui/AVITools.h"
#include "editor/shell/IHelp.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/browse/ui/JpgSplitter.h"
#include "tests/support/ServiceFakes.h"

namespace {
// Services holds pointers to this object's own members, so an Env must outlive the dialog built on
// it. A copied Env would still point at the fakes of the first.
struct Env {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  testenv::ScriptedChooser chooser;
  CServices services;
  Env() {
    services.settings = &store;
    services.prompter = &prompter;
    services.files = &chooser;
  }
};

// Gives null when the control found is not a W, so the class asked for has to match the id: 992 is
// a QSpinBox on the split page but a QLineEdit on the JPEG page.
template <class W>
W* Control(QWidget& page, int id) {
  return dynamic_cast<W*>(FindControl(&page, id));
}
QString Text(QWidget& page, int id) { return Control<QLineEdit>(page, id)->text(); }
void SetText(QWidget& page, int id, const char* text) { Control<QLineEdit>(page, id)->setText(text); }

// A key that was not stored and one stored as an empty text both come back as "".
std::string Stored(const testenv::RecordingStore& store, const std::string& key) {
  auto it = store.values.find({"Options", key});
  return it == store.values.end() ? "" : it->second;
}

// The writes of one key.
int WritesOf(const testenv::RecordingStore& store, const std::string& key) {
  // Counting writes tells a key written again with its old value from one left alone, which Stored
  // cannot. Only the key is compared, not its section.
  int n = 0;
  for (const auto& w : store.writes) n += w.key == key;
  return n;
}
}  // namespace

TEST(AVITools, PagesDefaultsAndLabels) {
  Env env;
  CAVITools dlg(nullptr, env.services, "/img/photo.jpg", 85);
  EXPECT_EQ(dlg.windowTitle(), "AVI-Tools");
  ASSERT_EQ(dlg.Tabs()->count(), 3);
  EXPECT_EQ(dlg.Tabs()->tabText(0), "AVISplit");
  EXPECT_EQ(dlg.Tabs()->tabText(1), "AVIPan");
  EXPECT_EQ(dlg.Tabs()->tabText(2), "JPGSplit");
  CAVISplitter& s = dlg.Splitter();
  EXPECT_EQ(Control<QSpinBox>(s, 992)->value(), 4);
  EXPECT_EQ(Control<QSpinBox>(s, 994)->value(), 4);
  auto* speed = Control<QComboBox>(s, 998);
  EXPECT_EQ(speed->currentText(), "1/25");
  EXPECT_EQ(speed->count(), 3);
  EXPECT_EQ(speed->itemText(2), "1/6.3");
  // The steps follow the range of 10000: a page is a tenth of it, 1000, and a single step a
  // thousandth, 10.
  auto* slider = Control<CPaintedSliderCtrl>(s, 1000);
  EXPECT_EQ(slider->maximum(), 10000);
  EXPECT_EQ(slider->pageStep(), 1000);
  EXPECT_EQ(slider->singleStep(), 10);
  EXPECT_EQ(Text(s, 996), "10000");
  // The edit has to follow the slider, not just agree with it at the start.
  slider->setValue(2500);
  EXPECT_EQ(Text(s, 996), "2500");
  // The AVI pages propose the picture's path with its extension changed to .avi; the JPEG page
  // below keeps photo.jpg.
  EXPECT_EQ(Text(s, 999), "/img/photo.avi");
  CAVIPano& p = dlg.Pano();
  EXPECT_EQ(Text(p, 998), "320");
  EXPECT_EQ(Text(p, 1001), "2");
  EXPECT_EQ(Text(p, 1002), "25");
  EXPECT_EQ(Text(p, 999), "/img/photo.avi");
  // The JPEG page: 160, 120 and the program's JPEG quality.
  CJpgSplitter& t = dlg.Tiles();
  EXPECT_EQ(Text(t, 992), "160");
  EXPECT_EQ(Text(t, 994), "120");
  EXPECT_EQ(Control<CPaintedSliderCtrl>(t, 1000)->value(), 85);
  EXPECT_EQ(Control<CPaintedSliderCtrl>(t, 1000)->maximum(), 100);
  EXPECT_EQ(Text(t, 996), "85");
  EXPECT_EQ(Text(t, 999), "/img/photo.jpg");
}

TEST(AVITools, SpinsStayAtTwo) {
  Env env;
  // Seeded before the dialog exists, so that the spin box opens at its lower limit.
  env.store.values[{"Options", "AVIShnum"}] = "2";
  CAVITools dlg(nullptr, env.services, "/x.jpg", 97);
  auto* columns = Control<QSpinBox>(dlg.Splitter(), 992);
  ASSERT_EQ(columns->value(), 2);
  columns->setFocus();
  QTest::keyClick(columns, Qt::Key_Down);
  EXPECT_EQ(columns->value(), 2);
  // Going up to 3 shows that keys do reach the spin box, so the unchanged 2 after Key_Down comes
  // from the limit.
  QTest::keyClick(columns, Qt::Key_Up);
  EXPECT_EQ(columns->value(), 3);
}

// OK writes only the active page's keys; Cancel writes nothing; bad values
// keep the dialog open with a message naming the field.
TEST(AVITools, OkStoresTheActivePageOnly) {
  {
    Env env;
    CAVITools dlg(nullptr, env.services, "/x.jpg", 97);
    dlg.Tabs()->setCurrentIndex(2);
    SetText(dlg.Tiles(), 992, "200");
    dlg.reject();
    EXPECT_TRUE(env.store.writes.empty());
  }
  // Shared by the next two dialogs: the second must open with the width of 200 that the first one
  // stored.
  Env env;
  {
    CAVITools dlg(nullptr, env.services, "/x.jpg", 97);
    dlg.Tabs()->setCurrentIndex(2);
    SetText(dlg.Tiles(), 992, "200");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.ActivePage(), 2);
    EXPECT_EQ(Stored(env.store, "JPGSWidth"), "200");
    EXPECT_EQ(Stored(env.store, "JPGSHeight"), "120");
    EXPECT_EQ(Stored(env.store, "JPGSqual"), "97");
    // Counts cannot be negative, so a sum of 0 means neither page wrote its key.
    EXPECT_EQ(WritesOf(env.store, "AVIShnum") + WritesOf(env.store, "AVIPsize"), 0);
  }
  {
    CAVITools dlg(nullptr, env.services, "/x.jpg", 97);
    EXPECT_EQ(Text(dlg.Tiles(), 992), "200");
    dlg.Tabs()->setCurrentIndex(1);
    SetText(dlg.Tiles(), 992, "300");  // another page's change is not taken
    // Forgets the first dialog's writes, or its JPGSWidth would be counted below. The stored
    // values stay, so the width still reads 200 at the end.
    env.store.writes.clear();
    dlg.OnOK();
    EXPECT_EQ(dlg.ActivePage(), 1);
    EXPECT_EQ(WritesOf(env.store, "JPGSWidth"), 0);
    EXPECT_EQ(WritesOf(env.store, "AVIPsize"), 1);
    EXPECT_EQ(Stored(env.store, "JPGSWidth"), "200");
  }
  // Refusals: the field is named, nothing is stored, the dialog stays.
  const struct {
    // A null text marks a spin box, which is set to 0 by value; the other rows type their text
    // into a line edit.
    int page, id;
    const char* text;
    const char* field;
  } refusals[] = {{0, 992, nullptr, "Horizontal"},  {1, 998, "0", "AVI-Imagesize (Pixel)"},
                  {1, 1001, "0", "Stepsize (Pixel)"}, {2, 992, "0", "Width"}, {2, 994, "-5", "Height"}};
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.field);
    Env e;
    CAVITools dlg(nullptr, e.services, "/x.jpg", 97);
    dlg.Tabs()->setCurrentIndex(r.page);
    QWidget& page = *dlg.Tabs()->widget(r.page);
    // QSpinBox::setValue clamps to the box's range, so the refusal of 0 is reached only while that
    // range extends below the 2 at which the arrow keys stop.
    if (r.text) SetText(page, r.id, r.text);
    else Control<QSpinBox>(page, r.id)->setValue(0);
    dlg.OnOK();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // Stops here on failure, since the next line indexes the first message.
    ASSERT_EQ(e.prompter.asked.size(), 1u);
    EXPECT_NE(e.prompter.asked[0].text.find(r.field), std::string::npos) << e.prompter.asked[0].text;
    EXPECT_TRUE(e.store.writes.empty());
  }
}

TEST(AVITools, F1ShowsTheAviTopic) {
  struct Help : IHelp {
    std::string shown;
    bool ShowTopic(const std::string& page, const std::string& anchor) override {
      shown = page + "#" + anchor;
      return true;
    }
  } help;
  Env env;
  env.services.help = &help;
  CAVITools dlg(nullptr, env.services, "/x.jpg", 97);
  // The key goes to the dialog itself, not to a control of a page.
  QTest::keyClick(&dlg, Qt::Key_F1);
  EXPECT_EQ(help.shown, "Extras.htm#AVI");
}

TEST(AVITools, BrowseTakesTheChosenFile) {
  Env env;
  // The answer has to be queued before the click, which asks for it at once.
  env.chooser.files.push_back({"/out/pan.avi"});
  CAVITools dlg(nullptr, env.services, "/x.jpg", 97);
  QTest::mouseClick(Control<QPushButton>(dlg.Pano(), 997), Qt::LeftButton);
  EXPECT_EQ(Text(dlg.Pano(), 999), "/out/pan.avi");
  ASSERT_EQ(env.chooser.asked.size(), 1u);
  EXPECT_EQ(env.chooser.asked[0].recentKey, "RecentAVIPanoDirs");
  EXPECT_TRUE(env.chooser.asked[0].save);
}
