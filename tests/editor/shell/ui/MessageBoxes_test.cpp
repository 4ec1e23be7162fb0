// The program's message boxes as the user sees them: under a window
// manager the title bar shows the whole title however short the text, and
// a box with a text taller than the screen stays within the screen's
// available area with its buttons on it; F1 in a box opens the asking
// window's help (or the one the question names); letters press buttons,
// also in the Yes / All question; the buttons speak the language of the
// box's text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <functional>
#include <map>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/IHelp.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ui/AskAllDlg.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/MessageBoxDlg.h"
#include "editor/shell/ui/QtPrompter.h"
#include "tests/support/TestEnv.h"

namespace {

bool UnderWindowManager() {
  return QGuiApplication::platformName() == QStringLiteral("xcb") && qEnvironmentVariableIsSet("KALVERO_TEST_WM");
}

// Waits until the window is framed and its frame keeps still.
QRect SettledFrame(QWidget& w) {
  QRect last;
  int same = 0;
  const bool settled = QTest::qWaitFor(
      [&] {
        const QRect now = w.windowHandle() ? w.windowHandle()->frameGeometry() : QRect();
        same = now == last && (!UnderWindowManager() || now != w.geometry()) ? same + 1 : 0;
        last = now;
        return same >= 5;
      },
      5000);
  EXPECT_TRUE(settled) << "the window's frame never kept still";
  return last;
}

// The columns of the window's title bar that carry ink: the text, the
// window's icon and its buttons, each pixel told from the bar's own colour
// in its row.
int InkColumnsOfTitleBar(QWidget& w) {
  const QRect frame = SettledFrame(w);
  const int bar = w.geometry().top() - frame.top();
  if (bar < 8) return -1;
  const QImage shot = w.screen()->grabWindow(0, frame.left(), frame.top() + 2, frame.width(), bar - 4).toImage();
  std::vector<bool> ink(shot.width(), false);
  for (int y = 0; y < shot.height(); ++y) {
    std::map<QRgb, int> count;
    for (int x = 0; x < shot.width(); ++x) ++count[shot.pixel(x, y)];
    QRgb back = 0;
    int most = 0;
    for (const auto& [colour, n] : count)
      if (n > most) most = n, back = colour;
    for (int x = 4; x < shot.width() - 4; ++x) {
      const QRgb p = shot.pixel(x, y);
      if (std::abs(qRed(p) - qRed(back)) + std::abs(qGreen(p) - qGreen(back)) + std::abs(qBlue(p) - qBlue(back)) > 90)
        ink[x] = true;
    }
  }
  return static_cast<int>(std::count(ink.begin(), ink.end(), true));
}

// Runs the box of the request, hands it to look at once it is shown and
// active, then presses its first button.
void WithBox(const plat::MessageRequest& request, QWidget* parent, const std::function<void(QDialog&)>& look) {
  bool looked = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    look(*box);
    looked = true;
    box->accept();
  });
  CQtPrompter(parent).Ask(request);
  EXPECT_TRUE(looked);
}

}  // namespace

// Short texts under captions of every length: the title bar shows as much
// ink as that of a wide dialog of the same title does.
TEST(MessageBoxes, TitleBarShowsTheWholeTitle) {
  if (!UnderWindowManager()) KALVERO_SKIP(testenv::SkipKind::kNotHere) << "title bars exist under a window manager";
  QWidget main;
  main.resize(900, 600);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  const struct {
    const char* caption;
    const char* text;
    unsigned type;
  } boxes[] = {
      {"Kalvero", "kx box js", plat::MB_OK},
      {"Kalvero", "plain msgbox", plat::MB_OK | plat::MB_ICONINFORMATION},
      {"Kalvero", "OK", plat::MB_OK},
      {"Dark corner reduction", "Done.", plat::MB_OK | plat::MB_ICONWARNING},
      {"Kalvero - Superimpose Logo", "No image.", plat::MB_YESNO},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.caption + std::string(" / ") + b.text);
    int inBox = 0;
    WithBox({b.text, b.caption, b.type}, &main, [&](QDialog& box) { inBox = InkColumnsOfTitleBar(box); });
    QDialog wide(&main);
    wide.setWindowTitle(QString::fromUtf8(b.caption));
    wide.setFixedSize(800, 120);
    wide.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wide));
    const int inWide = InkColumnsOfTitleBar(wide);
    wide.hide();
    ASSERT_GT(inWide, 20) << "no title bar found";
    EXPECT_GE(inBox, inWide - 2) << "the title bar shows less of the title than a wide one";
  }
}

