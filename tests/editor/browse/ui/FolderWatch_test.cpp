// The folder watch tells of a change once the folder is quiet: a file made,
// removed or renamed by another program shows in the list within half a
// second on a machine to itself (the watch's one wait and the work the
// program does for it, in its own processor time).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "editor/browse/FolderListing.h"
#include "editor/browse/FolderWatch.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/shell/IClock.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr int kShownWithinMs = 500;

std::string FolderOf(const std::string& name, int files) {
  const std::string dir = testenv::TempFolder(name);
  for (int i = 0; i < files; ++i) std::ofstream(dir + "/f" + std::to_string(1000 + i) + ".jpg") << "x" << i;
  return dir;
}

TEST(FolderWatch, EachKindOfChangeIsToldOnceWithinHalfASecond) {
  struct Case {
    const char* what;
    void (*change)(const std::string& dir);
  };
  const Case cases[] = {
      {"rename", [](const std::string& d) { ASSERT_EQ(std::rename((d + "/f1003.jpg").c_str(), (d + "/z.jpg").c_str()), 0); }},
      {"add", [](const std::string& d) { std::ofstream(d + "/new.jpg") << "n"; }},
      {"delete", [](const std::string& d) { ASSERT_EQ(std::remove((d + "/f1005.jpg").c_str()), 0); }},
      {"rewrite", [](const std::string& d) { std::ofstream(d + "/f1007.jpg", std::ios::app) << "more"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = FolderOf(std::string("watch-") + c.what, 300);
    CFolderWatch watch;
    watch.Watch(dir, ListFolderFiles(dir));
    QSignalSpy changed(&watch, &CFolderWatch::Changed);
    QCoreApplication::processEvents();
    const int64_t start = testenv::ProcessCpuMs();
    c.change(dir);
    ASSERT_TRUE(changed.wait(20000));
    EXPECT_LT(CFolderWatch::kDelayMs + testenv::ProcessCpuMs() - start, kShownWithinMs);
    watch.Watch(dir, ListFolderFiles(dir));  // what the list does when it shows the change
    EXPECT_FALSE(changed.wait(CFolderWatch::kDelayMs * 3)) << "told twice";
    EXPECT_EQ(changed.size(), 1);
  }
}

// Names the list does not show (a dot-file such as a download in
// progress, other types, a folder) come and go unheard; a picture is heard.
TEST(FolderWatch, NamesTheListDoesNotShowAreNotHeard) {
  const std::string dir = FolderOf("watch-others", 20);
  CFolderWatch watch;
  watch.Watch(dir, ListFolderFiles(dir));
  for (int i = 0; i < 3; ++i) {
    std::ofstream(dir + "/.download.jpg.part") << i;
    ASSERT_EQ(std::rename((dir + "/.download.jpg.part").c_str(), (dir + "/notes.txt").c_str()), 0);
    ASSERT_EQ(std::remove((dir + "/notes.txt").c_str()), 0);
    ASSERT_EQ(::mkdir((dir + "/folder.jpg").c_str(), 0755), 0);
    ASSERT_EQ(::rmdir((dir + "/folder.jpg").c_str()), 0);
  }
  // The kernel queued the events as each call returned: one turn reads them.
  QCoreApplication::processEvents();
  EXPECT_FALSE(watch.Pending());
  std::ofstream(dir + "/arrived.jpg") << "n";
  EXPECT_TRUE(QTest::qWaitFor([&] { return watch.Pending(); }, testenv::kHangMs));
}

// A look at a changed folder reads it once: the list showing the change
// takes the listing of the watch's check (the folder's openings are heard
// through inotify, as another program would).
TEST(FolderWatch, ALookReadsTheFolderOnce) {
  const std::string dir = FolderOf("watch-once", 50);
  CFileShellList list;
  list.DisplayFolder(dir.c_str());
  ASSERT_EQ(list.ItemCount(), 50);
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The closes too: the kernel folds an event into an equal one before it.
  ASSERT_GE(::inotify_add_watch(fd, dir.c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
  std::ofstream(dir + "/new.jpg") << "n";
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.ItemCount() == 51; }, testenv::kHangMs));
  int opened = 0;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + e->len);
      if ((e->mask & IN_OPEN) && (e->mask & IN_ISDIR) && e->len == 0) ++opened;  // the folder itself
    }
  ::close(fd);
  EXPECT_EQ(opened, 1);
}

// Time as the test says; the watch's waits run on its own timer.
class StepClock : public IClock {
 public:
  uint32_t TickCount() override { return now; }
  void SingleShot(int, std::function<void()>) override {}
  uint32_t now = 1000;
};

bool Listed(const CFileShellList& list, const std::string& path) {
  std::string item;
  for (int i = 0; i < list.ItemCount(); ++i)
    if (list.GetItemPath(item, i) && item == path) return true;
  return false;
}

