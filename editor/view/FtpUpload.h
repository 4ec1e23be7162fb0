#pragma once
// "Transmitt" of the save-as dialog's FTP menu: the current image goes as a
// JPEG to the user's FTP server ("MyFTP") or to the program's picture
// gallery, under a name the remote folder does not hold yet, and the forum
// image tag "[img]address/name[/img]" goes on the clipboard.
#include <cstddef>
#include <string>
#include <vector>

#include "editor/shell/FtpClient.h"

class CDib;
class IClipboard;
class ISecretStore;
class IStatusPanes;
class IWaitCursor;
namespace plat {
class Prompter;
class SettingsStore;
}  // namespace plat

// The dialogs of one upload.
class IFtpUploadAsker {
 public:
  virtual ~IFtpUploadAsker() = default;
  // The password for this upload only (typed characters hidden); false on
  // Cancel.
  virtual bool AskPassword(std::string* password) = 0;
  // The remote name under prompt (empty the first time), starting from
  // *name; false on Cancel.
  virtual bool AskName(const std::string& prompt, std::string* name) = 0;
};

// The gallery account: section "Gallery" of the program folder's
// "Gallery.ini" ("GalleryServer", "GalleryFolder", "GalleryAddress",
// "GalleryUser"); its password is the keyring's "GalleryPassword".
struct FtpGallery {
  std::string server;
  std::string folder = "ich/kx/userpics";
  std::string address;
  std::string user;
  // Missing keys and a missing file keep the defaults.
  void Read(const std::string& iniPath);
};

struct FtpUploadEnv {
  plat::SettingsStore* settings = nullptr;  // required
  ISecretStore* secrets = nullptr;
  plat::Prompter* prompter = nullptr;
  IClipboard* clipboard = nullptr;
  IFtpClient* ftp = nullptr;         // required
  IFtpUploadAsker* asker = nullptr;  // required
  IStatusPanes* status = nullptr;
  IWaitCursor* wait = nullptr;
  std::string galleryIni;  // CAppFolders::GalleryIni()
  std::string tempFolder;  // where the temporary JPEG is made; empty: the system's
};

struct FtpUploadRequest {
  std::string folder;  // the dialog's folder
  std::string name;    // the dialog's name field
  std::string format;  // ".jpg", ...; empty: nothing happens
  int quality = 90;
  int subsample = 1;  // Options "JPEGColorSubSample"
};

// The steps of one upload (the image is written with its subsampling flag
// set to request.subsample, then the flag is restored). Returns the tag put on the clipboard, empty when
// nothing was uploaded (cancelled, refused or failed; failures of the
// connection and the transfer are shown with the client's message).
std::string UploadImageByFtp(CDib& image, const FtpUploadRequest& request, const FtpUploadEnv& env);

// The typed name with its extension replaced by ".jpg" ("photo" ->
// "photo.jpg", "a.b.png" -> "a.b.jpg").
std::string RemoteJpegName(const std::string& typed);
// False for a name that holds "/" or "\", is "." or "..", holds ".." or a
// control character, or is empty.
bool IsPlainRemoteName(const std::string& name);
// "[img]" + address + "/" + name + "[/img]" with one slash between them and
// every backslash of the address a slash; the name alone without address.
std::string MakeImageTag(const std::string& address, const std::string& name);
