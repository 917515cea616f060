#pragma once
// The song server as it is deployed: nginx with the site of deploy/nginx, started for one test by
// deploy/nginx/local-server on a free loopback port with a prefix folder of its own (config, pid,
// logs, temp files), and stopped when this object goes. It stops by itself, too, once the test
// process is gone.
#include <string>
#include <vector>

#include "support/SongServerProcess.h"

namespace trevalon_test {

struct NginxSongServerOptions {
    /// Song folder holding mp3/<id>.mp3 ("": the build's downloadable songs, <build>/content/server).
    std::string songs;
    int windowMinutes = 15;
    /// Bytes a second each answer is sent at, as over a slow network (0: loopback speed).
    int rateBytesPerSecond = 0;
};

class NginxSongServer : public SongServerProcess {
  public:
    /// Starts nginx with the game's package identifier as the key; check ok(), and startOutput()
    /// for why not.
    explicit NginxSongServer(const NginxSongServerOptions& options = {});
    ~NginxSongServer() override;
    NginxSongServer(const NginxSongServer&) = delete;
    NginxSongServer& operator=(const NginxSongServer&) = delete;

    int port() const override { return port_; }
    /// From the access log (combined log format).
    std::vector<ServedRequest> requests() const override;
    /// The access log and the error log.
    std::string log() const override;

    const std::string& prefix() const { return prefix_; }
    std::string accessLogPath() const { return prefix_ + "/logs/access.log"; }
    /// What the start script printed.
    const std::string& startOutput() const { return startOutput_; }

  private:
    std::string prefix_;
    std::string startOutput_;
    int port_ = 0;
};

/// deploy/nginx/local-server of the source tree.
std::string localSongServerScript();

}  // namespace trevalon_test
