// The help pages: every topic the program can open exists in English and
// German with its anchor, no page links to nowhere, and the help window
// shows the page of the chosen language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "editor/shell/IHelp.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/automation/ui/GetPart.h"
#include "editor/browse/ui/CameraBar.h"
#include "editor/browse/ui/CopyMove.h"
#include "editor/browse/ui/ImageFileList.h"
#include "editor/print/ui/IndexHeadlines.h"
#include "editor/shell/ui/AboutDlg.h"
#include "editor/shell/ui/AskAllDlg.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/HelpWindow.h"
#include "editor/shell/ui/OptionsDlg.h"
#include "editor/shell/ui/QtHelp.h"
#include "editor/tools_retouch/ui/GetFont.h"
#include "editor/tools_tone/ui/ColorRangeBase.h"
#include "editor/tools_tone/ui/GetGamma.h"
#include "editor/tools_tone/ui/GetLightRange.h"
#include "editor/tools_tone/ui/GetResize.h"
#include "editor/tools_tone/ui/GetScale.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// Checks the help from two sides: the pages on disk against what the sources ask for, and live
// dialogs against the topics they open on F1. For the first, regular expressions collect pages and
// anchors from the .cpp files, and each must exist in the English folder and in its "de"
// subfolder. For the second, windows are shown, F1 is pressed, and a recording help notes the
// topic instead of showing it. The sources are read as plain text while the tests run, so the
// source tree must be present, and a topic is found only if written in the form the expressions
// expect.
const QString kHelp = QStringLiteral(KALVERO_SOURCE_DIR "/editor/resources/help");

// A file that cannot be opened reads as empty text; TopicShipped and the scan of the dialog
// classes count on that to report it as a failure.
QString Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The anchors a page defines (id and name attributes).
std::set<QString> Anchors(const QString& html) {
  std::set<QString> out;
  static const QRegularExpression def(QStringLiteral("(?:id|name)=\"([^\"]+)\""));
  // Takes the text between the double quotes, so name="Skalieren" gives Skalieren, whichever tag
  // carries it. The set drops repeats.
  for (auto it = def.globalMatch(html); it.hasNext();) out.insert(it.next().captured(1));
  return out;
}

