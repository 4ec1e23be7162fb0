/*
 * Lists folders and uploads files over FTP with libcurl, in the caller's thread. List and Upload
 * build a URL, let Prepare reset the shared easy handle, add their own options and hand over to
 * Perform. Perform drives the transfer in short steps and calls the idle function between them, so
 * that events are still handled. The idle function ends a transfer by returning false, and Cancel
 * asks for the same through a flag. Since the handles and flags are shared by all calls of a
 * client, only one transfer can run at a time.
 */
#include "editor/shell/FtpClient.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

void GlobalInit() {
  // libcurl's global setup belongs to the process, so further clients share the first one's.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool RunQtOnce() {
  // Handles events for up to 10 ms. Their handlers run in the middle of a transfer and may call
  // Cancel. Without a Qt application there is nothing to handle, and the transfer simply goes on.
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return true;
}

// A port after the host ("h:21", "[::1]:21") is 1..65535; "h:" keeps 21.
bool PlainPort(const std::string& server) {
  size_t colon = std::string::npos;
  // An IPv6 address has colons of its own, so it needs brackets and only a colon right after them
  // starts a port. In "[::1]:2121" the bracket closes at index 4, the colon is at 5 and the port
  // is "2121".
  if (server[0] == '[') {
    const size_t close = server.find(']');
    if (close == std::string::npos || server.find_first_of("[]", close + 1) != std::string::npos) return false;
    if (close + 1 == server.size()) return true;
    if (server[close + 1] != ':') return false;
    colon = close + 1;
  } else {
    if (server.find_first_of("[]") != std::string::npos) return false;
    colon = server.find(':');
    if (colon == std::string::npos) return true;
    if (colon == 0 || server.find(':', colon + 1) != std::string::npos) return false;
  }
  const std::string port = server.substr(colon + 1);
  if (port.empty()) return true;
  // Five digits at most keep std::stoi within an int; "99999" gets this far and fails the range
  // test below.
  if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  const int number = std::stoi(port);
  return number >= 1 && number <= 65535;
}

bool PlainServer(const std::string& server) {
  if (server.empty()) return true;  // fails at the connection like any other
  // Characters that end or split the host part of a URL, such as '/', '@', '?' and '#', are
  // refused, so the server text can't run into the user or path part.
  for (unsigned char c : server) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return PlainPort(server);
}

// Percent-encodes byte by byte: a space (0x20) becomes "%20". The bytes are taken as unsigned,
// since a negative char would give a wrong index into hex.
void Encode(std::string& out, const std::string& text, bool keepSlash) {
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~' || (keepSlash && c == '/');
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
}

// Bytes from 0x80 up count as letters, so a UTF-8 letter next to the password makes it part of a
// longer word.
bool WordChar(unsigned char c) { return std::isalnum(c) || c >= 0x80; }

// Never let the password reach a message: where it stands as a word of its
// own it becomes "***". Inside a longer word it is left, so that the stars
// don't spell out a short password ("res***onse" for "p").
std::string Scrub(std::string text, const std::string& password) {
  if (password.empty()) return text;
  for (size_t at = text.find(password); at != std::string::npos; at = text.find(password, at)) {
    const size_t end = at + password.size();
    // An edge of the password that is no word character, like the "!" of "!abc", counts as a
    // boundary whatever stands beside it.
    const bool alone = (at == 0 || !WordChar(text[at - 1]) || !WordChar(password.front())) &&
                       (end == text.size() || !WordChar(text[end]) || !WordChar(password.back()));
    if (alone) {
      text.replace(at, password.size(), "***");
      // The search goes on behind the stars; otherwise a password of "*" would be found in them
      // again and again.
      at += 3;
    } else {
      ++at;
    }
  }
  return text;
}

// libcurl takes a return value other than the number of bytes handed in as a write error and ends
// the transfer.
size_t CollectText(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

struct ReadState {
  std::FILE* file = nullptr;
  const std::function<void(size_t)>* chunk = nullptr;
};

// Fills curl's buffer in pieces of at most 1024 bytes, each reported.
size_t ReadChunk(char* buffer, size_t size, size_t count, void* user) {
  // With room for 2500 bytes the file is read as 1024, 1024 and 452. A return of 0 tells libcurl
  // that the file has ended, so a read error has to return the abort code instead.
  auto* s = static_cast<ReadState*>(user);
  const size_t room = size * count;
  size_t filled = 0;
  while (filled < room) {
    const size_t want = std::min(CFtpClient::kChunk, room - filled);
    const size_t got = std::fread(buffer + filled, 1, want, s->file);
    if (got == 0) {
      if (std::ferror(s->file)) return CURL_READFUNC_ABORT;
      break;
    }
    if (*s->chunk) (*s->chunk)(got);
    filled += got;
    if (got < want) break;
  }
  return filled;
}

}  // namespace

