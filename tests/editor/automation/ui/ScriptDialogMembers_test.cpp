// Script-built dialogs driven from a running script: the script thread
// waits on the window while the test acts as the user on this thread.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "editor/automation/ui/DynScript.h"
#include "editor/automation/ui/ScriptImageButton.h"
#include "tests/editor/automation/ScriptFixture.h"

using scripttest::Host;

namespace {

// Acts once the dialog's wait runs and its window is on screen.
class User {
 public:
  User(Host& h, std::string dialog, std::function<void(CDynScript&, ScriptDialogRecord&)> act)
      : h_(h), dialog_(std::move(dialog)), act_(std::move(act)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  bool acted = false;

 private:
  void Poll() {
    ScriptDialogRecord* d = h_.script.m_Dialogs.FindDialog(dialog_);
    auto* w = d && d->running ? dynamic_cast<CDynScript*>(d->window.get()) : nullptr;
    if (!w || !w->isVisible()) return;
    timer_.stop();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    acted = true;
    act_(*w, *d);
  }
  Host& h_;
  std::string dialog_;
  std::function<void(CDynScript&, ScriptDialogRecord&)> act_;
  QTimer timer_;
};

template <class W>
W* Get(CDynScript& w, ScriptDialogRecord& d, const char* name) {
  return qobject_cast<W*>(w.Control(d.ControlIndex(name)));
}

}  // namespace

TEST(ScriptDialogMembers, AButtonEndsTheWaitAndTheTypedTextComesBack) {
  Host h;
  h.script.m_Dialogs.SetViewFactory(CDynScript::Factory());
  User user(h, "Dlg", [](CDynScript& w, ScriptDialogRecord& d) {
    QLineEdit* name = Get<QLineEdit>(w, d, "Name");
    name->selectAll();
    QTest::keyClicks(name, "Lake Bled");
    QTest::mouseClick(Get<QPushButton>(w, d, "OK"), Qt::LeftButton);
  });
  ASSERT_TRUE(h.Run("KX_AddDialog('Dlg', 120, 60);"
                    "KX_AddControl('Dlg', 'Name', 'SLEDIT', 6, 6, 80, 12);"
                    "KX_AddControl('Dlg', 'OK', 'BUTTON', 6, 30, 50, 14);"
                    "if (KX_AddDialog('Dlg', 10, 10)) throw 'second';"
                    "KX_SetControl('Dlg', 'Name', 'old');"
                    "var r = KX_ShowDialog('Dlg');"
                    "KX_SetParam(r + '|' + KX_GetControl('Dlg', 'Name'));"
                    "if (!KX_CloseDialog('Dlg')) throw 'close';"
                    "if (KX_CloseDialog('Dlg')) throw 'closed twice';"))
      << h.script.ErrorText();
  EXPECT_TRUE(user.acted);
  EXPECT_EQ(h.script.m_Param, "OK|Lake Bled");
  EXPECT_TRUE(h.script.m_Dialogs.OpenWindows().empty());
}

TEST(ScriptDialogMembers, AClickOnTheImagePicksTheScriptImagesColour) {
  Host h;
  h.script.m_Dialogs.SetViewFactory(CDynScript::Factory());
  ASSERT_TRUE(scripttest::Solid(h.doc.m_Image, 40, 30, 10, 20, 30));
  User user(h, "Dlg", [](CDynScript& w, ScriptDialogRecord& d) {
    QWidget* pic = w.Control(d.ControlIndex("Pic"));
    ASSERT_TRUE(pic);
    QTest::mouseClick(pic, Qt::LeftButton, {}, pic->rect().center());
  });
  ASSERT_TRUE(h.Run("KX_AddDialog('Dlg', 120, 90);"
                    "KX_AddControl('Dlg', 'Pic', 'IMAGE', 6, 6, 60, 45);"
                    "KX_SetControl('Dlg', 'Pic', '0');"
                    "var r = KX_ShowDialog('Dlg');"
                    "KX_SetParam(r + ' ' + KX_GetClickColor());"))
      << h.script.ErrorText();
  EXPECT_TRUE(user.acted);
  EXPECT_EQ(h.script.m_Param, "Pic " + std::to_string(10 | 20 << 8 | 30 << 16));
}

TEST(ScriptDialogMembers, TheCloseBoxCancelsAndTheViewKeepsItsPicture) {
  Host h;
  h.script.m_Dialogs.SetViewFactory(CDynScript::Factory());
  ASSERT_TRUE(scripttest::Solid(h.doc.m_Image, 16, 16, 100, 100, 100));
  const CDib before(h.doc.m_Image);
  User user(h, "Dlg", [](CDynScript& w, ScriptDialogRecord&) { w.close(); });
  ASSERT_TRUE(h.Run("KX_AddDialog('Dlg', 80, 40);"
                    "KX_AddControl('Dlg', 'OK', 'BUTTON', 6, 6, 50, 14);"
                    "KX_Gamma(2.0);"
                    "KX_SetParam(KX_ShowDialog('Dlg'));"
                    "KX_Reload();"))
      << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param, "CANCEL");
  EXPECT_FALSE(h.doc.m_bModified);
  EXPECT_EQ(0, std::memcmp(h.doc.m_Image.Adr(), before.Adr(), static_cast<size_t>(before.BPL()) * 16));
  // The window stays open after the cancel until the script closes it.
  EXPECT_EQ(h.script.m_Dialogs.OpenWindows().size(), 1u);
}