// Every (page, anchor) the sources open: help calls with literal texts,
// dialog bases given their page and anchor, the settings pages' anchors,
// the about box's links and the manual.
std::set<std::pair<QString, QString>> Topics() {
  std::set<std::pair<QString, QString>> topics{{QStringLiteral("index.htm"), QString()}};
  // Matches two literals side by side, such as "Umformen.htm", "GroesseVeraendern", parted by a
  // comma and exactly one space. The anchor may be empty.
  const QRegularExpression call(QStringLiteral("\"(\\w+\\.htm)\", \"([^\"]*)\""));
  // Here page and anchor share one literal, "Page.htm#Anchor"; without the # part the second
  // capture is empty and only the page is asked for.
  const QRegularExpression about(QStringLiteral("AboutLinks::k\\w+\\[\\] = \"(\\w+\\.htm)(?:#(\\w+))?\""));
  QDir root(QStringLiteral(KALVERO_SOURCE_DIR "/editor"));
  for (const QString& rel : QDir(root).entryList({QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
    // Looks in each direct subfolder of editor and in its ui folder, no deeper. A folder without
    // ui gives an empty file list.
    for (const QString& sub : {rel, rel + QStringLiteral("/ui")}) {
      QDir d(root.filePath(sub));
      for (const QString& file : d.entryList({QStringLiteral("*.cpp")}, QDir::Files)) {
        const QString text = Read(d.filePath(file));
        for (auto it = call.globalMatch(text); it.hasNext();) {
          const auto m = it.next();
          topics.insert({m.captured(1), m.captured(2)});
        }
        for (auto it = about.globalMatch(text); it.hasNext();) {
          const auto m = it.next();
          topics.insert({m.captured(1), m.captured(2)});
        }
      }
    }
  }
  const QString options = Read(root.filePath(QStringLiteral("shell/ui/OptionsDlg.cpp")));
  // Keeps what follows the marker, then cuts at the first closing brace, which leaves just the
  // quoted names of the array. If the marker is not found the text is empty and no settings
  // anchors are added.
  const QString anchors = options.section(QStringLiteral("kAnchors[] = {"), 1).section(u'}', 0, 0);
  static const QRegularExpression quoted(QStringLiteral("\"(\\w+)\""));
  for (auto it = quoted.globalMatch(anchors); it.hasNext();) topics.insert({QStringLiteral("Optionen.htm"), it.next().captured(1)});
  return topics;
}

// Answers true for whatever it is asked, so it proves only which topic was requested; whether the
// page exists is for TopicShipped to say.
struct RecordingHelp : IHelp {
  std::vector<std::string> shown;
  bool ShowTopic(const std::string& page, const std::string& anchor) override {
    shown.push_back(page + "#" + anchor);
    return true;
  }
};

}  // namespace

TEST(HelpPages, EveryTopicHasItsPageAndAnchorInBothLanguages) {
  const auto topics = Topics();
  // Guards against an empty pass: if the expressions or the path stopped matching, the loops below
  // would have nothing to check.
  ASSERT_GT(topics.size(), 50u);
  for (const QString& folder : {kHelp, kHelp + QStringLiteral("/de")}) {
    // Kept per language folder, so a page named by many topics is read once for each language.
    std::map<QString, std::set<QString>> anchors;
    for (const auto& [page, anchor] : topics) {
      const QString path = folder + u'/' + page;
      if (!anchors.count(page)) {
        // A missing page ends the test, while a missing anchor below is only noted, so one run
        // lists the missing anchors up to that point.
        ASSERT_TRUE(QFile::exists(path)) << "missing page " << path.toStdString();
        anchors[page] = Anchors(Read(path));
      }
      if (!anchor.isEmpty()) {
        EXPECT_TRUE(anchors[page].count(anchor)) << path.toStdString() << " has no anchor " << anchor.toStdString();
      }
    }
  }
}

TEST(HelpPages, NoLinkGoesNowhere) {
  // Covers src as well as href, so pictures are checked along with links and style sheets.
  const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
  int pages = 0, links = 0;
  for (const QString& folder : {kHelp, kHelp + QStringLiteral("/de")}) {
    QDir dir(folder);
    for (const QString& file : dir.entryList({QStringLiteral("*.htm")}, QDir::Files)) {
      ++pages;
      const QString html = Read(dir.filePath(file));
      EXPECT_TRUE(html.contains(QStringLiteral("kalvero.css"))) << file.toStdString() << " lacks the style sheet";
      EXPECT_TRUE(html.contains(QStringLiteral("<h1"))) << file.toStdString();
      for (auto it = link.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        // Skipped before counting, so the total below covers only links between the shipped files.
        // The prefix "http" takes in https too.
        if (target.startsWith(QStringLiteral("http")) || target.startsWith(QStringLiteral("mailto:"))) continue;
        ++links;
        // "Bild.htm#GammaKorrektur" splits into the file and the anchor; "#GammaKorrektur" leaves
        // the file empty, which means the page itself.
        const QString file2 = target.section(u'#', 0, 0), anchor = target.section(u'#', 1);
        // Links are relative to the folder of the page, so "../x.htm" in a German page leads to
        // the English folder once cleanPath has resolved it.
        const QString path = file2.isEmpty() ? dir.filePath(file) : QDir::cleanPath(dir.filePath(file2));
        ASSERT_TRUE(QFile::exists(path)) << file.toStdString() << " links to missing " << target.toStdString();
        if (!anchor.isEmpty()) {
          EXPECT_TRUE(Anchors(Read(path)).count(anchor)) << file.toStdString() << " links to " << target.toStdString();
        }
      }
    }
  }
  // Both minimums keep the test from passing when the folder is empty or the link expression no
  // longer matches.
  EXPECT_GT(pages, 40);
  EXPECT_GT(links, 40);
}

TEST(HelpPages, HelpWindowShowsThePageOfTheChosenLanguage) {
  CQtHelp help(kHelp.toStdString());
  // The checks show the numbers' meaning: 7 gives the German page, 9 the English one. The same
  // help object is used for both, so the language has to be looked up at each ShowTopic.
  SelectToolbarLanguage(7);
  ASSERT_TRUE(help.ShowTopic("Bild.htm", "GammaKorrektur"));
  EXPECT_TRUE(help.Window()->toPlainText().contains(QStringLiteral("Gammakorrektur")));
  SelectToolbarLanguage(9);
  ASSERT_TRUE(help.ShowTopic("Bild.htm", "GammaKorrektur"));
  EXPECT_TRUE(help.Window()->toPlainText().contains(QStringLiteral("Gamma correction")));
  help.Window()->close();
}

// No CHelpKey filter is installed here, so these dialogs have to deal with F1 themselves.
TEST(HelpPages, F1InDialogsOpensTheirPage) {
  RecordingHelp help;
  testenv::RecordingStore store;
  CProgramSettings program;
  CDib image;
  ASSERT_TRUE(image.Create(80, 60, 24));
  // The environment holds pointers to the locals above; each dialog lives in an inner block and is
  // gone before them.
  AdjustDialogEnv env;
  env.services.settings = &store;
  env.services.help = &help;
  env.program = &program;
  env.image = &image;
  {
    CGetGamma gamma(env);
    gamma.show();
    QApplication::processEvents();
    QTest::keyClick(&gamma, Qt::Key_F1);
    gamma.reject();
  }
  {
    CPathFavorites favorites;
    CAppFolders folders("/nonexistent", testenv::TempFolder("help-options"));
    COptionsContext ctx;
    ctx.services.settings = &store;
    ctx.services.help = &help;
    ctx.settings = &program;
    ctx.favorites = &favorites;
    ctx.folders = &folders;
    COptionsDlg options(ctx);
    options.show();
    QApplication::processEvents();
    QTest::keyClick(&options, Qt::Key_F1);
    options.reject();
  }
  {
    // The about box's links open shipped pages.
    CAboutDlg about("/nonexistent", nullptr, &help);
    about.show();
    QApplication::processEvents();
    // A link is clicked here instead of pressing F1; it has to reach the same help object with
    // index.htm and no anchor.
    QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("Link698")), Qt::LeftButton);
  }
  // The order is that of the blocks above, one entry each; a dialog asking twice would fail the
  // comparison.
  EXPECT_EQ(help.shown, (std::vector<std::string>{"Bild.htm#GammaKorrektur", "Optionen.htm#OptionenDiverses",
                                                  "index.htm#"}));
}

