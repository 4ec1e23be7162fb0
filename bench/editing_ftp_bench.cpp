// The FTP upload's transfer: CFtpClient sends KALVERO_FTP_FILE to the server
// KALVERO_FTP_SERVER (host:port, user "u", password "p"), as
// bench/compare_ftp.py sets them; that script times `curl -T` beside it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "editor/shell/FtpClient.h"

namespace {

void Upload(benchmark::State& state, bool passive) {
  const char* server = std::getenv("KALVERO_FTP_SERVER");
  const char* file = std::getenv("KALVERO_FTP_FILE");
  if (!server || !file) {
    state.SkipWithError("KALVERO_FTP_SERVER and KALVERO_FTP_FILE are not set (see compare_ftp.py)");
    return;
  }
  CFtpClient client;
  client.SetIdle([] { return true; });
  const FtpAccount account{server, "u", "p", passive};
  for (auto _ : state) {
    std::string error;
    if (client.Upload(account, "", "bench.bin", file, nullptr, &error) != FtpResult::kOk) state.SkipWithError(error.c_str());
  }
}
BENCHMARK_CAPTURE(Upload, passive, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Upload, active, false)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