// Another program makes and removes a file every 5 ms in the shown folder
// of 300 pictures for three seconds: the folder is listed at most once per
// kMinGapMs, and a picture that comes or goes is in the list, or out of it,
// within a second.
TEST(FolderWatch, AFolderThatKeepsChangingIsListedAtMostOncePerGapAndShowsChangesWithinASecond) {
  const std::string dir = FolderOf("watch-busy", 300);
  CFileShellList list;
  StepClock clock;
  CFolderWatch& watch = list.Watch();
  watch.SetClock(&clock);
  list.DisplayFolder(dir.c_str());
  ASSERT_EQ(list.ItemCount(), 300);
  const std::string churn = dir + "/churn.jpg", arrived = dir + "/arrived.jpg", left = dir + "/f1100.jpg";
  const uint32_t start = clock.now;
  uint32_t arrivedAt = 0, shownAt = 0, leftAt = 0, goneAt = 0;
  for (int step = 0; step < 600; ++step) {
    const bool hearing = !watch.Pending();
    std::ofstream(churn) << step;
    ASSERT_EQ(std::remove(churn.c_str()), 0);
    if (step == 100) {
      std::ofstream(arrived) << "new";
      arrivedAt = clock.now;
    }
    if (step == 300) {
      ASSERT_EQ(std::remove(left.c_str()), 0);
      leftAt = clock.now;
    }
    // The change is heard when the entries are, and not otherwise.
    if (hearing) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return watch.Pending(); }, testenv::kHangMs)) << step;
    }
    QCoreApplication::processEvents();
    clock.now += 5;
    watch.RunDue();
    if (!shownAt && Listed(list, arrived)) shownAt = clock.now;
    if (leftAt && !goneAt && !Listed(list, left)) goneAt = clock.now;
  }
  const int checks = watch.Checks();
  EXPECT_LE(checks, int((clock.now - start) / CFolderWatch::kMinGapMs) + 1);
  EXPECT_GE(checks, 3) << "the folder is followed";
  ASSERT_GT(shownAt, 0u) << "the new picture is listed";
  EXPECT_LE(shownAt - arrivedAt, 1000u);
  ASSERT_GT(goneAt, 0u) << "the removed picture leaves the list";
  EXPECT_LE(goneAt - leftAt, 1000u);
  EXPECT_EQ(list.ItemCount(), 300);
}

}  // namespace

namespace {

// Another program's scratch picture comes and goes all the time in the
// shown folder: the list is not shown again for it,
// while a picture that arrives and stays is listed within a second.
TEST(FolderWatch, APictureThatComesAndGoesAllTheTimeIsNotShownAgainAtEachLook) {
  const std::string dir = FolderOf("watch-flicker", 300);
  CFileShellList list;
  StepClock clock;
  CFolderWatch& watch = list.Watch();
  watch.SetClock(&clock);
  list.DisplayFolder(dir.c_str());
  QSignalSpy told(&watch, &CFolderWatch::Changed);
  const std::string flicker = dir + "/scratch.jpg", arrived = dir + "/arrived.jpg";
  uint32_t arrivedAt = 0, shownAt = 0;
  for (int step = 0; step < 600; ++step) {
    const bool hearing = !watch.Pending();
    // There 20 ms of every 35, so that the looks find it now there, now not.
    if (step % 7 == 0) std::ofstream(flicker) << step;
    if (step % 7 == 4) {
      ASSERT_EQ(std::remove(flicker.c_str()), 0);
    }
    if (step == 300) {
      std::ofstream(arrived) << "new";
      arrivedAt = clock.now;
    }
    if (hearing && (step % 7 == 0 || step % 7 == 4 || step == 300)) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return watch.Pending(); }, testenv::kHangMs)) << step;
    }
    QCoreApplication::processEvents();
    clock.now += 5;
    watch.RunDue();
    if (!shownAt && Listed(list, arrived)) shownAt = clock.now;
  }
  EXPECT_GE(watch.Checks(), 3) << "the folder is followed";
  ASSERT_GT(shownAt, 0u) << "the picture that stayed is listed";
  EXPECT_LE(shownAt - arrivedAt, 1000u);
  EXPECT_LE(told.size(), 1) << "shown again " << told.size() << " times in " << watch.Checks() << " looks";
  EXPECT_FALSE(Listed(list, flicker));
}

}  // namespace

// After a quiet spell longer than the watch's pace the folder is listened
// to again: a picture that arrives then is told too.
TEST(FolderWatch, APictureAfterAQuietSpellIsToldToo) {
  const std::string dir = FolderOf("watch-quiet", 10);
  CFolderWatch watch;
  watch.Watch(dir, ListFolderFiles(dir));
  QSignalSpy changed(&watch, &CFolderWatch::Changed);
  QCoreApplication::processEvents();
  std::ofstream(dir + "/first.jpg") << "1";
  ASSERT_TRUE(changed.wait(20000));
  watch.Watch(dir, ListFolderFiles(dir));
  EXPECT_FALSE(changed.wait(CFolderWatch::kDelayMs * 3)) << "told twice";
  std::ofstream(dir + "/second.jpg") << "2";
  ASSERT_TRUE(changed.wait(20000)) << "the second picture was not told";
  EXPECT_EQ(changed.size(), 2);
}

