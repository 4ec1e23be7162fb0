/*
 * Drives the file selection dialog with keys and clicks on real temporary folders, and checks what
 * it lists, what it returns in model.results and what it stores. Selector owns a dialog together
 * with the store, prompter and settings the dialog points to. A test sets the mode, the scripted
 * answers and the stored values first, then calls Open(), which shows the dialog and waits for its
 * list to load. What should last from one opening to the next is carried over by copying
 * store.values between Selectors.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMimeDatabase>
#include <QTimer>
#include <map>

#include "editor/browse/ui/FullScreenView.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <clocale>
#include <functional>
#include <memory>

#include "editor/browse/ui/FileSelectorChooser.h"
#include "editor/browse/ui/FileSelectorDlg.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/PointerState.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

using Names = std::vector<std::string>;
// Extensions are separated by "|" and match in either case. The repeated .jpg doesn't list a file
// twice.
const char kImageFilter[] = ".bmp|.dib|.jpg|.jps|.jpg|.jpeg|.png|.tif|.jp2";

// One byte will do, since the list chooses files by their extension.
void Touch(const std::string& path) { testenv::WriteBytes(path, {0}); }

std::string Folder(const std::string& name, const Names& files) {
  const std::string dir = testenv::TempFolder("selector/" + name);
  for (const std::string& f : files) Touch(dir + "/" + f);
  return dir;
}

// qWait runs the event loop between the polls, so the dialog can go on loading; a plain sleep
// would stall it. A condition that already holds returns at once.
bool WaitFor(const std::function<bool()>& done, int ms = testenv::kHangMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(10);
  }
  return true;
}

// The dialog holds pointers to the members above it. It is therefore declared last, to be
// destroyed first, and a Selector must stay at one address, which is why the recent-folders test
// passes it around in a unique_ptr.
struct Selector {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CProgramSettings settings{};
  std::unique_ptr<CFileSelectorDlg> dlg;

  explicit Selector(const std::string& filter, const std::string& folder, Names favorites = {},
                    const std::string& recentKey = "") {
    Make(filter, folder, std::move(favorites), recentKey);
  }
  // Sets up the model before anything is shown. An empty folder lets the dialog choose the newest
  // recent folder under recentKey.
  void Make(const std::string& filter, const std::string& folder, Names favorites, const std::string& recentKey) {
    CFileSelectorEnv env;
    env.store = &store;
    env.prompter = &prompter;
    env.favorites = std::move(favorites);
    env.fullScreen = &settings;
    env.programFolder = testenv::TempFolder("selector/program");
    dlg = std::make_unique<CFileSelectorDlg>(nullptr, std::move(env));
    dlg->model.SetFilter(filter);
    dlg->model.path = folder;
    dlg->model.recentKey = recentKey;
  }
  void Open() {
    dlg->show();
    QApplication::setActiveWindow(dlg.get());
    // Compares only the number of names. After a timeout it simply goes on, and the test's own
    // check of the list shows the difference.
    WaitFor([&] { return Listed().size() == Expected(); });
  }
  // What the filter lets through on disk, to know when the list is loaded.
  size_t Expected() { return CFileSelectorModel(dlg->model).ListFolder(dlg->ListedFolder()).size(); }
  // The names in the list, top to bottom.
  Names Shown() const {
    Names out;
    const QAbstractItemModel* m = dlg->List()->model();
    const QModelIndex root = dlg->List()->rootIndex();
    for (int r = 0; r < m->rowCount(root); ++r) out.push_back(m->index(r, 0, root).data().toString().toStdString());
    return out;
  }
  // Sorted by bytes, so that a test of the contents doesn't depend on the dialog's order: "B.DIA"
  // comes before "a.dia". Tests of the order itself use Shown().
  Names Listed() const {
    Names out = Shown();
    std::sort(out.begin(), out.end());
    return out;
  }
  // Favourites come first, then an empty text as the divider, then the recent folders.
  Names Combo() const {
    Names out;
    for (int i = 0; i < dlg->Recent()->count(); ++i) out.push_back(dlg->Recent()->itemText(i).toStdString());
    return out;
  }
  // setText replaces the whole text and emits textChanged but not textEdited, unlike real typing.
  void Type(QLineEdit* field, const std::string& text) {
    field->setFocus();
    field->setText(QString::fromStdString(text));
  }
  void Enter(QLineEdit* field) { QTest::keyClick(field, Qt::Key_Return); }
  // A cancelled dialog is hidden too, so the result has to be checked as well.
  bool Accepted() const { return !dlg->isVisible() && dlg->result() == QDialog::Accepted; }
  // Takes a full path but compares only its last part. Without a slash, rfind gives npos, and npos
  // + 1 is 0, so the whole text is the name.
  void Select(const std::string& file) {
    const QAbstractItemModel* m = dlg->List()->model();
    const QModelIndex root = dlg->List()->rootIndex();
    const std::string name = file.substr(file.rfind('/') + 1);
    QModelIndex i;
    for (int r = 0; r < m->rowCount(root) && !i.isValid(); ++r)
      if (m->index(r, 0, root).data().toString().toStdString() == name) i = m->index(r, 0, root);
    // This leaves only Select; the calling test runs on after the failure.
    ASSERT_TRUE(i.isValid()) << file;
    dlg->List()->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // visualRect is in the viewport's coordinates, so the click goes to the viewport and not to
    // the list.
    QTest::mouseClick(dlg->List()->viewport(), Qt::LeftButton, {}, dlg->List()->visualRect(i).center());
  }
};

}  // namespace

TEST(FileSelectorDlg, ListsFilterFilesOnlyAndImagesByContent) {
  const struct {
    const char* name;
    const char* filter;
    Names files;
    Names listed;
    bool images;
  } cases[] = {
      {"dia", ".dia", {"a.dia", "B.DIA", "c.Dia.txt", "x.jpg", "noext"}, {"B.DIA", "a.dia"}, false},
      {"withjpg", kImageFilter, {"p.JPG", "q.dib", "r.txt"}, {"p.JPG", "q.dib"}, true},
      {"dibonly", kImageFilter, {"q.dib", "s.DIB"}, {"q.dib", "s.DIB"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Folder(c.name, c.files);
    testenv::TempFolder(std::string("selector/") + c.name + "/sub.dia");  // a folder is never listed
    Selector s(c.filter, dir);
    s.Open();
    // Only the last extension counts: "c.Dia.txt" is not a .dia file.
    EXPECT_EQ(s.Listed(), c.listed);
    // p.JPG enables the button, while a folder with .dib files alone leaves it disabled.
    EXPECT_EQ(s.dlg->ImagesButton()->isEnabled(), c.images);
    EXPECT_EQ(s.dlg->windowTitle(), "File-selection");
  }
}

// The Type column says what a file is: the desktop's name of its type when
// the content bears it out, else the extension's ("DIA File": the desktop
// knows ".dia" only as another program's diagrams).
TEST(FileSelectorDlg, TypeColumnNamesWhatTheFileIs) {
  const std::string corpus = testenv::CorpusDir();
  if (corpus.empty()) KALVERO_SKIP(testenv::SkipKind::kCorpus) << "no corpus";
  const std::string dir = Folder("types", {});
  testenv::WriteBytes(dir + "/show.dia", {'/', 'p', '/', 'a', '.', 'j', 'p', 'g', '\n'});
  testenv::WriteBytes(dir + "/fake.jpg", {'t', 'e', 'x', 't', '\n'});
  testenv::WriteBytes(dir + "/photo.jpg", testenv::ReadBytes(corpus + "/jpeg/camera/exif-samples/Canon_40D.jpg"));
  // Taken from the desktop's own database, since the wording depends on the system and its
  // language.
  const std::string jpeg = QMimeDatabase().mimeTypeForName(QStringLiteral("image/jpeg")).comment().toStdString();
  Selector s(".dia|.jpg", dir);
  s.Open();
  ASSERT_EQ(s.Listed(), (Names{"fake.jpg", "photo.jpg", "show.dia"}));
  std::map<std::string, std::string> types;
  // Each call reads the whole column afresh, because the types may arrive after the names. Once
  // show.dia has its type, the checks below use that same reading.
  const auto read = [&] {
    const QAbstractItemModel* m = s.dlg->List()->model();
    const QModelIndex root = s.dlg->List()->rootIndex();
    types.clear();
    for (int r = 0; r < m->rowCount(root); ++r)
      types[m->index(r, 0, root).data().toString().toStdString()] = m->index(r, 2, root).data().toString().toStdString();
    return types["show.dia"] == "DIA File";
  };
  EXPECT_TRUE(WaitFor(read)) << types["show.dia"];
  EXPECT_EQ(types["photo.jpg"], jpeg);
  EXPECT_EQ(types["fake.jpg"], "JPG File");
}

// Without a stored width the name column is as wide as the longest name,
// so no name is cut short.
TEST(FileSelectorDlg, NameColumnTakesTheLongestName) {
  const std::string longest = "Canon_40D_holiday_in_the_mountains_2008.dia";
  const std::string dir = Folder("widths", {"a.dia", longest});
  Selector s(".dia", dir);
  s.Open();
  const QFontMetrics fm(s.dlg->List()->font());
  // Strictly wider than the text, because the cell also needs room around the name.
  EXPECT_TRUE(WaitFor([&] { return s.dlg->List()->columnWidth(0) > fm.horizontalAdvance(QString::fromStdString(longest)); }))
      << s.dlg->List()->columnWidth(0);
}

// The list shows the names in the program's one order (NameOrder.h): under
// a German locale an umlaut beside its letter, numbers by value.
TEST(FileSelectorDlg, ListsNamesInTheLocalesOrder) {
  // With a null locale this only asks. The answer may be overwritten by the next setlocale call,
  // so it is copied into a string.
  const char* was = std::setlocale(LC_COLLATE, nullptr);
  const std::string saved = was ? was : "C";
  if (!testenv::UseCollation("de_DE")) KALVERO_SKIP(testenv::SkipKind::kTool) << "locale de_DE";
  const std::string dir =
      Folder("collated", {"Zeta.jpg", "ölbild.jpg", "apfel.jpg", "Äpfel.jpg", "bild10.jpg", "Bild2.jpg", "Ofen.jpg"});
  Selector s(kImageFilter, dir);
  s.Open();
  // Uses Shown(), since Listed() would sort the order away. 2 comes before 10 by value, though "1"
  // sorts before "2" as text.
  EXPECT_EQ(s.Shown(), (Names{"apfel.jpg", "Äpfel.jpg", "Bild2.jpg", "bild10.jpg", "Ofen.jpg", "ölbild.jpg", "Zeta.jpg"}));
  // The locale belongs to the whole process, so later tests need it back. The check above is an
  // EXPECT, which doesn't return before this line.
  std::setlocale(LC_COLLATE, saved.c_str());
}

TEST(FileSelectorDlg, SaveModeNamesAndOverwriteQuestion) {
  const std::string dir = Folder("save", {"old.dia"});
  // A name without an extension gets the filter's, so "show" becomes show.dia, while "show.txt"
  // keeps its own although the filter doesn't list it. "old" becomes old.dia, which exists, so the
  // question comes up; No leaves the dialog open.
  const struct {
    const char* typed;
    std::deque<int> answers;
    const char* result;  // "" = stays open
    size_t asked;
  } cases[] = {
      {"show", {}, "show.dia", 0},
      {"show.txt", {}, "show.txt", 0},
      {"old", {plat::IDYES}, "old.dia", 1},
      {"old", {plat::IDNO}, "", 1},
      {"", {}, "", 0},  // an empty name never becomes ".dia"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Selector s(".dia", dir);
    // This is what makes it a save dialog: a new name is allowed, and an existing one is asked
    // about.
    s.dlg->model.mustExist = false;
    s.prompter.answers = c.answers;
    s.Open();
    s.Type(s.dlg->NameField(), c.typed);
    s.Enter(s.dlg->NameField());
    EXPECT_EQ(s.prompter.asked.size(), c.asked);
    if (*c.result) {
      ASSERT_TRUE(s.Accepted());
      EXPECT_EQ(s.dlg->model.results, Names{dir + "/" + c.result});
    } else {
      EXPECT_TRUE(s.dlg->isVisible());
    }
  }
}

TEST(FileSelectorDlg, PathFieldNavigatesOrTakesAFile) {
  const std::string dir = Folder("nav", {"one.dia"});
  const std::string sub = Folder("nav/deeper", {"two.dia", "three.dia"});
  {
    Selector s(".dia", dir);
    s.Open();
    s.Type(s.dlg->PathField(), sub);
    s.Enter(s.dlg->PathField());
    EXPECT_TRUE(s.dlg->isVisible());
    EXPECT_EQ(s.dlg->ListedFolder(), sub);
    // Open() waited for the first folder only, so the new one needs a wait of its own.
    EXPECT_TRUE(WaitFor([&] { return s.Listed() == Names{"three.dia", "two.dia"}; }));
  }
  {
    // Open mode: a file that doesn't exist keeps the dialog open.
    Selector s(".dia", dir);
    s.Open();
    s.Type(s.dlg->NameField(), "missing.dia");
    s.Enter(s.dlg->NameField());
    EXPECT_TRUE(s.dlg->isVisible());
  }
  {
    Selector s(".dia", dir);
    s.dlg->model.mustExist = false;
    s.prompter.answers = {plat::IDYES};
    s.Open();
    // The dialog lists dir, but the folder in the typed path wins: the result lies in sub.
    s.Type(s.dlg->PathField(), sub + "/two.dia");
    s.Enter(s.dlg->PathField());
    ASSERT_EQ(s.prompter.asked.size(), 1u);
    EXPECT_NE(s.prompter.asked[0].text.find("two.dia"), std::string::npos);
    ASSERT_TRUE(s.Accepted());
    EXPECT_EQ(s.dlg->model.results, Names{sub + "/two.dia"});
  }
}

TEST(FileSelectorDlg, TypedNameWinsOverAStaleSelection) {
  const std::string dir = Folder("stale", {"a.dia", "b.dia"});
  for (const bool retype : {false, true}) {
    SCOPED_TRACE(retype);
    Selector s(".dia", dir);
    s.dlg->model.mustExist = false;
    // Used only without retyping, when a.dia exists. "fresh" becomes fresh.dia, which is new, so
    // nothing is asked.
    s.prompter.answers = {plat::IDYES};
    s.Open();
    s.Select(dir + "/a.dia");
    EXPECT_EQ(s.dlg->NameField()->text(), "a.dia");  // a click fills the fields
    if (retype) s.Type(s.dlg->NameField(), "fresh");
    s.Enter(s.dlg->NameField());
    ASSERT_TRUE(s.Accepted());
    EXPECT_EQ(s.dlg->model.results, Names{dir + (retype ? "/fresh.dia" : "/a.dia")});
    // The selected existing file is asked about like a typed one.
    EXPECT_EQ(s.prompter.asked.size(), retype ? 0u : 1u);
  }
}

TEST(FileSelectorDlg, RecentFoldersPerKeyFavouritesForAll) {
  const std::string a = Folder("recent/a", {});
  const std::string b = Folder("recent/b", {});
  const std::string c = Folder("recent/c", {});
  const Names favorites{"/fav/x"};
  // Plays the settings file that outlasts the dialogs: open copies it into the new Selector's
  // store, and close copies that store back.
  testenv::RecordingStore shared;
  auto open = [&](const std::string& key, const std::string& folder) {
    auto s = std::make_unique<Selector>(".dia", folder, favorites, key);
    // The stored folders must be in place before Open() shows the dialog.
    s->store.values = shared.values;
    s->Open();
    return s;
  };
  auto close = [&](std::unique_ptr<Selector> s) {
    // Cancelling is enough for a folder to be remembered.
    s->dlg->reject();
    shared.values = s->store.values;
  };
  close(open("RecentDiaDirs", a));
  close(open("RecentDiaDirs", b));
  close(open("RecentMaskDirs", c));
  {
    auto s = open("RecentDiaDirs", b);
    // b was opened twice but stands once, newest first, and c stays out because it belongs to the
    // other key. The indexes are 0 for the favourite, 1 for the divider, 2 for b and 3 for a.
    EXPECT_EQ(s->Combo(), (Names{"/fav/x", "", b, a}));
    EXPECT_EQ(s->dlg->Recent()->currentIndex(), 2);
    // The divider does nothing; Ctrl removes a recent folder, not a favourite.
    s->dlg->OnRecentSelected(1);
    EXPECT_EQ(s->dlg->ListedFolder(), b);
    // Makes the dialog believe that Ctrl is held. The hook is global, so it is cleared again right
    // after the two choices.
    SetPointerHook({{}, [] { return true; }});
    s->dlg->OnRecentSelected(0);
    s->dlg->OnRecentSelected(3);
    SetPointerHook({});
    EXPECT_EQ(s->Combo(), (Names{"/fav/x", "", b}));
    // A plain choice shows the folder.
    s->dlg->OnRecentSelected(2);
    EXPECT_EQ(s->dlg->ListedFolder(), b);
    close(std::move(s));
  }
  // The removal of a has outlasted the dialog. This one isn't closed through close, so shared
  // stays as it was.
  EXPECT_EQ(open("RecentDiaDirs", "")->Combo(), (Names{"/fav/x", "", b}));
  auto mask = open("RecentMaskDirs", "");
  EXPECT_EQ(mask->Combo(), (Names{"/fav/x", "", c}));
  EXPECT_EQ(mask->dlg->ListedFolder(), c);  // no path: the newest recent folder
  // The key serves as the section, and entry "1" is its newest folder.
  EXPECT_EQ(shared.GetString("RecentMaskDirs", "1", ""), c);
}

// Folders at long paths (a deep home folder, say) among the favourites and
// the recent folders leave the window's controls whole: the list of them
// neither widens the window nor is squeezed in it.
TEST(FileSelectorDlg, LongFoldersLeaveTheLayoutWhole) {
  // Each step adds 12 characters until both parts make at least 200. With a temporary path of 20,
  // the start is 20 + 13 = 33, and 14 steps give 201. Many short names keep each one within the
  // file system's limit.
  std::string deep = "selector/long";
  while (testenv::TempDir().size() + deep.size() < 200) deep += "/a-long-name";
  const std::string folder = testenv::TempFolder(deep);
  // The same long folder is both a favourite and, by being opened, a recent one, so both halves of
  // the list are strained.
  Selector s(".dia", folder, {folder}, "RecentDiaDirs");
  s.Open();
  ASSERT_EQ(s.Combo(), (Names{folder, "", folder}));
  EXPECT_EQ(testenv::WindowLayoutFaults(*s.dlg), std::vector<std::string>{});
}

TEST(FileSelectorDlg, ImagesPicksTheShownFileWithFullScreenSettingsRestored) {
  const std::string dir = Folder("images", {"k.jpg", "m.png", "z.txt"});
  Selector s(kImageFilter, dir);
  s.settings.FullScreenText = 0;
  s.settings.ZoomFullScreen = 1;
  s.Open();
  ASSERT_TRUE(s.dlg->ImagesButton()->isEnabled());
  // Not the first image, so a view that ignored the selection and started with k.jpg would fail.
  s.Select(dir + "/m.png");
  // The full-screen view opens on the shown file; Enter takes it.
  QTimer enter;
  // The click below returns only when the modal view has closed, so the key must come from a timer
  // running inside the view's event loop. It repeats until the view is the active modal window;
  // before that the cast gives null and nothing happens.
  QObject::connect(&enter, &QTimer::timeout, [] {
    if (auto* view = qobject_cast<CFullScreenView*>(QApplication::activeModalWidget())) view->OnKey(Qt::Key_Return);
  });
  enter.start(20);
  QTest::mouseClick(s.dlg->ImagesButton(), Qt::LeftButton);
  enter.stop();
  ASSERT_TRUE(s.Accepted());
  EXPECT_EQ(s.dlg->model.results, Names{dir + "/m.png"});
  // Both settings started at chosen values, so a change left behind by the view would show here.
  EXPECT_EQ(s.settings.FullScreenText, 0);
  EXPECT_EQ(s.settings.ZoomFullScreen, 1);
}

TEST(FileSelectorDlg, KeepsPlacementAndColumnWidths) {
  const std::string dir = Folder("columns", {});
  int written = 0;
  {
    Selector s(".dia", dir);
    // 0x10000 + 173 is 65709, and its low 16 bits give 173 again.
    s.store.WriteInt("Options", "FileSelectorCW0", 0x10000 + 173);  // low 16 bits count
    s.Open();
    EXPECT_EQ(s.dlg->List()->columnWidth(0), 173);
    s.dlg->List()->setColumnWidth(1, 91);
    s.dlg->reject();
    // Widths are written when the dialog closes, so this reads after reject(), and inside the
    // block because the store goes with s.
    written = s.store.GetInt("Options", "FileSelectorCW1", 0);
    EXPECT_GT(s.store.GetInt("Options", "FileSelectorWidth", 0), 0);
  }
  EXPECT_EQ(written, 91);
}

TEST(FileSelectorChooser, ExtensionsOfPatternFilters) {
  const struct {
    Names filters;
    Names extensions;
  } cases[] = {
      {{"Programs (*.exe)", "All Files (*)"}, {}},
      {{"Files (*.bmp *.BMP *.jpg *.JPG)"}, {".bmp", ".jpg"}},
      {{"Pictures (*.png;*.tif)"}, {".png", ".tif"}},
      {{}, {}},
  };
  // Spaces and semicolons both separate patterns, and "*.bmp *.BMP" gives .bmp once. An empty
  // result stands for no restriction to known extensions, as with "*" or no filter at all.
  for (const auto& c : cases) EXPECT_EQ(ExtensionsOfFilters(c.filters), c.extensions);
}

// A name column the user never widened is not stored: the next opening, on
// a folder of longer names, fits them again.
TEST(FileSelectorDlg, TheNameColumnFitsTheNamesAgainAtTheNextOpening) {
  const std::string shortNames = Folder("fit-short", {"a.dia"});
  const std::string longest = "gam15_linear_gradient_in_sixteen_steps.dia";
  const std::string longNames = Folder("fit-long", {"b.dia", longest});
  testenv::RecordingStore kept;
  {
    Selector s(".dia", shortNames);
    s.Open();
    // Lets pending layout work run, so that the column has been fitted before the dialog closes.
    QApplication::processEvents();
    s.dlg->reject();
    kept.values = s.store.values;
  }
  // The default of -1 tells a stored 0 from no entry: 0 is written for a width the user didn't
  // choose.
  EXPECT_EQ(kept.GetInt("Options", "FileSelectorCW0", -1), 0);
  Selector s(".dia", longNames);
  // Without these values the second opening would have no stored entry, and the test would not
  // show that a stored 0 still means fitting.
  s.store.values = kept.values;
  s.Open();
  const QFontMetrics fm(s.dlg->List()->font());
  EXPECT_TRUE(WaitFor([&] { return s.dlg->List()->columnWidth(0) > fm.horizontalAdvance(QString::fromStdString(longest)); }))
      << s.dlg->List()->columnWidth(0);
}