// Every kind from one script; the picture control paints the script image.
// With KALVERO_SHOT set, the dialog's grab is saved there as a PNG.
TEST(ScriptDialogMembers, AScriptBuildsEveryKindAndThePictureShowsItsImage) {
  Host h;
  h.script.m_Dialogs.SetViewFactory(CDynScript::Factory());
  ASSERT_TRUE(scripttest::Solid(h.doc.m_Image, 64, 48, 200, 40, 40));
  QColor centre;
  int made = 0;
  User user(h, "Every kind", [&](CDynScript& w, ScriptDialogRecord& d) {
    for (size_t i = 0; i < d.controls.size(); ++i) made += w.Control(int(i)) && w.Control(int(i))->isVisible();
    QWidget* pic = w.Control(d.ControlIndex("Picture"));
    centre = pic->grab().toImage().pixelColor(pic->width() / 2, pic->height() / 2);
    if (const char* shot = std::getenv("KALVERO_SHOT")) w.grab().save(QString::fromUtf8(shot));
    QTest::mouseClick(Get<QPushButton>(w, d, "OK"), Qt::LeftButton);
  });
  ASSERT_TRUE(h.Run(R"(
    var d = 'Every kind';
    KX_AddDialog(d, 250, 180);
    var c = [['Name:', 'STATIC', 6, 8, 40, 10], ['Notes', 'EDIT', 50, 6, 90, 30], ['Title', 'SLEDIT', 50, 40, 90, 12],
             ['OK', 'BUTTON', 190, 6, 50, 14], ['Picture', 'IMAGE', 6, 60, 64, 48], ['Sharpen', 'BOOL', 150, 44, 60, 10],
             ['Colour', 'COLOR', 190, 24, 50, 14], ['Options', 'GROUP', 146, 58, 96, 56], ['Size', 'COMBO', 152, 72, 84, 60],
             ['Amount', 'HSLIDER', 6, 114, 134, 18], ['Step', 'VSPIN', 152, 92, 10, 16], ['Files', 'LISTBOX', 6, 136, 100, 38],
             ['Face', 'FONT', 112, 136, 130, 60]];
    for (var i = 0; i < c.length; i++) KX_AddControl(d, c[i][0], c[i][1], c[i][2], c[i][3], c[i][4], c[i][5]);
    KX_SetControl(d, 'Notes', 'two\nlines'); KX_SetControl(d, 'Title', 'Holiday'); KX_SetControl(d, 'Picture', '0');
    KX_SetControl(d, 'Sharpen', '1'); KX_SetControl(d, 'Colour', '010 200 030'); KX_SetControl(d, 'Size', '10 x 15');
    KX_SetControl(d, 'Size', '13 x 18'); KX_SetControl(d, 'Amount', '64'); KX_SetControl(d, 'Files', 'alpha');
    KX_SetControl(d, 'Files', 'beta'); KX_SetControl(d, 'Face', 'DejaVu Sans');
    KX_SetParam(KX_ShowDialog(d) + ' ' + KX_GetControl(d, 'Title'));
  )")) << h.script.ErrorText();
  EXPECT_TRUE(user.acted);
  EXPECT_EQ(made, 13);
  EXPECT_EQ(h.script.m_Param, "OK Holiday");
  EXPECT_NEAR(centre.red(), 200, 8);
  EXPECT_NEAR(centre.green(), 40, 8);
  EXPECT_NEAR(centre.blue(), 40, 8);
}

TEST(ScriptDialogMembers, StopEndsTheWaitOnADialog) {
  Host h;
  h.script.m_Dialogs.SetViewFactory(CDynScript::Factory());
  User user(h, "Dlg", [&](CDynScript&, ScriptDialogRecord&) { h.script.Stop(); });
  EXPECT_FALSE(h.Run("KX_AddDialog('Dlg', 80, 40);"
                     "KX_AddControl('Dlg', 'OK', 'BUTTON', 6, 6, 50, 14);"
                     "KX_ShowDialog('Dlg');"
                     "KX_SetParam('went on');"));
  EXPECT_TRUE(user.acted);
  EXPECT_EQ(h.script.m_Param, "");
  EXPECT_EQ(h.script.m_Dialogs.StatusText(), "CANCEL");
}
