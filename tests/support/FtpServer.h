#pragma once
// A real FTP server for a test: tests/support/ftp_server.py (pyftpdlib) on
// 127.0.0.1 at a free port, user "u" with password "p" and full rights on
// a fresh folder. It stops when this object goes (or after ten minutes).
// With uploadBytesPerSecond it takes uploads that slowly.
#include <memory>
#include <string>

class QProcess;

namespace testenv {

class FtpServer {
 public:
  explicit FtpServer(int uploadBytesPerSecond = 0);
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  // Empty when the server is running, else why it is not.
  const std::string& Problem() const { return problem_; }
  int Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // The server's root folder on disk.
  const std::string& Root() const { return root_; }

 private:
  std::unique_ptr<QProcess> process_;
  std::string root_;
  std::string problem_;
  int port_ = 0;
};

}  // namespace testenv

// Skips (fails in strict mode) when python3-pyftpdlib can't serve.
#define KALVERO_REQUIRE_FTP_SERVER(server)                                       \
  do {                                                                           \
    if (!(server).Problem().empty()) KALVERO_SKIP_MISSING((server).Problem()); \
  } while (0)
