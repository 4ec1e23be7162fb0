/*
 * Runs UploadImageByFtp() against a test server whose root is a folder, so that what arrived can
 * be read back as files. The Upload struct holds a complete working setup: settings, keyring,
 * dialogs, clipboard and image are fakes or local objects, and a test changes only what it is
 * about before calling Run(). The results are then read from the returned tag, the recorded
 * questions and messages, the server's folder and the temporary folder. The last test needs no
 * server and checks the functions that build names and tags.
 */
#include <gtest/gtest.h>

#include <deque>
#include <QByteArray>
#include <filesystem>
#include <optional>

#include "editor/shell/IClipboard.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/SecretStoreLibsecret.h"
#include "editor/view/FtpUpload.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/PixelRows.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/FtpServer.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// Remembers the last text set, which is where the tag is expected; the picture half refuses and
// returns nothing, as these tests use text only.
class TextClipboard : public IClipboard {
 public:
  std::string text;
  bool SetDib(const std::vector<uint8_t>&) override { return false; }
  std::vector<uint8_t> GetDib() override { return {}; }
  bool SetText(const std::string& t) override {
    text = t;
    return true;
  }
  std::string GetText() override { return text; }
};

// Answers the upload's questions from two queues and records what was asked. An empty queue means
// Cancel, and the question is recorded before that is decided, so cancelled questions count too.
class ScriptedAsker : public IFtpUploadAsker {
 public:
  std::deque<std::string> names;  // answers in turn; none left = Cancel
  std::deque<std::string> passwords;
  std::vector<std::string> prompts;
  std::vector<std::string> proposed;
  int passwordAsks = 0;
  bool AskPassword(std::string* password) override {
    ++passwordAsks;
    if (passwords.empty()) return false;
    *password = passwords.front();
    passwords.pop_front();
    return true;
  }
  bool AskName(const std::string& prompt, std::string* name) override {
    prompts.push_back(prompt);
    // On entry the name holds the upload's proposal, so it must be saved before the answer
    // overwrites it.
    proposed.push_back(*name);
    if (names.empty()) return false;
    *name = names.front();
    names.pop_front();
    return true;
  }
};

// Draws a colour gradient, so that the pixels differ across the image. The largest values are 190,
// 189 and 158, so no channel wraps around within a byte.
std::unique_ptr<CDib> Picture() {
  auto dib = std::make_unique<CDib>();
  dib->Create(96, 64, 24);
  rastel::PixelRows rows;
  rastel::GetRows(*dib, 24, rows);
  for (int y = 0; y < rows.height; ++y)
    for (int x = 0; x < rows.width; ++x) {
      uint8_t* p = rows.Row(y) + 3 * x;
      p[0] = uint8_t(x * 2), p[1] = uint8_t(y * 3), p[2] = uint8_t(x + y);
    }
  return dib;
}

// One upload with everything it needs, set so that it succeeds once a name is given. Without names
// in the asker the upload is cancelled at that question.
struct Upload {
  testenv::FtpServer server;
  testenv::RecordingStore store;
  testenv::FakeSecretStore keyring;
  // A pointer of its own, so that a test can put another secret store in the fake's place.
  ISecretStore* secrets = &keyring;
  testenv::ScriptedPrompter prompter;
  TextClipboard clipboard;
  ScriptedAsker asker;
  CFtpClient client;
  std::unique_ptr<CDib> image = Picture();
  std::string temp;
  FtpUploadRequest request;

  explicit Upload(const std::string& tempName) : temp(testenv::TempFolder(tempName)) {
    // The folder must match FTPPath below, since the upload does not go ahead when the server
    // lacks it.
    std::filesystem::create_directories(server.Root() + "/up");
    store.values[{"Options", "MyFTP"}] = "1";
    store.values[{"Options", "FTPServer"}] = server.Address();
    store.values[{"Options", "FTPPath"}] = "up";
    store.values[{"Options", "FTPDPath"}] = "http://h/d";
    store.values[{"Options", "FTPUser"}] = "u";
    // The password lies in the keyring and not among the settings, which is where the upload looks
    // for it.
    keyring.items["FTPPwd"] = "p";
    request.folder = "/home/me/pictures";
    // The name ends in .png while the upload sends a JPEG, so the proposal has to come out as
    // holiday.jpg.
    request.name = "holiday.png";
    request.format = ".jpg";
    request.quality = 80;
  }
  // Builds the environment anew for the call, so changes made to the fields after construction
  // take effect.
  std::string Run() {
    FtpUploadEnv env;
    env.settings = &store;
    env.secrets = secrets;
    env.prompter = &prompter;
    env.clipboard = &clipboard;
    env.ftp = &client;
    env.asker = &asker;
    env.tempFolder = temp;
    return UploadImageByFtp(*image, request, env);
  }
  bool TempEmpty() const { return std::filesystem::is_empty(temp); }
};

}  // namespace