namespace {

// Presses F1 on the control that has the focus in w (w itself when none).
void PressF1(QWidget* w) {
  w->show();
  w->activateWindow();
  // Lets the show and the activation take effect, so that the focused control is known before it
  // is looked up.
  QApplication::processEvents();
  QWidget* target = w->focusWidget() ? w->focusWidget() : w;
  QTest::keyClick(target, Qt::Key_F1);
}

// Splits "page#anchor" again. "KameraKontext.htm#" has no anchor, so the page alone must be there,
// and it must have text in both languages.
bool TopicShipped(const std::string& topic) {
  const QString page = QString::fromStdString(topic).section(u'#', 0, 0);
  const QString anchor = QString::fromStdString(topic).section(u'#', 1);
  for (const QString& folder : {kHelp, kHelp + QStringLiteral("/de")}) {
    const QString html = Read(folder + u'/' + page);
    if (html.isEmpty() || (!anchor.isEmpty() && !Anchors(html).count(anchor))) return false;
  }
  return true;
}

}  // namespace

// Dialogs and panes that declare their topic: F1 on their focused control
// opens it, and that page and anchor ship in both languages.
TEST(HelpPages, F1OpensTheDeclaredTopicOfEveryKindOfWindow) {
  RecordingHelp help;
  CHelpKey key(&help);
  // On the application object the filter sees key presses before the focused control does, so the
  // windows below need only declare a topic.
  qApp->installEventFilter(&key);
  testenv::RecordingStore store;
  CServices services;
  services.settings = &store;
  services.help = &help;
  CDib image;
  ASSERT_TRUE(image.Create(320, 240, 24));
  CFixedProviderFormats formats;
  const std::vector<std::string> headlines{"Summer"};
  CProgramSettings program;
  AdjustDialogEnv env;
  env.services = services;
  env.program = &program;
  env.image = &image;
  // Holds a maker instead of a window, so each window is built only when its turn comes and is
  // gone before the next.
  struct Row {
    const char* topic;
    std::function<std::unique_ptr<QWidget>()> make;
  };
  const std::vector<Row> rows{
      {"Umformen.htm#Skalieren", [&] { return std::make_unique<CGetScale>(&image, formats, nullptr); }},
      {"Umformen.htm#GroesseVeraendern", [&] { return std::make_unique<CGetResize>(services, nullptr); }},
      {"Batch.htm#BatchBild", [&] { return std::make_unique<CGetPart>(320, 240, 0, 0, 10, 10, nullptr); }},
      {"Datei.htm#KopierenVerschieben", [&] { return std::make_unique<CCopyMove>(nullptr); }},
      {"Datei.htm#BildAuswahl", [&] { return std::make_unique<CImageFileList>(nullptr, &store); }},
      {"Indexdruck.htm#Ueberschriften", [&] { return std::make_unique<CIndexHeadlines>(headlines, nullptr); }},
      {"Effekte.htm#Beschriftung", [&] { return std::make_unique<CGetFont>(nullptr); }},
      {"KameraKontext.htm#", [&] { return std::make_unique<CCameraBar>(); }},
      {"Maskieren.htm#Farbbereich", [&] { return std::make_unique<CGetColorRange>(env, nullptr); }},
      {"Maskieren.htm#Helligkeitsbereich", [&] { return std::make_unique<CGetLightRange>(env, nullptr); }},
  };
  for (const Row& row : rows) {
    // Cleared for each row, so the comparison below demands exactly one call, made by this window.
    help.shown.clear();
    auto w = row.make();
    PressF1(w.get());
    EXPECT_EQ(help.shown, std::vector<std::string>{row.topic});
    EXPECT_TRUE(TopicShipped(row.topic)) << row.topic;
    w->close();
  }
  // A shared question box takes the topic of the dialog that asked; over a
  // window without a topic F1 stays with that window.
  {
    // The resize dialog is only shown; F1 goes to the question box, which has to find the topic
    // through its parent.
    CGetResize owner(services, nullptr);
    owner.show();
    CAskAllDlg ask("Replace?", &owner);
    help.shown.clear();
    PressF1(&ask);
    EXPECT_EQ(help.shown, std::vector<std::string>{"Umformen.htm#GroesseVeraendern"});
    // A bare QWidget declares nothing, so the question box above it has no topic to take and the
    // help must not be called.
    QWidget plain;
    plain.show();
    CAskAllDlg lone("Replace?", &plain);
    help.shown.clear();
    PressF1(&lone);
    EXPECT_TRUE(help.shown.empty());
  }
  // Takes the filter off again, so F1 in later tests does not end up in this test's help.
  qApp->removeEventFilter(&key);
}