struct CFtpClient::Impl {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;  // kept between calls, so its connection is reused
  std::function<bool()> idle = RunQtOnce;
  std::atomic<bool> cancel{false};
  bool busy = false;
  bool stopped = false;
  std::chrono::steady_clock::time_point lastIdle;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // Between polls, and from curl's progress callback: libcurl waits for the
  // server's last reply of an upload inside curl_multi_perform, calling
  // only that (once a second), while the server still takes the data.
  bool Idle() {
    // The time is taken before the idle function runs, and cancel is tested after it, so a Cancel
    // made by an event handler takes effect at once.
    lastIdle = std::chrono::steady_clock::now();
    if (!idle() || cancel) Stop();
    return !stopped;
  }

  // The sockets of the transfer under way.
  std::vector<curl_socket_t> sockets;
  static int OnSocket(void* user, curl_socket_t socket, curlsocktype) {
    static_cast<Impl*>(user)->sockets.push_back(socket);
    return CURL_SOCKOPT_OK;
  }
  // Closed sockets drop what they still hold instead of sending it after
  // the stop.
  void Stop() {
    if (stopped) return;
    stopped = true;
    // Lingering switched on with a time of zero makes close discard unsent data and reset the
    // connection.
    const linger drop{1, 0};
    for (curl_socket_t s : sockets) setsockopt(s, SOL_SOCKET, SO_LINGER, &drop, sizeof drop);
  }

  // A return value other than 0 makes libcurl abort. Perform's loop calls Idle at least about
  // every 20 ms while it is polling, so the 100 ms test lets this callback step in only when
  // curl_multi_perform itself takes long.
  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* self = static_cast<Impl*>(user);
    if (self->stopped || self->cancel) return 1;
    if (std::chrono::steady_clock::now() - self->lastIdle < std::chrono::milliseconds(100)) return 0;
    return self->Idle() ? 0 : 1;
  }

  void Prepare(const FtpAccount& account, const std::string& url) {
    // Options of the call before, such as an upload's read function, must not reach this one. The
    // reset keeps open connections, but it also means that callers add their own options after
    // Prepare.
    curl_easy_reset(easy);
    errorBuffer[0] = 0;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_USERNAME, account.user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, account.password.c_str());
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(easy, CURLOPT_FTP_RESPONSE_TIMEOUT, 60L);
    // A null pointer selects passive mode; "-" selects active mode with the machine's default
    // address.
    curl_easy_setopt(easy, CURLOPT_FTPPORT, account.passive ? static_cast<const char*>(nullptr) : "-");
    // libcurl calls the progress function only with this switched off.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &Impl::OnSocket);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
  }

  // Runs the prepared transfer from the caller's loop.
  FtpResult Perform(const FtpAccount& account, std::string* error) {
    // The flags are cleared here, so a Cancel made before this point has no effect on the transfer
    // about to start.
    cancel = false;
    stopped = false;
    sockets.clear();
    busy = true;
    lastIdle = std::chrono::steady_clock::now();
    curl_multi_add_handle(multi, easy);
    int running = 1;
    while (running) {
      if (curl_multi_perform(multi, &running) != CURLM_OK) break;
      if (!running || stopped) break;
      // Waits for the sockets, but 20 ms at most, so that Idle gets its turn on a silent
      // connection too.
      curl_multi_poll(multi, nullptr, 0, 20, nullptr);
      if (!Idle()) break;
    }
    CURLcode code = CURLE_FAILED_INIT;
    int left = 0;
    // The result has to be read before the handle is removed, as removing it discards the message.
    // If the loop ended without one, code keeps its starting value and the call counts as failed.
    while (CURLMsg* m = curl_multi_info_read(multi, &left))
      if (m->msg == CURLMSG_DONE && m->easy_handle == easy) code = m->data.result;
    curl_multi_remove_handle(multi, easy);
    busy = false;
    // A stop is tested first, because a transfer broken off on purpose has no useful code. A
    // refused folder is reported by the result alone, and error stays untouched.
    if (stopped) return FtpResult::kCancelled;
    if (code == CURLE_OK) return FtpResult::kOk;
    if (code == CURLE_REMOTE_ACCESS_DENIED) return FtpResult::kNoFolder;
    if (error) *error = Scrub(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code), account.password);
    return FtpResult::kFailed;
  }
};

// Either handle can be null after a failed start; List and Upload test both before they use them.
CFtpClient::CFtpClient() : d_(std::make_unique<Impl>()) {
  GlobalInit();
  d_->multi = curl_multi_init();
  d_->easy = curl_easy_init();
}

CFtpClient::~CFtpClient() {
  if (d_->easy) curl_easy_cleanup(d_->easy);
  if (d_->multi) curl_multi_cleanup(d_->multi);
}

