#include "editor/view/FtpUpload.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cctype>

#include "editor/browse/FTPSettings.h"
#include "editor/shell/ClipboardText.h"
#include "editor/shell/IWaitCursor.h"
#include "editor/shell/IniFile.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/SecretStore.h"
#include "editor/shell/StatusProgress.h"
#include "editor/shell/TextIO.h"
#include "imagelib/core/Dib.h"
#include "platform/Prompter.h"

namespace {

enum : int {
  IDS_NAME_EXISTS = 537,
  IDS_CLIPBOARD_HOLDS = 540,
  IDS_PASSWORD = 563,
  IDS_BAD_REMOTE_NAME = 61130,
};

struct WaitScope {
  IWaitCursor* wait;
  explicit WaitScope(IWaitCursor* w) : wait(w) {
    if (wait) wait->Begin();
  }
  ~WaitScope() {
    if (wait) wait->End();
  }
};

struct Destination {
  FtpAccount account;
  std::string folder;
  std::string address;
};

Destination ChooseDestination(const FtpUploadEnv& env) {
  Destination d;
  CFTPSettings own;
  own.Load(*env.settings, env.secrets);
  if (own.MyFTP) {
    d.account = {own.FTPServer, own.FTPUser, own.FTPPwd, own.PassiveFTP != 0};
    d.folder = own.FTPPath;
    d.address = own.FTPDPath;
    return d;
  }
  FtpGallery gallery;
  gallery.Read(env.galleryIni);
  d.account = {gallery.server, gallery.user, ReadSecretSetting(*env.settings, env.secrets, "GalleryPassword"), true};
  d.folder = gallery.folder;
  d.address = gallery.address;
  return d;
}

// Case is ignored for every letter, not only for ASCII ("Ärger.jpg" holds
// "ärger.jpg").
bool Listed(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return textio::SameTextNoCase(n, name); });
}

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReplaceExtension(const std::string& name, const std::string& ext) {
  const size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

}  // namespace

void FtpGallery::Read(const std::string& iniPath) {
  CIniFile ini;
  if (iniPath.empty() || !ini.Read(iniPath.c_str())) return;
  const int section = ini.FindSection("Gallery");
  if (section < 0) return;
  const std::pair<const char*, std::string*> keys[] = {
      {"GalleryServer", &server}, {"GalleryFolder", &folder}, {"GalleryAddress", &address}, {"GalleryUser", &user}};
  for (const auto& [key, value] : keys)
    if (ini.FindKey(section, key) >= 0) *value = ini.GetValue(section, key);
}

std::string RemoteJpegName(const std::string& typed) { return ReplaceExtension(typed, ".jpg"); }

bool IsPlainRemoteName(const std::string& name) {
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
  });
}

std::string MakeImageTag(const std::string& address, const std::string& name) {
  std::string a = address;
  std::replace(a.begin(), a.end(), '\\', '/');
  while (!a.empty() && a.back() == '/') a.pop_back();
  return "[img]" + (a.empty() && address.empty() ? name : a + "/" + name) + "[/img]";
}

std::string UploadImageByFtp(CDib& image, const FtpUploadRequest& request, const FtpUploadEnv& env) {
  if (!env.settings || !env.ftp || !env.asker) return std::string();
  StatusProgress progress(env.status);
  if (request.format.empty()) return std::string();
  std::string name = FileNamePart(ReplaceExtension(request.name, request.format));

  Destination dest = ChooseDestination(env);
  if (dest.account.password.empty() && !env.asker->AskPassword(&dest.account.password)) return std::string();

  std::vector<std::string> names;
  std::string error;
  FtpResult r = env.ftp->List(dest.account, dest.folder, &names, &error);
  if (r == FtpResult::kFailed) plat::MessageBox(env.prompter, error, "", plat::MB_OK | plat::MB_ICONERROR);
  if (r != FtpResult::kOk) return std::string();

  std::string prompt;
  for (;;) {
    if (!env.asker->AskName(prompt, &name)) return std::string();
    const std::string typed = name;
    name = RemoteJpegName(typed);
    if (!IsPlainRemoteName(typed) || !IsPlainRemoteName(name)) {
      plat::MessageBox(env.prompter, KalveroStrings().Get(IDS_BAD_REMOTE_NAME), "", plat::MB_OK | plat::MB_ICONERROR);
      name = typed;
      prompt.clear();
      continue;
    }
    if (!Listed(names, name)) break;
    prompt = KalveroStrings().Get(IDS_NAME_EXISTS);
  }

  const QString folder = env.tempFolder.empty() ? QDir::tempPath() : QString::fromStdString(env.tempFolder);
  QTemporaryFile temp(folder + QStringLiteral("/txwebtmp-XXXXXX.jpg"));
  if (!temp.open()) return std::string();
  temp.close();
  const std::string tempPath = temp.fileName().toStdString();
  const int32_t oldSubsample = image.m_JpegSubsample;
  image.m_JpegSubsample = request.subsample;
  const int saved = image.SaveFile(tempPath.c_str(), 0, request.quality);
  image.m_JpegSubsample = oldSubsample;
  if (!saved) return std::string();

  std::string tag;
  {
    WaitScope wait(env.wait);
    progress.SetTotal(uint64_t(QFileInfo(temp.fileName()).size()));
    r = env.ftp->Upload(dest.account, dest.folder, name, tempPath,
                        [&progress](size_t n) { progress.AddPos(int64_t(n)); }, &error);
    if (r == FtpResult::kOk) tag = MakeImageTag(dest.address, name);
  }
  if (r == FtpResult::kFailed) plat::MessageBox(env.prompter, error, "", plat::MB_OK | plat::MB_ICONERROR);
  if (tag.empty()) return tag;
  CopyTextToClipboard(env.clipboard, tag);
  plat::MessageBox(env.prompter, KalveroStrings().Get(IDS_CLIPBOARD_HOLDS) + "\n\n" + tag, "", plat::MB_OK);
  return tag;
}
