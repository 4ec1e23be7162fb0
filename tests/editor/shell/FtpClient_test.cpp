/*
 * Runs the FTP client against a small test server whose root is a local folder, so files can be
 * put there and read back without the client. The tests that need the server skip or stop through
 * the macro at their start if it can't be used. They cover uploads, listings, the building of
 * URLs, the text of error messages and the idle hook, which ends a transfer by returning false.
 * Server names and ports are checked through MakeUrl alone, which answers a bad name with an empty
 * string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "editor/shell/FtpClient.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestEnv.h"

namespace {

FtpAccount Login(const testenv::FtpServer& server, bool passive = true) {
  return FtpAccount{server.Address(), "u", "p", passive};
}

}  // namespace

TEST(FtpClient, SendsInPiecesOf1024BytesInBothModesAndLists) {
  testenv::FtpServer server;
  KALVERO_REQUIRE_FTP_SERVER(server);
  std::vector<uint8_t> data(2500);
  // The bytes take all 256 values, CR and LF among them, so a transfer that changed line ends
  // would show in the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + 3);
  const std::string local = testenv::WriteTemp("ftp2500.bin", data);
  ASSERT_TRUE(testenv::WriteBytes(server.Root() + "/Existing.JPG", {1, 2, 3}));
  CFtpClient client;
  for (bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    std::vector<size_t> pieces;
    std::string error;
    const std::string name = passive ? "p.bin" : "a.bin";
    // One client serves both modes, so nothing of the passive transfer may disturb the active one.
    ASSERT_EQ(client.Upload(Login(server, passive), "", name, local, [&](size_t n) { pieces.push_back(n); }, &error),
              FtpResult::kOk)
        << error;
    // The callback gets the size of each piece, not a running total: 1024 + 1024 + 452 = 2500.
    EXPECT_EQ(pieces, (std::vector<size_t>{1024, 1024, 452}));
    EXPECT_EQ(testenv::ReadBytes(server.Root() + "/" + name), data);
  }
  std::vector<std::string> names;
  std::string error;
  ASSERT_EQ(client.List(Login(server), "", &names, &error), FtpResult::kOk) << error;
  // The order of a server's listing isn't fixed. After sorting by bytes, upper case stands before
  // lower case.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Existing.JPG", "a.bin", "p.bin"}));
}

TEST(FtpClient, FoldersLogInFailuresAndHostileNames) {
  testenv::FtpServer server;
  KALVERO_REQUIRE_FTP_SERVER(server);
  std::filesystem::create_directories(server.Root() + "/sub dir");
  ASSERT_TRUE(testenv::WriteBytes(server.Root() + "/sub dir/x y.txt", {}));
  CFtpClient client;
  std::vector<std::string> names;
  std::string error;
  // The slash at the end and the blank in the folder name are both accepted, and the names come
  // back without the folder.
  EXPECT_EQ(client.List(Login(server), "sub dir/", &names, &error), FtpResult::kOk) << error;
  EXPECT_EQ(names, std::vector<std::string>{"x y.txt"});
  // A missing folder has its own result, apart from kFailed for a refused login.
  EXPECT_EQ(client.List(Login(server), "missing", &names, &error), FtpResult::kNoFolder);

  FtpAccount wrong = Login(server);
  wrong.password = "Geheim-42";
  error.clear();
  EXPECT_EQ(client.List(wrong, "", &names, &error), FtpResult::kFailed);
  EXPECT_FALSE(error.empty());
  // The message may be shown to the user, so the password must not be in it.
  EXPECT_EQ(error.find("Geheim-42"), std::string::npos);

  // Nothing but host[:port] reaches a URL.
  for (const char* host : {"a/b", "u:p@h", "h?x", "h#x", "h x"})
    EXPECT_EQ(CFtpClient::MakeUrl(host, "", "n"), "") << host;
  // The first slash after the port only ends the server part. The second one makes the path start
  // at the server's root and not at the login folder. An unescaped '#' would cut the URL off
  // there.
  EXPECT_EQ(CFtpClient::MakeUrl("h:21", "/abs/dir/", "a b#.jpg"), "ftp://h:21//abs/dir/a%20b%23.jpg");
  // A remote name may not lead out of its folder.
  EXPECT_EQ(client.Upload(Login(server), "", "../x", "/dev/null", nullptr, &error), FtpResult::kFailed);
}

TEST(FtpClient, IdleHookStopsATransfer) {
  testenv::FtpServer server;
  KALVERO_REQUIRE_FTP_SERVER(server);
  CFtpClient client;
  // The hook says no at its first call. The same client must work again once the hook is taken
  // away.
  client.SetIdle([] { return false; });
  std::vector<std::string> names;
  std::string error;
  EXPECT_EQ(client.List(Login(server), "", &names, &error), FtpResult::kCancelled);
  client.SetIdle(nullptr);
  EXPECT_EQ(client.List(Login(server), "", &names, &error), FtpResult::kOk) << error;
}

TEST(FtpClient, ServerPortsOutsideOneTo65535AreRefusedByName) {
  // The flag tells whether the name is accepted. An empty port after the colon is allowed, and
  // square brackets keep the colons of an IPv6 address apart from the one before the port.
  const std::pair<const char*, bool> servers[] = {
      {"h", true},          {"h:21", true},          {"h:", true},          {"h:65535", true},
      {"[::1]", true},      {"[::1]:2121", true},    {"h:0", false},        {"h:65536", false},
      {"h:abc", false},     {"h:21x", false},        {"h:1:2", false},      {":21", false},
      {"[::1]x", false},    {"[::1]:0", false},      {"[::1", false},       {"h]:21", false}};
  for (const auto& [server, plain] : servers)
    EXPECT_EQ(CFtpClient::MakeUrl(server, "", "n").empty(), !plain) << server;
  CFtpClient client;
  std::vector<std::string> names;
  std::string error;
  EXPECT_EQ(client.List(FtpAccount{"127.0.0.1:65536", "u", "p", true}, "", &names, &error), FtpResult::kFailed);
  EXPECT_EQ(error, "Bad server name: 127.0.0.1:65536");
}

TEST(FtpClient, MessagesHideThePasswordOnlyWhereItStandsAlone) {
  // Nothing listens on port 1 of the loopback: curl names host and port.
  CFtpClient client;
  std::vector<std::string> names;
  std::string error;
  ASSERT_EQ(client.List(FtpAccount{"127.0.0.1:1", "u", "p", true}, "", &names, &error), FtpResult::kFailed);
  EXPECT_NE(error.find("port 1"), std::string::npos) << error;
  // The password is the single letter "p". Replacing it everywhere would turn "port 1" into
  // "***ort 1".
  EXPECT_EQ(error.find("***"), std::string::npos) << error;
  error.clear();
  // Now the password equals the host name, which stands in the message as a word of its own and
  // has to be hidden.
  ASSERT_EQ(client.List(FtpAccount{"127.0.0.1:1", "u", "127.0.0.1", true}, "", &names, &error), FtpResult::kFailed);
  EXPECT_EQ(error.find("127.0.0.1"), std::string::npos) << error;
  EXPECT_NE(error.find("*** port 1"), std::string::npos) << error;
}

TEST(FtpClient, IdleHookRunsWhileTheServerIsStillTakingTheUpload) {
  // The whole file fits into the sockets' buffers at once; libcurl then
  // waits for the server's last reply inside one curl_multi_perform.
  testenv::FtpServer server(32 * 1024);
  KALVERO_REQUIRE_FTP_SERVER(server);
  std::vector<uint8_t> data(128 * 1024);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13 + 1);
  const std::string local = testenv::WriteTemp("ftpslow.bin", data);
  CFtpClient client;
  size_t read = 0;
  // Turns false only after the last byte has been read from the local file. If the hook ran only
  // between pieces, it would miss the wait for the last reply and the upload would end with kOk.
  client.SetIdle([&] { return read < data.size(); });
  std::string error;
  EXPECT_EQ(client.Upload(Login(server), "", "slow.bin", local, [&](size_t n) { read += n; }, &error),
            FtpResult::kCancelled)
      << error;
  // Shows that the stop came after the reading was complete and not in the middle of it.
  EXPECT_EQ(read, data.size());
  // Nothing of it stays on the server.
  EXPECT_FALSE(std::filesystem::exists(server.Root() + "/slow.bin"));
}