TEST(FtpUpload, TheJpegArrivesInBothModesAndItsTagGoesOnTheClipboard) {
  for (const char* passive : {"1", "0"}) {
    SCOPED_TRACE(passive);
    // Each mode gets its own temporary folder, so the file saved at the end of one pass cannot
    // disturb the other.
    Upload u(std::string("ftpjpeg") + passive);
    KALVERO_REQUIRE_FTP_SERVER(u.server);
    u.store.values[{"Options", "PassiveFTP"}] = passive;
    u.asker.names = {"photo"};
    EXPECT_EQ(u.Run(), "[img]http://h/d/photo.jpg[/img]");
    EXPECT_EQ(u.asker.proposed, std::vector<std::string>{"holiday.jpg"});
    // An empty prompt marks a first question; after a name that is taken the prompt carries a
    // text.
    EXPECT_EQ(u.asker.prompts, std::vector<std::string>{""});
    EXPECT_EQ(u.clipboard.text, "[img]http://h/d/photo.jpg[/img]");
    ASSERT_EQ(u.prompter.asked.size(), 1u);
    EXPECT_EQ(u.prompter.asked[0].text, KalveroStrings().Get(540) + "\n\n[img]http://h/d/photo.jpg[/img]");
    // Has to come before local.jpg is written, because that file goes into the same folder.
    EXPECT_TRUE(u.TempEmpty());
    // The same image written as a JPEG at the same quality is what arrived.
    const std::string local = u.temp + "/local.jpg";
    ASSERT_TRUE(u.image->SaveFile(local.c_str(), 0, 80));
    const auto sent = testenv::ReadBytes(u.server.Root() + "/up/photo.jpg");
    EXPECT_EQ(sent, testenv::ReadBytes(local));
    ASSERT_GT(sent.size(), 3u);
    // FF D8 is the marker every JPEG file starts with.
    EXPECT_EQ(sent[0], 0xFF);
    EXPECT_EQ(sent[1], 0xD8);
  }
}

TEST(FtpUpload, TakenAndHostileNamesAreAskedAgain) {
  Upload u("ftpnames");
  KALVERO_REQUIRE_FTP_SERVER(u.server);
  ASSERT_TRUE(testenv::WriteBytes(u.server.Root() + "/up/Photo.JPG", {1}));
  // The four answers in turn: photo becomes photo.jpg and collides with Photo.JPG despite the
  // case, the next two contain a slash and are refused, and new.png is accepted as new.jpg.
  u.asker.names = {"photo", "../x", "a/b", "new.png"};
  EXPECT_EQ(u.Run(), "[img]http://h/d/new.jpg[/img]");
  // A taken name puts its reason into the next prompt, while a refused one shows a message and
  // then asks with an empty prompt again. That is why 537 stands second and the last two are
  // empty.
  EXPECT_EQ(u.asker.prompts, (std::vector<std::string>{"", KalveroStrings().Get(537), "", ""}));
  ASSERT_EQ(u.prompter.asked.size(), 3u);  // two refusals, then the clipboard note
  EXPECT_EQ(u.prompter.asked[0].text, KalveroStrings().Get(61130));
  EXPECT_EQ(u.prompter.asked[1].text, KalveroStrings().Get(61130));
  EXPECT_EQ(testenv::ReadBytes(u.server.Root() + "/up/Photo.JPG"), std::vector<uint8_t>{1});
  EXPECT_TRUE(std::filesystem::exists(u.server.Root() + "/up/new.jpg"));
  // This is where ../x would have landed, one level above the upload folder.
  EXPECT_FALSE(std::filesystem::exists(u.server.Root() + "/x.jpg"));
  EXPECT_FALSE(std::filesystem::exists(u.server.Root() + "/up/a"));

  // Cancel at the name ends it quietly.
  Upload c("ftpcancel");
  KALVERO_REQUIRE_FTP_SERVER(c.server);
  EXPECT_EQ(c.Run(), "");
  EXPECT_TRUE(c.prompter.asked.empty());
  EXPECT_TRUE(c.TempEmpty());
  EXPECT_TRUE(std::filesystem::is_empty(c.server.Root() + "/up"));
}

