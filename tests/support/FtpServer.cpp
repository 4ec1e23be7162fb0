/*
 * Runs the Python server as a child process and takes its port from the first line it prints. The
 * constructor blocks until then, ending with either a port or a problem text.
 */
#include "tests/support/FtpServer.h"

#include <QProcess>
#include <atomic>

#include "tests/support/TestEnv.h"

namespace testenv {

FtpServer::FtpServer(int uploadBytesPerSecond) : process_(std::make_unique<QProcess>()) {
  static std::atomic<int> serial{0};
  root_ = TempFolder("ftp" + std::to_string(++serial));
  process_->setProgram(QStringLiteral("/usr/bin/python3"));
  process_->setArguments({QStringLiteral(KALVERO_SOURCE_DIR "/tests/support/ftp_server.py"),
                          QString::fromStdString(root_), QStringLiteral("600"), QString::number(uploadBytesPerSecond)});
  process_->setProcessChannelMode(QProcess::SeparateChannels);
  process_->start();
  if (!process_->waitForStarted(5000)) {
    problem_ = "python3 for the FTP server";
    return;
  }
  // At most 50 waits of 200 ms, about 10 s; a complete line or the child's exit ends them early.
  for (int tries = 0; tries < 50 && !process_->canReadLine() && process_->state() == QProcess::Running; ++tries)
    process_->waitForReadyRead(200);
  // Empty or non-numeric output converts to 0, so it counts as a failed start.
  const int port = process_->readLine().trimmed().toInt();
  if (port <= 0) {
    problem_ = "python3-pyftpdlib (" + process_->readAllStandardError().toStdString() + ")";
    return;
  }
  port_ = port;
}

FtpServer::~FtpServer() {
  if (process_->state() == QProcess::NotRunning) return;
  process_->closeWriteChannel();  // the server ends when its input closes
  // A child still running after 3 s is killed.
  if (!process_->waitForFinished(3000)) {
    process_->kill();
    process_->waitForFinished(1000);
  }
}

}  // namespace testenv