// No dialog or pane is left where F1 does nothing: each one handles the key,
// declares a topic, or takes its owner's.
TEST(HelpPages, EveryDialogAndPaneHasAHelpTopic) {
  // Finds classes whose first base is one of the five listed, written "class Name : public Base",
  // and captures the name. The closing word boundary keeps longer base names from matching.
  const QRegularExpression cls(
      QStringLiteral("class (\\w+) : public (?:QDialog|CResizableDialog|CToolDialog|QDockWidget|CDockPane)\\b"));
  // Bases, and the thumbnail browser shared with the viewer, whose Kalvero
  // subclass declares the topic.
  const std::set<QString> bases{QStringLiteral("CResizableDialog"), QStringLiteral("CToolDialog"),
                                QStringLiteral("CDockPane"), QStringLiteral("CFullScreenBrowser")};
  // One of these texts anywhere in the .cpp file is enough. The search is by file, so classes that
  // share a file are judged together.
  const QStringList wired{QStringLiteral("Key_F1"), QStringLiteral("helpRequested"), QStringLiteral("SetHelpTopic("),
                          QStringLiteral("InheritHelpTopic(")};
  int checked = 0;
  QDirIterator it(QStringLiteral(KALVERO_SOURCE_DIR "/editor"), {QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString header = it.next();
    // Only headers below a ui folder are looked at, though the iterator walks the whole editor
    // tree.
    if (!header.contains(QStringLiteral("/ui/"))) continue;
    for (auto m = cls.globalMatch(Read(header)); m.hasNext();) {
      const QString name = m.next().captured(1);
      if (bases.count(name)) continue;
      ++checked;
      // Dropping the two characters of ".h" and adding ".cpp" gives the source beside the header.
      // If there is none, the text is empty and the class is reported.
      QString source = Read(header.chopped(2) + QStringLiteral(".cpp"));
      const bool ok = std::any_of(wired.begin(), wired.end(), [&](const QString& w) { return source.contains(w); });
      EXPECT_TRUE(ok) << name.toStdString() << " (" << header.toStdString() << ") has no help for F1";
    }
  }
  // Without this minimum, a class expression that matched nothing would let the test pass.
  EXPECT_GT(checked, 40);
}