namespace {

// A list of the folder's pictures whose watch runs on a clock the test moves.
struct SteppedList {
  CFileShellList list;
  StepClock clock;
  explicit SteppedList(const std::string& dir) {
    list.Watch().SetClock(&clock);
    list.DisplayFolder(dir.c_str());
  }
  CFolderWatch& Watch() { return list.Watch(); }
  // Waits until the change another program just made is heard.
  bool Hear() { return QTest::qWaitFor([&] { return Watch().Pending(); }, testenv::kHangMs); }
  // Moves the clock by ms in steps of 5, running what is due after each;
  // each(elapsed) is asked after each step, and the run stops when it says
  // false.
  void Run(uint32_t ms, const std::function<bool(uint32_t elapsed)>& each) {
    for (uint32_t t = 5; t <= ms; t += 5) {
      QCoreApplication::processEvents();
      clock.now += 5;
      Watch().RunDue();
      if (!each(t)) return;
    }
  }
  // The time it took until path was listed, or 0 when it was not within ms.
  uint32_t ListedWithin(const std::string& path, uint32_t ms) {
    uint32_t at = 0;
    Run(ms, [&](uint32_t t) {
      if (Listed(list, path)) at = t;
      return at == 0;
    });
    return at;
  }
};

}  // namespace

// A shown picture that another program removes and makes anew (a rewrite
// by delete and create) stays in the list at every look: only a new name
// that flickers waits until it stays.
TEST(FolderWatch, AShownPictureMadeAnewStaysListed) {
  const std::string dir = FolderOf("watch-made-anew", 5);
  SteppedList s(dir);
  const std::string picture = dir + "/f1002.jpg";
  ASSERT_TRUE(Listed(s.list, picture));
  std::ofstream(dir + "/arrived.jpg") << "n";
  ASSERT_TRUE(s.Hear());
  bool alwaysListed = true, arrivedListed = false;
  s.Run(1500, [&](uint32_t t) {
    // Just before the look that the arrival asked for.
    if (t == CFolderWatch::kDelayMs - 10) {
      EXPECT_EQ(std::remove(picture.c_str()), 0);
      std::ofstream(picture) << "made anew";
    }
    alwaysListed = alwaysListed && Listed(s.list, picture);
    arrivedListed = arrivedListed || Listed(s.list, dir + "/arrived.jpg");
    return true;
  });
  EXPECT_TRUE(alwaysListed) << "the picture left the list for a while";
  EXPECT_TRUE(arrivedListed);
  EXPECT_EQ(s.list.ItemCount(), 6);
}

// A new picture that flickered just before the look (made, removed and made
// again) and then stays is looked at again by itself and listed within a
// second, with nothing else changing in the folder.
TEST(FolderWatch, AFlickeringPictureThatStaysIsListedWithoutAnotherChange) {
  const std::string dir = FolderOf("watch-flicker-stays", 5);
  SteppedList s(dir);
  const std::string picture = dir + "/arrived.jpg";
  std::ofstream(picture) << "1";
  ASSERT_TRUE(s.Hear());
  uint32_t madeAt = 0, shownAt = 0;
  s.Run(2000, [&](uint32_t t) {
    if (t == CFolderWatch::kDelayMs - 10) {
      EXPECT_EQ(std::remove(picture.c_str()), 0);
      std::ofstream(picture) << "2";
      madeAt = t;
    }
    if (!shownAt && Listed(s.list, picture)) shownAt = t;
    return true;
  });
  ASSERT_GT(madeAt, 0u);
  ASSERT_GT(shownAt, 0u) << "the picture that stayed was never listed";
  EXPECT_GT(shownAt, madeAt) << "a flickering picture is listed once it stayed, not at the first look";
  EXPECT_LE(shownAt - madeAt, 1000u);
}

// A picture removed and, after a quiet spell, made again under its name is
// no flicker: it is listed within a second, as any new picture.
TEST(FolderWatch, APictureMadeAgainLongAfterItWentIsListed) {
  const std::string dir = FolderOf("watch-made-again", 5);
  SteppedList s(dir);
  const std::string picture = dir + "/f1003.jpg";
  ASSERT_EQ(std::remove(picture.c_str()), 0);
  ASSERT_TRUE(s.Hear());
  s.Run(3000, [&](uint32_t) { return true; });
  ASSERT_FALSE(Listed(s.list, picture)) << "the removed picture stays listed";
  std::ofstream(picture) << "again";
  ASSERT_TRUE(s.Hear());
  const uint32_t shown = s.ListedWithin(picture, 3000);
  EXPECT_GT(shown, 0u) << "the picture made again was never listed";
  EXPECT_LE(shown, 1000u);
}
