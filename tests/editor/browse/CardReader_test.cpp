// The memory card as a camera over a mount table of our own: finding the
// card, its tree, thumbnails, block copies and deletes.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "editor/browse/CameraReport.h"
#include "editor/browse/CardReader.h"
#include "editor/browse/MountList.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/ops/Dib24Work.h"
#include "tests/editor/browse/CameraFakes.h"
#include "platform/Prompter.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestPictures.h"

namespace fs = std::filesystem;

namespace {

// The two flags are separate because a disk may count as removable by either: the kernel's
// removable flag or a place on the USB bus.
struct FakeDisk {
  std::string device;      // "/dev/sdb1"
  std::string mountPoint;  // below the fake root
  bool removable = false;
  bool usb = false;
};

// A root with proc/self/mountinfo and sys/block for the disks; returns it.
std::string MakeRoot(const std::string& name, const std::vector<FakeDisk>& disks) {
  const std::string root = testenv::TempFolder(name);
  fs::create_directories(root + "/proc/self");
  std::ofstream info(root + "/proc/self/mountinfo");
  // This row comes first, so in Mounts() the disks start at index 1.
  info << "22 1 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n";
  int id = 30;
  for (const FakeDisk& d : disks) {
    fs::create_directories(root + d.mountPoint);
    std::string escaped;
    // The table's fields are separated by spaces, so the kernel writes a space inside a path as
    // the octal escape \040. Left as it is, "/media/my card" would break into two fields.
    for (char c : root + d.mountPoint) escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
    info << id++ << " 1 8:17 / " << escaped << " rw,relatime shared:1 - vfat " << d.device << " rw\n";
    const std::string part = fs::path(d.device).filename().string();
    // "/dev/sdb1" gives the partition "sdb1" and the disk "sdb". Cutting after three characters
    // means that a FakeDisk needs a device name of this form.
    const std::string disk = part.substr(0, 3);
    // As on a real system, the entry in sys/block is a link into the device tree. The "usb1" part
    // of the link's target is the only thing that marks a USB disk whose removable file says 0.
    const std::string real = root + "/sys/devices/pci0000:00/" + (d.usb ? "usb1/1-1/" : "ata1/") + "block/" + disk;
    fs::create_directories(real + "/" + part);
    std::ofstream(real + "/removable") << (d.removable ? "1\n" : "0\n");
    fs::create_directories(root + "/sys/block");
    // With two partitions on one disk the link is already there for the second; the error code
    // keeps that from throwing.
    std::error_code ec;
    fs::create_directory_symlink(real, root + "/sys/block/" + disk, ec);
  }
  return root;
}

// Creates missing parent folders and replaces an existing file, so a test can call it again to
// change a picture.
void WriteFile(const std::string& path, size_t size, char fill = 'x') {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << std::string(size, fill);
}

class CountingReader : public CCardReader {
 public:
  using CCardReader::CCardReader;
  std::vector<uint64_t> shown;  // the done amount at each progress update
  void UpdateProgress() override { shown.push_back(Done()); }
};

}  // namespace

TEST(MountList, RemovableByFlagUsbOrNotAtAll) {
  const std::string root = MakeRoot("mounts", {{"/dev/sda1", "/mnt/fixed", false, false},
                                               {"/dev/sdb1", "/media/my card", true, false},
                                               {"/dev/sdc1", "/media/stick", false, true}});
  const std::vector<CMount> mounts = CMountList(root).Mounts();
  // The /proc row and the three disks, in the order of the table; Mounts() itself filters nothing
  // out.
  ASSERT_EQ(mounts.size(), 4u);
  EXPECT_EQ(mounts[0].mountPoint, "/proc");
  EXPECT_FALSE(mounts[0].removable);
  EXPECT_EQ(mounts[1].mountPoint, root + "/mnt/fixed");
  EXPECT_FALSE(mounts[1].removable);
  EXPECT_EQ(mounts[2].mountPoint, root + "/media/my card");
  EXPECT_EQ(mounts[2].device, "/dev/sdb1");
  EXPECT_TRUE(mounts[2].removable);
  // The stick's removable file says 0, so this result comes from its USB path alone.
  EXPECT_TRUE(mounts[3].removable);
}