// A failure listing many files: the box stays inside the available area,
// its text scrolls and OK can be pressed on the screen.
TEST(MessageBoxes, TextTallerThanTheScreenScrollsWithOkOnTheScreen) {
  std::string text = "These files could not be written:";
  for (int i = 0; i < 300; ++i) text += "\n/home/user/Pictures/Holiday 2026/some folder/IMG_" + std::to_string(1000 + i) + ".JPG";
  std::string wideLine(400, 'w');
  QWidget main;
  main.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  for (const std::string& t : {text, text + "\n" + wideLine}) {
    WithBox({t, "Kalvero", plat::MB_OK | plat::MB_ICONERROR}, &main, [&](QDialog& box) {
      const QRect area = box.screen()->availableGeometry();
      const QRect frame = SettledFrame(box);
      EXPECT_TRUE(area.contains(frame)) << "the box at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height() << ", the screen's area " << area.width() << "x"
                                        << area.height();
      QAbstractButton* ok = nullptr;
      for (auto* b : box.findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text().remove(u'&') == QStringLiteral("OK")) ok = b;
      ASSERT_NE(ok, nullptr);
      const QRect okOnScreen(ok->mapToGlobal(QPoint(0, 0)), ok->size());
      EXPECT_TRUE(area.contains(okOnScreen) && QRect(QPoint(0, 0), box.size()).contains(QRect(ok->mapTo(&box, QPoint(0, 0)), ok->size())))
          << "OK at " << okOnScreen.x() << "," << okOnScreen.y();
    });
  }
}

// A button's underlined letter answers the box without Alt, as the
// system's boxes do; Ctrl+C copies the text and leaves the box open.
TEST(MessageBoxes, ALetterPressesItsButtonAndCtrlCCopiesTheText) {
  const struct {
    unsigned type;
    Qt::Key key;
    int answer;
  } cases[] = {
      {plat::MB_YESNO, Qt::Key_N, plat::IDNO},
      {plat::MB_YESNO, Qt::Key_Y, plat::IDYES},
      {plat::MB_YESNOCANCEL, Qt::Key_N, plat::IDNO},
      {plat::MB_YESNOCANCEL, Qt::Key_Y, plat::IDYES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    QApplication::clipboard()->clear();
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
      stillOpen = box->isVisible();
      QTest::keyClick(box, c.key);
      // A box the letter left open is closed, so the case fails instead of waiting.
      QTimer::singleShot(0, box, [box] { box->done(-1); });
    });
    plat::MessageRequest request;
    request.text = "Delete the pictures?";
    request.caption = "Kalvero";
    request.type = c.type | plat::MB_ICONQUESTION;
    EXPECT_EQ(CQtPrompter(nullptr).Ask(request), c.answer);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Delete the pictures?");
  }
}

namespace {

struct ShownTopics : IHelp {
  std::vector<std::string> shown;
  bool ShowTopic(const std::string& page, const std::string& anchor) override {
    shown.push_back(page + "#" + anchor);
    return true;
  }
};

// A window that opens its help on F1 itself, as most dialogs do.
class OwnHelpDialog : public QDialog {
 public:
  explicit OwnHelpDialog(IHelp* help) : help_(help) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_F1) {
      CHelpTopic(help_, "Own.htm", "Here");
      return;
    }
    QDialog::keyPressEvent(e);
  }

 private:
  IHelp* help_;
};

// Asks request through a prompter of parent's (none: the program-wide one)
// and presses F1 in the box once it is active, then closes it.
void AskAndPressF1(const plat::MessageRequest& request, QWidget* parent = nullptr) {
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_F1);
    QTimer::singleShot(0, box, [box] { box->done(-1); });
  });
  CQtPrompter(parent).Ask(request);
}

}  // namespace

// F1 in a box opens the help of the window that asked: a topic declared on
// it, or the help its own F1 opens; also when the box belongs to another
// window (the prompter of the main window, which has a topic of its own,
// asked from a dialog over it).
TEST(MessageBoxes, F1OpensTheHelpOfTheWindowThatAsked) {
  ShownTopics help;
  CHelpKey key(&help);
  qApp->installEventFilter(&key);
  OwnHelpDialog own(&help);
  QDialog declared;
  SetHelpTopic(&declared, "Declared.htm", "There");
  QWidget main;
  SetHelpTopic(&main, "Main.htm", "Main");
  const struct {
    QDialog* asker;
    QWidget* prompterOf;
    const char* topic;
  } cases[] = {{&own, nullptr, "Own.htm#Here"},
               {&declared, nullptr, "Declared.htm#There"},
               {&own, &main, "Own.htm#Here"},
               {&declared, &main, "Declared.htm#There"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.topic) + (c.prompterOf ? " (the main window's prompter)" : ""));
    help.shown.clear();
    if (c.prompterOf) {
      c.prompterOf->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(c.prompterOf));
    }
    auto* field = new QLineEdit(c.asker);  // where the focus is when it asks
    c.asker->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.asker));
    field->setFocus();
    plat::MessageRequest request;
    request.text = "Overwrite the file?";
    request.type = plat::MB_YESNO | plat::MB_ICONQUESTION;
    AskAndPressF1(request, c.prompterOf);
    EXPECT_EQ(help.shown, std::vector<std::string>{c.topic});
    c.asker->hide();
    if (c.prompterOf) c.prompterOf->hide();
  }
  qApp->removeEventFilter(&key);
}