TEST(FtpUpload, ANameTakenInAnotherCaseOfAnyLetterIsAskedAgain) {
  Upload u("ftpcase");
  KALVERO_REQUIRE_FTP_SERVER(u.server);
  // The names differ only in the case of a letter outside ASCII, so a comparison that folds just A
  // to Z would take the new name as free.
  ASSERT_TRUE(testenv::WriteBytes(u.server.Root() + "/up/\u00c4rger.JPG", {1}));
  u.asker.names = {"\u00e4rger", "\u00e4rger 2"};
  EXPECT_EQ(u.Run(), "[img]http://h/d/\u00e4rger 2.jpg[/img]");
  EXPECT_EQ(u.asker.prompts, (std::vector<std::string>{"", KalveroStrings().Get(537)}));
  EXPECT_EQ(testenv::ReadBytes(u.server.Root() + "/up/\u00c4rger.JPG"), std::vector<uint8_t>{1});
  EXPECT_FALSE(std::filesystem::exists(u.server.Root() + "/up/\u00e4rger.jpg"));
  EXPECT_TRUE(std::filesystem::exists(u.server.Root() + "/up/\u00e4rger 2.jpg"));
}

TEST(FtpUpload, WrongPasswordShowsTheClientsMessageOnly) {
  Upload u("ftpwrong");
  KALVERO_REQUIRE_FTP_SERVER(u.server);
  u.keyring.items["FTPPwd"] = "Wrong-Secret";
  u.asker.names = {"photo"};
  EXPECT_EQ(u.Run(), "");
  ASSERT_EQ(u.prompter.asked.size(), 1u);
  EXPECT_FALSE(u.prompter.asked[0].text.empty());
  // The message is shown to the user, so it must not repeat the password that was tried.
  EXPECT_EQ(u.prompter.asked[0].text.find("Wrong-Secret"), std::string::npos);
  // No name was asked for, so the login comes before that question and a failed one ends the
  // upload at once.
  EXPECT_TRUE(u.asker.prompts.empty());
  EXPECT_EQ(u.clipboard.text, "");
  EXPECT_TRUE(u.TempEmpty());

  // A folder the server lacks ends it without a message.
  Upload f("ftpfolder");
  KALVERO_REQUIRE_FTP_SERVER(f.server);
  f.store.values[{"Options", "FTPPath"}] = "missing";
  EXPECT_EQ(f.Run(), "");
  EXPECT_TRUE(f.prompter.asked.empty());
}

TEST(FtpUpload, WithoutKeyringThePasswordIsAskedAndKeptNowhere) {
  // The keyring out of reach, and the real one without a session bus.
  std::optional<testenv::ScopedEnv> noBus;
  noBus.emplace("DBUS_SESSION_BUS_ADDRESS", nullptr);
  CSecretStoreLibsecret libsecret;
  for (bool real : {false, true}) {
    SCOPED_TRACE(real ? "libsecret" : "fake");
    Upload u(real ? "ftpnobus" : "ftpnokeyring");
    KALVERO_REQUIRE_FTP_SERVER(u.server);
    u.keyring.items.clear();
    u.keyring.reachable = false;
    if (real) u.secrets = &libsecret;
    u.asker.passwords = {"p"};
    u.asker.names = {"photo"};
    EXPECT_EQ(u.Run(), "[img]http://h/d/photo.jpg[/img]");
    EXPECT_EQ(u.asker.passwordAsks, 1);
    // Looks through all recorded writes to the settings, so the typed password would be found
    // under any key.
    for (const auto& w : u.store.writes) EXPECT_NE(w.value, "p") << w.key;
    EXPECT_TRUE(u.keyring.items.empty());
  }
  noBus.reset();

  // Cancel at the password ends before any connection.
  Upload c("ftpnopassword");
  KALVERO_REQUIRE_FTP_SERVER(c.server);
  // Here the keyring answers but has no entry, which leads to the same question as one out of
  // reach; with no scripted password the answer is Cancel.
  c.keyring.items.clear();
  EXPECT_EQ(c.Run(), "");
  EXPECT_EQ(c.asker.passwordAsks, 1);
  EXPECT_TRUE(c.asker.prompts.empty());
}