// The volumes are the table's mount points less the kernel's own file
// systems and what lies below /dev, /proc, /sys, /var/run and /var/lock; a
// FUSE or network mount counts like a disk. The table is read as it
// stands: escapes decoded, every mount point once.
TEST(MountList, VolumeRootsAreTheUsersFileSystems) {
  // No folders are made for these rows and the mount points lack the root's prefix, so the outcome
  // depends on the table's text alone.
  const std::string root = testenv::TempFolder("volumes");
  fs::create_directories(root + "/proc/self");
  std::ofstream(root + "/proc/self/mountinfo")
      << "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 0:5 / /dev rw - devtmpfs udev rw\n"
         "3 2 0:6 / /dev/pts rw - devpts devpts rw\n"
         "4 1 0:7 / /proc rw - proc proc rw\n"
         "5 4 0:8 / /proc/sys/fs/binfmt_misc rw - autofs systemd-1 rw\n"
         "6 1 0:9 / /sys rw - sysfs sysfs rw\n"
         "7 6 0:10 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
         "8 1 0:11 / /run rw - tmpfs tmpfs rw\n"
         "9 8 0:12 / /run/netns/one rw - nsfs nsfs rw\n"
         "10 8 0:13 / /run/user/1000 rw - tmpfs tmpfs rw\n"
         "11 1 0:14 / /var/run/lock rw - tmpfs tmpfs rw\n"
         "12 1 8:17 / /media/my\\040card rw - vfat /dev/sdb1 rw\n"
         "13 1 0:15 / /mnt/server shared:1 rw - fuse.sshfs me@server: rw\n"
         "14 1 0:16 / /mnt/server rw - fuse.sshfs me@server: rw\n"
         "15 1 0:17 / /devices rw - ext4 /dev/sdc1 rw\n";
  // /run/netns/one goes because of its type, nsfs, while /run/user/1000 beside it stays. /devices
  // stays although it begins with the letters of /dev, so a path is below a folder only if a "/"
  // follows the name. /mnt/server has two rows and comes out once.
  EXPECT_EQ(CMountList::VolumeRoots(CMountList(root).Mounts()),
            (std::vector<std::string>{"/", "/run", "/run/user/1000", "/media/my card", "/mnt/server", "/devices"}));
}

TEST(CardReader, FindsTheFirstRemovableCardAndWaitsForOneBeingInserted) {
  // Each disk fails or passes for a different reason: the first has a DCIM folder but is fixed,
  // the second is removable but has no DCIM, and the third gets its DCIM only while the reader
  // waits.
  const std::string root = MakeRoot("find", {{"/dev/sda1", "/mnt/fixed", false, false},
                                             {"/dev/sdb1", "/media/empty", true, false},
                                             {"/dev/sdc1", "/media/card", false, true}});
  fs::create_directories(root + "/mnt/fixed/DCIM");  // not removable: never taken
  CMountList mounts(root);
  int sleeps = 0;
  bool insert = true;
  // The reader is given its sleep as a function, so the test takes no real time and can insert the
  // card at an exact moment. The folder appears during the third sleep and the fourth search finds
  // it.
  CCardReader reader({}, mounts, [&](int ms) {
    EXPECT_EQ(ms, 100);
    if (++sleeps == 3 && insert) fs::create_directories(root + "/media/card/DCIM");
  });
  std::string found;
  ASSERT_TRUE(reader.FindCardDrive(found));
  EXPECT_EQ(found, root + "/media/card");
  EXPECT_EQ(reader.RootPath(), found);
  EXPECT_EQ(sleeps, 3);

  fs::remove_all(root + "/media/card/DCIM");
  sleeps = 0;
  insert = false;
  EXPECT_FALSE(reader.FindCardDrive(found));
  // The reader sleeps between searches and not after the last one, which makes a wait of 900 ms
  // with a real sleep.
  EXPECT_EQ(sleeps, 9);  // ten searches

  // This root has no mount table at all, which counts as no mounts. Without a removable disk there
  // is nothing to wait for, so the search gives up at once.
  CMountList none(testenv::TempFolder("nomounts"));
  CCardReader alone({}, none, [&](int) { ++sleeps; });
  sleeps = 0;
  EXPECT_FALSE(alone.FindCardDrive(found));
  EXPECT_EQ(sleeps, 0);
}