// The Yes / All / No / Cancel question takes its letters without Alt like
// every other box, and F1 in it opens the help of the window that asked
// (the dialog that opens its help itself, as Batch does).
TEST(MessageBoxes, TheYesAllQuestionTakesLettersAndF1) {
  const struct {
    Qt::Key key;
    int answer;
  } cases[] = {{Qt::Key_Y, CAskAllDlg::IDYES_ONE},
               {Qt::Key_A, CAskAllDlg::IDALL},
               {Qt::Key_N, CAskAllDlg::IDNO_ONE}};
  ShownTopics help;
  OwnHelpDialog asker(&help);
  asker.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&asker));
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    help.shown.clear();
    CAskAllDlg ask("The file <a.jpg> already exists in directory:\n<out>.\ndo you want to overwrite it ?", &asker);
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&ask));
      QWidget* focus = ask.focusWidget() ? ask.focusWidget() : &ask;
      QTest::keyClick(focus, Qt::Key_F1);
      QTest::keyClick(focus, c.key);
      QTimer::singleShot(0, &ask, [&ask] { ask.done(-1); });
    });
    EXPECT_EQ(ask.exec(), c.answer);
    EXPECT_EQ(help.shown, std::vector<std::string>{"Own.htm#Here"});
  }
}

// A question asked once its window has closed (Save as's overwrite
// question) opens the help it names on F1.
TEST(MessageBoxes, F1OpensTheHelpTheQuestionNames) {
  ShownTopics help;
  CHelpKey key(&help);
  qApp->installEventFilter(&key);
  plat::MessageRequest request("The file <a.jpg> already exists. Overwrite it?", "", plat::MB_YESNOCANCEL);
  request.help = "Speichern.htm#";
  AskAndPressF1(request);
  EXPECT_EQ(help.shown, std::vector<std::string>{"Speichern.htm#"});
  qApp->removeEventFilter(&key);
}

// With Qt's German texts installed (German chosen), a box speaks the
// language of its text: the program's English question has English
// buttons, a German one German buttons.
TEST(MessageBoxes, ButtonsSpeakTheLanguageOfTheText) {
  QTranslator german;
  const bool loaded =
      german.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(&german);
  if (!loaded) KALVERO_SKIP(testenv::SkipKind::kNotHere) << "Qt's German texts are not installed";
  const struct {
    int language;
    std::vector<std::string> buttons;
  } cases[] = {{plat::kTextEnglish, {"&Yes", "&No", "Cancel"}}, {plat::kTextGerman, {"&Ja", "&Nein", "Abbrechen"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    plat::MessageRequest request("Overwrite it?", "", plat::MB_YESNOCANCEL);
    request.language = c.language;
    CMessageBoxDlg box(request, nullptr);
    std::vector<std::string> shown;
    for (const int answer : {plat::IDYES, plat::IDNO, plat::IDCANCEL})
      shown.push_back(box.Button(answer) ? box.Button(answer)->text().toStdString() : std::string("(none)"));
    EXPECT_EQ(shown, c.buttons);
  }
  // A question asked in the program's language (the camera and card
  // imports' questions): the German one speaks German.
  for (const int language : {7, 9}) {
    SCOPED_TRACE(language);
    SelectToolbarLanguage(language);
    std::string yes;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<CMessageBoxDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      if (QAbstractButton* b = box->Button(plat::IDYES)) yes = b->text().toStdString();
      QTimer::singleShot(0, box, [box] { box->done(-1); });
    });
    CQtPrompter prompter(nullptr);
    LanguageMessageBox(&prompter, "Overwrite it?", "", plat::MB_YESNO);
    EXPECT_EQ(yes, language == 7 ? "&Ja" : "&Yes");
  }
  SelectToolbarLanguage(9);
  QCoreApplication::removeTranslator(&german);
}

// Ctrl with a button's letter (Ctrl+A to select all, from habit) answers
// nothing: only the letter alone, or Alt with it, presses the button.
TEST(MessageBoxes, ACtrlLetterPressesNoButton) {
  QWidget owner;
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  CAskAllDlg ask("The file <a.jpg> already exists in directory:\n<out>.\ndo you want to overwrite it ?", &owner);
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ask));
    QWidget* focus = ask.focusWidget() ? ask.focusWidget() : &ask;
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
    QTimer::singleShot(0, &ask, [&ask] { ask.done(-1); });
  });
  EXPECT_EQ(ask.exec(), -1);
}

// A question for a window that has closed meanwhile belongs to the window
// on the screen, so it comes over that one and not behind it.
TEST(MessageBoxes, AQuestionForAClosedWindowBelongsToTheShownOne) {
  QWidget closed, shown;
  shown.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
  CQtPrompter prompter(&closed);
  QWidget* owner = nullptr;
  QTimer::singleShot(0, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      owner = box->parentWidget();
      static_cast<QDialog*>(box)->reject();
    }
  });
  plat::MessageBox(&prompter, "The file <a.jpg> already exists. Overwrite it?", "", plat::MB_YESNO);
  EXPECT_EQ(owner, &shown);
}
