// Transfers killed at random moments (SIGKILL of a child that runs them):
// a file under its final name is always the whole picture, and what the
// kill leaves is only the program's hidden temporaries. The moment is a
// random one of the transfer's own steps in the target folder (a file made,
// written and closed, renamed), so it does not depend on the machine's load.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <filesystem>
#include <random>

#include "platform/WriterTemp.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

struct Peer {
  pid_t pid = -1;
  int out = -1;  // its standard output
};

// Starts the peer with its output on a pipe; waits for its "go".
Peer StartPeer(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], 1);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  char buffer[3] = {};
  const ssize_t got = pid > 0 ? ::read(pipeFds[0], buffer, 3) : -1;
  if (got != 3 || std::string(buffer, 3) != "go\n") {
    if (pid > 0) ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, 0);
    ::close(pipeFds[0]);
    return {};
  }
  return {pid, pipeFds[0]};
}

// The steps of a transfer into a folder: each file made, closed after
// writing, or renamed into it. These never merge in inotify's queue, since
// neighbouring events differ in kind or name.
class FolderSteps {
 public:
  explicit FolderSteps(const std::string& folder) : fd_(::inotify_init1(IN_CLOEXEC)) {
    if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO);
  }
  ~FolderSteps() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Waits until `steps` steps were seen or the peer's output has something
  // (its end); returns the steps seen. At most a minute without either.
  int WaitFor(int steps, int peerOut) {
    while (seen_ < steps) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {peerOut, POLLIN, 0}};
      if (::poll(fds, 2, 60000) <= 0 || (fds[1].revents & (POLLIN | POLLHUP))) break;
      if (fds[0].revents & POLLIN) Read();
    }
    return seen_;
  }
  // The steps seen so far, with all that is queued.
  int Drain() {
    pollfd fds = {fd_, POLLIN, 0};
    while (::poll(&fds, 1, 0) == 1 && (fds.revents & POLLIN)) Read();
    return seen_;
  }

 private:
  void Read() {
    alignas(inotify_event) char buf[4096];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      seen_ += (e->mask & (IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO)) != 0;
      at += ssize_t(sizeof(inotify_event) + e->len);
    }
  }

  int fd_;
  int seen_ = 0;
};

// The steps an uncut transfer takes from the peer's "go" to its end.
int CountWholeRun(const std::vector<std::string>& args, const std::string& out) {
  FolderSteps steps(out);
  Peer peer = StartPeer(args);
  if (peer.pid < 0) return -1;
  steps.WaitFor(1 << 30, peer.out);
  char c;
  while (::read(peer.out, &c, 1) == 1 && c != '\n') {
  }
  ::close(peer.out);
  ::waitpid(peer.pid, nullptr, 0);
  return steps.Drain();
}

}  // namespace

TEST(CameraKill, AKilledTransferLeavesOnlyWholePicturesUnderTheirNames) {
  KALVERO_REQUIRE_TOOL("gphoto2");
  const std::string card = testenv::TempFolder("camkill/card");
  fs::create_directories(card + "/DCIM/100");
  std::mt19937 random(80);
  std::map<std::string, std::vector<uint8_t>> pictures;
  for (int i = 0; i < 6; ++i) {
    std::vector<uint8_t> bytes(size_t(4) << 20);
    for (uint8_t& b : bytes) b = uint8_t(random());
    const std::string name = "P" + std::to_string(1000 + i) + ".JPG";
    testenv::WriteTemp("camkill/card/DCIM/100/" + name, bytes);
    pictures[name] = bytes;
  }
  const char* const modes[] = {"import", "pane", "card"};
  int whole[3];
  for (int m = 0; m < 3; ++m) {
    const std::string out = testenv::TempFolder(std::string("camkill/whole/") + modes[m]);
    whole[m] = CountWholeRun({KALVERO_CAMERA_PEER, modes[m], card, out}, out);
    ASSERT_GT(whole[m], 0) << modes[m];
    ASSERT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 6) << modes[m];
  }
  int cut = 0;
  for (int trial = 0; trial < 20; ++trial) {
    const int m = trial % 3;
    SCOPED_TRACE(std::string(modes[m]) + " trial " + std::to_string(trial));
    const std::string out = testenv::TempFolder("camkill/out" + std::to_string(trial));
    FolderSteps steps(out);
    const Peer peer = StartPeer({KALVERO_CAMERA_PEER, modes[m], card, out});
    ASSERT_GT(peer.pid, 0);
    // Just after one of the steps of an uncut run (none: at its start).
    steps.WaitFor(std::uniform_int_distribution<int>(0, whole[m] - 1)(random), peer.out);
    ::kill(peer.pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(peer.pid, &status, 0), peer.pid);
    char c;
    const bool finished = ::read(peer.out, &c, 1) == 1;
    ::close(peer.out);
    cut += WIFSIGNALED(status) && !finished;
    size_t arrived = 0;
    for (const auto& e : fs::directory_iterator(out)) {
      const std::string name = e.path().filename().string();
      if (name[0] == '.') {
        // A temporary of the program's pattern beside its target, owned by the killed writer.
        EXPECT_EQ(plat::WriterTempOwner(name), peer.pid) << name;
        const size_t pid = name.find('-', 4), letters = name.find('-', pid + 1);
        EXPECT_TRUE(letters != std::string::npos && pictures.count(name.substr(letters + 1))) << name;
        continue;
      }
      ASSERT_TRUE(pictures.count(name)) << name;
      const std::vector<uint8_t> bytes = testenv::ReadBytes(e.path().string());
      EXPECT_TRUE(bytes == pictures[name]) << name << ": " << bytes.size() << " bytes of " << pictures[name].size();
      ++arrived;
    }
    EXPECT_LE(arrived, pictures.size());
    // The next start sweeps what the killed writer left: only whole pictures stay.
    plat::SweepTemps(out);
    for (const auto& e : fs::directory_iterator(out))
      EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  }
  // Most kills land inside the transfer.
  EXPECT_GE(cut, 15);
  fs::remove_all(testenv::TempPath("camkill"));
}