TEST(CardReader, TreeMarksPictureFoldersAndScansALinkLoopOnce) {
  const std::string root = MakeRoot("tree", {{"/dev/sdb1", "/media/card", true, false}});
  const std::string card = root + "/media/card";
  WriteFile(card + "/DCIM/100OLYMP/P1.JPG", 10);
  WriteFile(card + "/DCIM/100OLYMP/notes.txt", 10);
  WriteFile(card + "/DCIM/100OLYMP/p2.jpeg", 10);
  fs::create_directories(card + "/DCIM/101EMPTY");
  WriteFile(card + "/DCIM/102/SUB/clip.MPG", 10);
  // The link leads back to a folder above it; a scan that followed it would go down
  // 102/loop/102/loop without end.
  fs::create_directory_symlink(card + "/DCIM", card + "/DCIM/102/loop");
  // A link to a picture is no picture of its own: it is missing from Files() below, and 102 stays
  // unmarked.
  fs::create_symlink(card + "/DCIM/100OLYMP/P1.JPG", card + "/DCIM/102/link.jpg");
  CMountList mounts(root);
  CCardReader reader({}, mounts, [](int) {});
  camerafake::Tree tree;
  // Open has to clear the tree first, or this node would show up in the lines compared below.
  tree.InsertItem("left over", 0, 0);
  ASSERT_TRUE(reader.Open(tree));
  // The number is 1 for a folder that holds pictures itself. Those of a subfolder don't count, so
  // 102 has 0 although its SUB has 1.
  const std::vector<std::string> expected = {card + ":0", card + "|DCIM:0", card + "|DCIM|100OLYMP:1",
                                             card + "|DCIM|101EMPTY:0", card + "|DCIM|102:0",
                                             card + "|DCIM|102|SUB:1"};
  EXPECT_EQ(tree.Lines(), expected);
  for (const auto& node : tree.nodes) EXPECT_TRUE(node.expanded) << node.text;
  const std::vector<std::string> files = {card + "/DCIM/100OLYMP/P1.JPG", card + "/DCIM/100OLYMP/p2.jpeg",
                                          card + "/DCIM/102/SUB/clip.MPG"};
  EXPECT_EQ(reader.Files(), files);

  // The list holds the selected folder's pictures; SelectPath stops at the
  // first component the tree lacks.
  camerafake::List list;
  EXPECT_EQ(reader.SelectPath(tree, card + "/DCIM/100OLYMP"), tree.Find("100OLYMP"));
  EXPECT_EQ(reader.FillList(tree, list), 2);
  EXPECT_EQ(reader.GetFileName(list.items[1]), "p2.jpeg");
  // NOPE doesn't exist, so the selection ends at DCIM. That folder has only subfolders, which is
  // why the list then comes out empty.
  EXPECT_EQ(reader.SelectPath(tree, card + "/DCIM/NOPE/SUB"), tree.Find("DCIM"));
  EXPECT_EQ(reader.FillList(tree, list), 0);
  EXPECT_EQ(reader.GetSelectedFolder(tree), card + "/DCIM");
}

// A card's pictures are told by their extension alone, in any case; other
// files (a ".jps" stereo picture too) are left out.
TEST(CardReader, EveryPictureExtensionIsListedAndNothingElse) {
  const std::string root = MakeRoot("kinds", {{"/dev/sdb1", "/media/card", true, false}});
  const std::string folder = root + "/media/card/DCIM/100KINDS";
  // Upper and lower case are mixed on purpose, as the comparison must ignore case.
  const std::vector<std::string> pictures = {"a.jpg", "b.JPE", "c.jpeg", "d.jp2", "e.TIF",
                                             "f.bmp", "g.PNG", "h.mpg", "i.gif"};
  for (const std::string& name : pictures) WriteFile(folder + "/" + name, 10);
  // Each name is a near miss: only the last extension counts in "l.png.part", "png" has no dot,
  // and "m.tiff" is left out although ".tif" is in.
  for (const char* other : {"j.jps", "k.txt", "l.png.part", "png", "m.tiff"}) WriteFile(folder + "/" + other, 10);
  CMountList mounts(root);
  CCardReader reader({}, mounts, [](int) {});
  camerafake::Tree tree;
  ASSERT_TRUE(reader.Open(tree));
  std::set<std::string> listed;
  for (const std::string& f : reader.Files()) listed.insert(fs::path(f).filename().string());
  EXPECT_EQ(listed, std::set<std::string>(pictures.begin(), pictures.end()));
}