// An empty function brings back the default event handling.
void CFtpClient::SetIdle(std::function<bool()> idle) { d_->idle = idle ? std::move(idle) : RunQtOnce; }

// Only sets an atomic flag and returns without waiting; the running transfer notices it at its
// next idle or progress call.
void CFtpClient::Cancel() { d_->cancel = true; }

// True while Perform is in its loop. Code that an idle function can reach has to ask this before
// it calls List or Upload, which would reset the handle in use.
bool CFtpClient::Busy() const { return d_->busy; }

std::string CFtpClient::MakeUrl(const std::string& server, const std::string& folder, const std::string& name) {
  if (!PlainServer(server)) return std::string();
  std::string url = "ftp://" + server + "/";
  std::string dir = folder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!dir.empty()) {
    Encode(url, dir, true);
    if (url.back() != '/') url += '/';
  }
  Encode(url, name, false);
  return url;
}

FtpResult CFtpClient::List(const FtpAccount& account, const std::string& folder, std::vector<std::string>* names,
                           std::string* error) {
  if (!d_->easy || !d_->multi) {
    if (error) *error = "libcurl could not be started";
    return FtpResult::kFailed;
  }
  const std::string url = MakeUrl(account.server, folder, "");
  if (url.empty()) {
    if (error) *error = "Bad server name: " + account.server;
    return FtpResult::kFailed;
  }
  std::string text;
  d_->Prepare(account, url);
  // Asks for bare names instead of the long listing, whose format differs between servers.
  curl_easy_setopt(d_->easy, CURLOPT_DIRLISTONLY, 1L);
  curl_easy_setopt(d_->easy, CURLOPT_WRITEFUNCTION, CollectText);
  curl_easy_setopt(d_->easy, CURLOPT_WRITEDATA, &text);
  const FtpResult r = d_->Perform(account, error);
  if (r != FtpResult::kOk) return r;
  // Reached only on success, so a failed or cancelled listing leaves the caller's names as they
  // were.
  names->clear();
  size_t start = 0;
  // "pics/a.jpg\r\nb.png" gives "a.jpg" and "b.png": the line end and any folder in front are cut
  // off, and the last line needs no line break.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t slash = line.rfind('/');
    if (slash != std::string::npos) line.erase(0, slash + 1);
    if (!line.empty()) names->push_back(line);
    start = end + 1;
  }
  return FtpResult::kOk;
}

FtpResult CFtpClient::Upload(const FtpAccount& account, const std::string& folder, const std::string& name,
                             const std::string& localPath, const std::function<void(size_t)>& chunk,
                             std::string* error) {
  if (!d_->easy || !d_->multi) {
    if (error) *error = "libcurl could not be started";
    return FtpResult::kFailed;
  }
  const std::string url = MakeUrl(account.server, folder, name);
  // A slash in the name is refused, although it would be encoded, because libcurl decodes the path
  // again and the name has to stay a single component.
  if (url.empty() || name.empty() || name.find('/') != std::string::npos) {
    if (error) *error = "Bad server or file name";
    return FtpResult::kFailed;
  }
  ReadState state;
  state.chunk = &chunk;
  state.file = std::fopen(localPath.c_str(), "rb");
  if (!state.file) {
    if (error) *error = "Cannot read " + localPath;
    return FtpResult::kFailed;
  }
  // The size is found by seeking to the end, and the position is set back so that ReadChunk starts
  // at the first byte.
  std::fseek(state.file, 0, SEEK_END);
  const long length = std::ftell(state.file);
  std::fseek(state.file, 0, SEEK_SET);
  d_->Prepare(account, url);
  curl_easy_setopt(d_->easy, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(d_->easy, CURLOPT_READFUNCTION, ReadChunk);
  curl_easy_setopt(d_->easy, CURLOPT_READDATA, &state);
  curl_easy_setopt(d_->easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(length < 0 ? 0 : length));
  const FtpResult r = d_->Perform(account, error);
  std::fclose(state.file);
  if (r == FtpResult::kCancelled) {
    // What reached the server of a stopped upload goes again, so that no
    // part of a picture stays there; the name was not taken before.
    d_->Prepare(account, MakeUrl(account.server, folder, ""));
    const std::string command = "DELE " + name;
    curl_slist* commands = curl_slist_append(nullptr, command.c_str());
    curl_easy_setopt(d_->easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d_->easy, CURLOPT_QUOTE, commands);
    d_->Perform(account, nullptr);
    // libcurl keeps a pointer to the list instead of a copy, so the list is freed only after the
    // run and after the handle has let go of it.
    curl_easy_setopt(d_->easy, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(commands);
  }
  // Still the upload's own result; the outcome of the second run is not reported.
  return r;
}