TEST(FtpUpload, GalleryAccountComesFromTheProgramFile) {
  Upload u("ftpgallery");
  KALVERO_REQUIRE_FTP_SERVER(u.server);
  // Zero selects the gallery account in place of the user's own server, so the FTP values set by
  // Upload no longer count.
  u.store.values[{"Options", "MyFTP"}] = "0";
  // The program file below names no folder, so the upload uses the default one, which has to exist
  // on the server.
  std::filesystem::create_directories(u.server.Root() + "/ich/kx/userpics");
  // The file lies beside the temporary folder and not in it, and the server's port keeps its name
  // apart from that of another run.
  const std::string ini = u.temp + "/../Gallery-" + std::to_string(u.server.Port()) + ".ini";
  const std::string text = "[Gallery]\r\nGalleryServer=" + u.server.Address() +
                           "\r\nGalleryAddress=http://g/pics/\r\nGalleryUser=u\r\n";
  ASSERT_TRUE(testenv::WriteBytes(ini, std::vector<uint8_t>(text.begin(), text.end())));
  u.keyring.items["GalleryPassword"] = "p";
  u.asker.names = {"g1"};
  // Filled by hand because Run() does not set galleryIni.
  FtpUploadEnv env;
  env.settings = &u.store;
  env.secrets = &u.keyring;
  env.prompter = &u.prompter;
  env.clipboard = &u.clipboard;
  env.ftp = &u.client;
  env.asker = &u.asker;
  env.tempFolder = u.temp;
  env.galleryIni = ini;
  // The address in the file ends with a slash, and the tag must not get a second one.
  EXPECT_EQ(UploadImageByFtp(*u.image, u.request, env), "[img]http://g/pics/g1.jpg[/img]");
  EXPECT_TRUE(std::filesystem::exists(u.server.Root() + "/ich/kx/userpics/g1.jpg"));

  FtpGallery defaults;
  // A file that cannot be read leaves the default folder and three empty texts; joining them
  // checks all three at once.
  defaults.Read("/nonexistent/Gallery.ini");
  EXPECT_EQ(defaults.folder, "ich/kx/userpics");
  EXPECT_EQ(defaults.server + defaults.address + defaults.user, "");
}

TEST(FtpUpload, NamesAndTags) {
  // Only the last extension is replaced, so a.b.png keeps its a.b, and .JPG becomes lower case. An
  // empty name still gets the extension, which makes .jpg.
  const std::pair<const char*, const char*> jpeg[] = {
      {"photo", "photo.jpg"}, {"a.b.png", "a.b.jpg"}, {"x.JPG", "x.jpg"}, {"", ".jpg"}};
  for (const auto& [typed, want] : jpeg) EXPECT_EQ(RemoteJpegName(typed), want) << typed;
  // Refused are empty names, both kinds of slash, control characters including DEL, and two dots
  // in a row even in the middle of a name.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "x..y", "tab\there", "nl\n", "del\x7f"})
    EXPECT_FALSE(IsPlainRemoteName(bad)) << bad;
  // Spaces, a leading dot and letters outside ASCII are allowed.
  for (const char* good : {"photo.jpg", "a b.jpg", ".hidden.jpg", "Ä.jpg"}) EXPECT_TRUE(IsPlainRemoteName(good)) << good;
  // Address and name are joined by exactly one slash and backslashes turn into slashes; an empty
  // address leaves the bare name with no slash in front.
  const std::pair<const char*, const char*> tags[] = {{"http://h/d", "[img]http://h/d/n.jpg[/img]"},
                                                      {"http://h/d/", "[img]http://h/d/n.jpg[/img]"},
                                                      {"http:\\\\h\\d\\", "[img]http://h/d/n.jpg[/img]"},
                                                      {"", "[img]n.jpg[/img]"}};
  for (const auto& [address, want] : tags) EXPECT_EQ(MakeImageTag(address, "n.jpg"), want) << address;
}