TEST(CardReader, JpegThumbnailsDecodeReducedOrTakeTheExifThumbnail) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kExiftool);
  const std::string root = MakeRoot("thumbs", {{"/dev/sdb1", "/media/card", true, false}});
  const std::string folder = root + "/media/card/DCIM/100";
  fs::create_directories(folder);
  // The factor is the reduction expected while decoding. It leaves the long side at 625, 500 and
  // 500 pixels, well above the 160 wanted; for the last two the next step would leave only 250.
  const struct {
    int w, h, factor;
  } cases[] = {{5000, 4000, 8}, {1000, 600, 2}, {700, 2000, 4}};
  for (const auto& c : cases) {
    const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
    // Fine, twisted detail makes each reduction give different pixels. With a plain picture
    // several factors would match, and the check for a single one would fail.
    ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", size, "pattern:checkerboard", "-swirl", "200",
                                folder + "/p" + size + ".jpg"}),
              0);
  }
  // The embedded thumbnail looks nothing like the picture it goes into, so the test can tell which
  // of the two was used.
  ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "200x120", "gradient:red-blue",
                              testenv::TempPath("thumb.jpg")}),
            0);
  fs::copy_file(folder + "/p1000x600.jpg", folder + "/withthumb.jpg");
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-q", "-overwrite_original",
                              "-ThumbnailImage<=" + testenv::TempPath("thumb.jpg"), folder + "/withthumb.jpg"}),
            0);

  CMountList mounts(root);
  CCameraEnv env;
  env.thumbWidth = 160;
  CCardReader reader(env, mounts, [](int) {});
  camerafake::Tree tree;
  ASSERT_TRUE(reader.Open(tree));
  ASSERT_EQ(reader.Files().size(), 4u);
  CDib24Work work;
  // The first three are the plain pictures, and withthumb.jpg sorts last, at index 3. Each case is
  // looked up by width, so the order among the three does not matter.
  for (size_t i = 0; i < 3; ++i) {
    const std::string& path = reader.Files()[i];
    SCOPED_TRACE(path);
    std::unique_ptr<CDib> thumb = reader.GetThumbnail(int(i));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->Bits(), 24);
    EXPECT_EQ(std::max(thumb->Width(), thumb->Lines()), 160);
    int w = 0, h = 0;
    ASSERT_TRUE(CJpeg().GetSize(path.c_str(), w, h));
    int matched = 0;
    // Repeats the whole path for each factor, decoding and then scaling to fit 160 x 160, and sets
    // bit f on an exact match. Comparing with 1 << c.factor afterwards demands that this factor
    // matches and no other does.
    for (int f : {1, 2, 4, 8}) {
      CDib decoded(CJpeg().LoadJPG(path.c_str(), f));
      decoded.Convert(24);
      std::unique_ptr<CDib> expected = work.Scale(decoded, 160, 160, 1);
      if (expected && testenv::MaxDiff(*thumb, *expected) == 0) matched |= 1 << f;
    }
    const auto& c = *std::find_if(std::begin(cases), std::end(cases), [&](const auto& k) { return k.w == w; });
    EXPECT_EQ(matched, 1 << c.factor);
  }
  std::unique_ptr<CDib> embedded = reader.GetThumbnail(3);
  ASSERT_TRUE(embedded);
  CDib oracle(testenv::TempPath("thumb.jpg").c_str());
  // GetThumbnail hands out the embedded thumbnail at its own size of 200 x 120, without scaling.
  EXPECT_EQ(testenv::MaxDiff(*embedded, oracle), 0);
  const CDib* cached = reader.GetCachedThumbnail(3);
  ASSERT_TRUE(cached);
  // The cached one is scaled to the thumbnail width: 200 x 120 times 0.8 gives 160 x 96.
  EXPECT_EQ(cached->Width(), 160);
  EXPECT_EQ(cached->Lines(), 96);
  // A second request returns the same object, so it was not made again.
  EXPECT_EQ(reader.GetCachedThumbnail(3), cached);
  // There are four files, so 4 is the first index past the end. Such an index gives null, as a
  // negative one does.
  EXPECT_EQ(reader.GetCachedThumbnail(4), nullptr);
  EXPECT_EQ(reader.GetCachedThumbnail(-1), nullptr);
}

