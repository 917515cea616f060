#pragma once
// The misbehaving song server (the trevalon_faultserver binary of the build, see
// tests/support/faultserver) started as a child process on a free loopback port for one test, and
// stopped (SIGTERM, then SIGKILL) when this object goes. Its request log is kept in a temporary file.
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/SongServerProcess.h"

namespace trevalon_test {

class FaultServerProcess : public SongServerProcess {
  public:
    /// Starts the server on the build's downloadable songs (<build>/content/server) with the
    /// game's package identifier plus its fault options (e.g. {"--fault", "500"}); waits at most
    /// 5 s for it to listen. Check ok().
    explicit FaultServerProcess(const std::vector<std::string>& faultArgs);
    ~FaultServerProcess() override;
    FaultServerProcess(const FaultServerProcess&) = delete;
    FaultServerProcess& operator=(const FaultServerProcess&) = delete;

    int port() const override { return port_; }
    std::vector<ServedRequest> requests() const override;
    std::string log() const override;

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string dir_;
};

}  // namespace trevalon_test
