#pragma once
// FTP transfers of the upload: log in, make a folder current, list it and
// send a file. The program's client is CFtpClient over libcurl; tests may
// pass their own.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct FtpAccount {
  std::string server;  // host name or address, optionally ":port"
  std::string user;
  std::string password;  // goes to the server only, never into a URL or a message
  bool passive = true;   // false: active mode, the server connects back
};

enum class FtpResult {
  kOk,
  kNoFolder,   // logged in, but the folder could not be made current
  kFailed,     // *error holds the reason
  kCancelled,  // stopped by the idle hook or Cancel()
};

class IFtpClient {
 public:
  virtual ~IFtpClient() = default;
  // Logs in, makes folder current (relative to the log-in folder unless it
  // starts with "/"; empty: the log-in folder) and lists the names in it.
  virtual FtpResult List(const FtpAccount& account, const std::string& folder, std::vector<std::string>* names,
                         std::string* error) = 0;
  // Sends the local file as name (a plain file name) into folder, read at
  // most 1024 bytes at a time; chunk hears the size of each piece read.
  virtual FtpResult Upload(const FtpAccount& account, const std::string& folder, const std::string& name,
                           const std::string& localPath, const std::function<void(size_t)>& chunk,
                           std::string* error) = 0;
};

class CFtpClient : public IFtpClient {
 public:
  static constexpr size_t kChunk = 1024;

  CFtpClient();
  ~CFtpClient() override;
  CFtpClient(const CFtpClient&) = delete;
  CFtpClient& operator=(const CFtpClient&) = delete;

  // Runs between polls of a transfer (at least every 20 ms); false stops
  // it. The default runs the Qt event loop once when there is one.
  void SetIdle(std::function<bool()> idle);
  // The transfer under way ends with kCancelled at its next poll.
  void Cancel();
  // True while a transfer runs (between its polls, in the idle hook).
  bool Busy() const;

  FtpResult List(const FtpAccount& account, const std::string& folder, std::vector<std::string>* names,
                 std::string* error) override;
  FtpResult Upload(const FtpAccount& account, const std::string& folder, const std::string& name,
                   const std::string& localPath, const std::function<void(size_t)>& chunk,
                   std::string* error) override;

  // "ftp://server/folder/name" with folder and name percent-encoded; empty
  // for a server that is not a plain host[:port].
  static std::string MakeUrl(const std::string& server, const std::string& folder, const std::string& name);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};