TEST(CardReader, AVideoShowsItsFirstFrame) {
  KALVERO_REQUIRE_TOOL("ffmpeg");
  const std::string root = MakeRoot("video", {{"/dev/sdb1", "/media/card", true, false}});
  const std::string clip = root + "/media/card/DCIM/100/CLIP.MPG";
  fs::create_directories(fs::path(clip).parent_path());
  // One second of a single colour, so the check doesn't depend on exactly which frame is decoded.
  ASSERT_EQ(testenv::RunTool({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "color=c=red:s=320x240:d=1", "-f",
                              "mpeg", clip}),
            0);
  CMountList mounts(root);
  CCardReader reader({}, mounts, [](int) {});
  camerafake::Tree tree;
  ASSERT_TRUE(reader.Open(tree));
  ASSERT_EQ(reader.Files().size(), 1u);
  std::unique_ptr<CDib> frame = reader.GetThumbnail(0);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Bits(), 24);
  EXPECT_EQ(frame->Width(), 320);
  // In the middle row it makes no difference whether the lines are stored from the top or from the
  // bottom. A pixel takes three bytes, so column 160 starts at 480.
  const uint8_t* centre = frame->Adr() ? frame->Adr() + 120 * frame->BPL() + 160 * 3 : nullptr;  // the middle row
  ASSERT_TRUE(centre);
  // MPEG compression and the colour conversion don't give back an exact 255 and 0, hence the wide
  // limits.
  EXPECT_GT(centre[2], 200);  // red (stored blue, green, red)
  EXPECT_LT(centre[1], 60);
}

TEST(CardReader, CopiesIn64KiBBlocks) {
  CMountList mounts(testenv::TempFolder("nomounts2"));
  // A file of exactly one block gives one update and no extra one for an empty rest, while a
  // single byte more gives a second. The last case ends at 3 * 65536 + 5 = 196613.
  const struct {
    size_t size;
    std::vector<uint64_t> shown;
  } cases[] = {{65536, {65536}}, {65537, {65536, 65537}}, {3 * 65536 + 5, {65536, 131072, 196608, 196613}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string src = testenv::TempPath("copy/src" + std::to_string(c.size) + ".jpg");
    const std::string dst = testenv::TempPath("copy/dst" + std::to_string(c.size) + ".jpg");
    WriteFile(src, c.size, char('a' + c.size % 26));
    WriteFile(dst, c.size + 100, 'z');  // truncated by the copy
    CountingReader reader({}, mounts, [](int) {});
    // A file that doesn't exist adds nothing to the total and doesn't stop the preparation.
    reader.PrepareTransfer({src, testenv::TempPath("copy/missing.jpg")});
    EXPECT_EQ(reader.Total(), c.size);
    ASSERT_TRUE(reader.CopyFile(src, dst));
    EXPECT_EQ(reader.shown, c.shown);
    EXPECT_EQ(testenv::ReadBytes(dst), testenv::ReadBytes(src));
  }
  // A new reader, so that its list of updates starts empty and the check at the end covers all
  // three failed copies.
  CountingReader reader({}, mounts, [](int) {});
  EXPECT_FALSE(reader.CopyFile(testenv::TempPath("copy/missing.jpg"), testenv::TempPath("copy/out.jpg")));
  EXPECT_FALSE(reader.CopyFile(testenv::TempPath("copy/src65536.jpg"), testenv::TempFolder("copy") + "/no/such/out.jpg"));
  // A file of no bytes is refused, as a camera refuses it; the target stays as it was.
  WriteFile(testenv::TempPath("copy/src0.jpg"), 0, 'a');
  WriteFile(testenv::TempPath("copy/dst0.jpg"), 100, 'z');
  EXPECT_FALSE(reader.CopyFile(testenv::TempPath("copy/src0.jpg"), testenv::TempPath("copy/dst0.jpg")));
  EXPECT_EQ(testenv::ReadBytes(testenv::TempPath("copy/dst0.jpg")), std::vector<uint8_t>(100, 'z'));
  EXPECT_TRUE(reader.shown.empty());
}

TEST(CardReader, DeleteStopsAtAReadOnlyFile) {
  CMountList mounts(testenv::TempFolder("nomounts3"));
  CCardReader reader({}, mounts, [](int) {});
  std::vector<std::string> files;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    files.push_back(testenv::TempPath(std::string("delete/") + name));
    WriteFile(files.back(), 3);
  }
  ::chmod(files[1].c_str(), 0444);
  // On POSIX systems deleting needs write permission for the folder, not the file, so unlink alone
  // would remove b.jpg. The reader has to look at the file's own mode and stop there, which also
  // spares c.jpg.
  EXPECT_FALSE(reader.DeleteFiles(files));
  EXPECT_FALSE(fs::exists(files[0]));
  EXPECT_TRUE(fs::exists(files[1]));
  EXPECT_TRUE(fs::exists(files[2]));
  ::chmod(files[1].c_str(), 0644);
  // With the write permission back, the same files can be deleted, so the earlier stop left
  // nothing behind.
  EXPECT_TRUE(reader.DeleteFiles({files[1], files[2]}));
  EXPECT_FALSE(fs::exists(files[2]));
}

