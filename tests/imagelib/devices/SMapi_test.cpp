#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

#include "imagelib/ui/SMapi.h"
#include "tests/support/TestEnv.h"

namespace {

// A stand-in xdg-email first on PATH: writes its arguments, NUL-separated,
// to a log and ends with the code in a file beside it.
class SMapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testenv::TempDir() + "/mail-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QDir().mkpath(QString::fromStdString(dir_ + "/bin"));
    log_ = dir_ + "/args";
    const std::string script = "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + log_ + "'\nexit $(cat '" + dir_ + "/code')\n";
    testenv::WriteBytes(dir_ + "/bin/xdg-email", std::vector<uint8_t>(script.begin(), script.end()));
    QFile::setPermissions(QString::fromStdString(dir_ + "/bin/xdg-email"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ExitCode(0);
    oldPath_ = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(dir_ + "/bin:") + oldPath_);
  }
  void TearDown() override { qputenv("PATH", oldPath_); }

  void ExitCode(int code) {
    const std::string s = std::to_string(code) + "\n";
    testenv::WriteBytes(dir_ + "/code", std::vector<uint8_t>(s.begin(), s.end()));
  }
  std::vector<std::string> Args() const {
    const std::vector<uint8_t> b = testenv::ReadBytes(log_);
    std::vector<std::string> out;
    std::string cur;
    for (uint8_t c : b) {
      if (c == 0) {
        out.push_back(cur);
        cur.clear();
      } else {
        cur += char(c);
      }
    }
    return out;
  }
  std::string File(const std::string& rel) {
    const std::string p = dir_ + "/" + rel;
    QDir().mkpath(QFileInfo(QString::fromStdString(p)).path());
    testenv::WriteBytes(p, {1, 2, 3});
    return p;
  }

  std::string dir_, log_;
  QByteArray oldPath_;
};

TEST_F(SMapiTest, AttachesEveryFileByItsFullPath) {
  const std::string a = File("one/photo.jpg"), b = File("two/photo.jpg");
  CSMapi mail;
  ASSERT_EQ(mail.Init(nullptr), 1);
  EXPECT_EQ(mail.m_Program, dir_ + "/bin/xdg-email");
  EXPECT_EQ(mail.SendTo({a, b}), 1);
  EXPECT_EQ(Args(), (std::vector<std::string>{"--attach", a, "--attach", b}));
}

TEST_F(SMapiTest, UserTextsPassUnchangedAsSingleArguments) {
  const std::string f = File("my pics/it's \"x\"; $(id).jpg");
  const std::string subject = "Holiday \"pics\"; $(touch /tmp/x) `id` & more";
  const std::string body = "Line 1\nLine 2 'quoted' | cat > /dev/null";
  const std::string name = "O'Brien; $(reboot)";
  CSMapi mail;
  ASSERT_EQ(mail.Init(nullptr), 1);
  EXPECT_EQ(mail.SendTo(name, "ob@example.org", {f}, subject, body, 0x9), 1);
  EXPECT_EQ(Args(), (std::vector<std::string>{"--subject", subject, "--body", body, "--attach", f, "--to",
                                              name + " <ob@example.org>"}));
  // Empty texts and no files: only the recipient.
  EXPECT_EQ(mail.SendTo("", "a@b.example", {}, "", "", 0), 1);
  EXPECT_EQ(Args(), (std::vector<std::string>{"--to", "a@b.example"}));
}

TEST_F(SMapiTest, FailuresGiveZero) {
  const std::string f = File("x.jpg");
  CSMapi mail;
  EXPECT_EQ(mail.SendTo({f}), 0);  // not initialised
  ASSERT_EQ(mail.Init(nullptr), 1);
  EXPECT_EQ(mail.SendTo({}), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(log_)));  // nothing was run
  ExitCode(3);
  EXPECT_EQ(mail.SendTo({f}), 0);
  EXPECT_EQ(mail.SendTo("n", "a@b.example", {f}, "s", "t", 0), 0);

  qputenv("PATH", QByteArray::fromStdString(dir_ + "/empty"));
  CSMapi none;
  EXPECT_EQ(none.Init(nullptr), 0);
  EXPECT_EQ(none.SendTo({f}), 0);
}

}  // namespace