// A write the target refuses halfway (here a file larger than the process
// may write, as on a file system with a size limit) is named as a failed
// write into the folder, not as a card that can't be read.
TEST(CardReader, AWriteTheTargetRefusesIsNamedAsSuch) {
  struct ReasonReader : CCardReader {
    using CCardReader::CCardReader;
    // The reason is a protected member, and CopyFile called directly produces no report, so a
    // derived class gives access to it.
    const std::string& Why() const { return m_CopyError; }
  };
  CMountList mounts(testenv::TempFolder("nomounts-fsize"));
  const std::string out = testenv::TempFolder("fsize/out");
  const std::string src = testenv::TempPath("fsize/P1.JPG"), dst = out + "/P1.JPG";
  WriteFile(src, 3 * CCardReader::kBlock + 17, 'p');
  WriteFile(dst, 3, 'o');
  ReasonReader reader({}, mounts, [](int) {});
  struct rlimit before {};
  // The limit holds for the whole process, so the old one is kept to be put back.
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit limited = before;
  limited.rlim_cur = 2 * CCardReader::kBlock;  // the third block is refused whole
  // By default SIGXFSZ ends the process. Once it is ignored, the write itself fails with "File too
  // large", which is the error the reader must pass on.
  void (*const oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The result is only stored here, so that the limit and the handler are restored before any
  // check runs; a message or a later test could otherwise run into them.
  const bool copied = reader.CopyFile(src, dst);
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(copied);
  EXPECT_EQ(reader.Why(), "it could not be written into " + out + ": The system reports: File too large");
  // Two blocks had been written by then, yet the old target is whole: the copy is built under
  // another name and takes the target's place only when complete. The next check shows that this
  // temporary is removed.
  EXPECT_EQ(testenv::ReadBytes(dst), std::vector<uint8_t>(3, 'o'));
  EXPECT_EQ(testenv::EntryNames(out), std::set<std::string>{"P1.JPG"});
}

// A picture that loses its tail while it is copied (a card pulled, a file
// system that gives up) is no copy: the target stays as it was, the reason
// is named, and a move keeps the card's original.
TEST(CardReader, AShortBlockIsNoCopyAndAMoveKeepsTheOriginal) {
  class ShrinkingReader : public CCardReader {
   public:
    using CCardReader::CCardReader;
    std::string shrink;  // cut to 1000 bytes after the first block
    // Runs after each block. The first call cuts the file and clears the name, so it happens once.
    // The next read starts at 65536, far behind the new end at 1000, and gets nothing.
    void UpdateProgress() override {
      if (!shrink.empty()) fs::resize_file(shrink, 1000), shrink.clear();
    }
  };
  const std::string root = MakeRoot("short", {{"/dev/sdb1", "/media/card", true, false}});
  const std::string card = root + "/media/card", out = testenv::TempFolder("short/out");
  const size_t size = 3 * CCardReader::kBlock + 17;
  WriteFile(card + "/DCIM/100/P1.JPG", size, 'p');
  WriteFile(card + "/DCIM/100/P2.JPG", size, 'q');
  WriteFile(out + "/P1.JPG", 3, 'o');  // replaced only by a whole copy
  CMountList mounts(root);
  testenv::ScriptedPrompter prompter;
  // Only P1.JPG exists in the target, so one Yes is enough. It lets the copy go ahead and shows
  // that consent alone doesn't cost the old file.
  prompter.answers = {plat::IDYES};
  CCameraEnv env;
  env.prompter = &prompter;
  ShrinkingReader reader(env, mounts, [](int) {});
  camerafake::Tree tree;
  ASSERT_TRUE(reader.Open(tree));
  camerafake::List list;
  reader.SelectPath(tree, card + "/DCIM/100");
  ASSERT_EQ(reader.FillList(tree, list), 2);
  list.SelectAll();
  // Set only now, after the folder has been read, so the reader expects the full 196625 bytes.
  reader.shrink = card + "/DCIM/100/P1.JPG";
  EXPECT_FALSE(reader.CopyOrMoveTo(list, out, true));
  EXPECT_EQ(testenv::ReadBytes(out + "/P1.JPG"), std::vector<uint8_t>(3, 'o'));
  // The failure of P1 doesn't end the loop; P2 is still copied whole.
  EXPECT_EQ(testenv::ReadBytes(out + "/P2.JPG"), std::vector<uint8_t>(size, 'q'));
  EXPECT_TRUE(fs::exists(card + "/DCIM/100/P1.JPG"));
  EXPECT_TRUE(fs::exists(card + "/DCIM/100/P2.JPG"));  // a move with a failure deletes nothing
  ASSERT_EQ(reader.Report().failed.size(), 1u);
  EXPECT_EQ(reader.Report().failed[0].name, "P1.JPG");
  // The reason carries both amounts: 65536 bytes arrived out of 196625.
  EXPECT_EQ(reader.Report().failed[0].reason, camerareason::Short(CCardReader::kBlock, size));
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(out)) files += e.is_regular_file();
  EXPECT_EQ(files, 2u);  // no temporary stays
}

// Thumbnails that can't be made are remembered: scrolling over such a
// picture again reads nothing; a changed file is tried again.
TEST(CardReader, APictureWithoutThumbnailIsReadOnce) {
  // Counts the calls and passes them on, so the cache in the base class works as usual and the
  // counts show what it asked for.
  class CountingLoads : public CCardReader {
   public:
    using CCardReader::CCardReader;
    int thumbs = 0, loads = 0;
    std::unique_ptr<CDib> GetThumbnail(int index) override { return ++thumbs, CCardReader::GetThumbnail(index); }
    std::unique_ptr<CDib> LoadImage(int index) override { return ++loads, CCardReader::LoadImage(index); }
  };
  const std::string root = MakeRoot("nothumb", {{"/dev/sdb1", "/media/card", true, false}});
  const std::string card = root + "/media/card";
  WriteFile(card + "/DCIM/100/BROKEN.JPG", 5000, 'b');  // no JPEG at all
  WriteFile(card + "/DCIM/100/HUGE.TIF", 10, 't');
  // One byte over the limit up to which a picture may be loaded whole for its thumbnail. Being
  // sparse, the file takes hardly any disk space.
  fs::resize_file(card + "/DCIM/100/HUGE.TIF", CCameraSource::kMaxWholeForThumb + 1);  // sparse
  CMountList mounts(root);
  CountingLoads reader({}, mounts, [](int) {});
  camerafake::Tree tree;
  ASSERT_TRUE(reader.Open(tree));
  ASSERT_EQ(reader.Files().size(), 2u);
  for (int repaint = 0; repaint < 3; ++repaint)
    for (int i = 0; i < 2; ++i) EXPECT_EQ(reader.GetCachedThumbnail(i), nullptr);
  // Six requests, but one attempt for each file: the failure itself is remembered.
  EXPECT_EQ(reader.thumbs, 2);
  EXPECT_EQ(reader.loads, 1);  // the broken one; the huge one is never read whole
  // The new length differs from the old one, so the change can be seen even if both writes fall
  // within the same time stamp.
  WriteFile(card + "/DCIM/100/BROKEN.JPG", 6000, 'c');
  EXPECT_EQ(reader.GetCachedThumbnail(0), nullptr);
  // One more attempt for the changed file, although it fails again and the result is still null.
  EXPECT_EQ(reader.thumbs, 3);
}
