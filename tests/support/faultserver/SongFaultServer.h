#pragma once
// A song server that misbehaves on purpose, for the download tests, in the ways the real one
// (deploy/nginx) never does: on 127.0.0.1 only, it checks signed song addresses
// "/<T>/<D>/mp3/<id>.mp3" as the real one does (D = md5(key + T + "/mp3/<id>.mp3"), key = the
// package identifier without dots, T the UTC+8 minute "%Y%m%d%H%M" within 15 minutes of its clock,
// 403 otherwise) and then answers with its fault: a body cut short, a lying length, a stall, a
// server error, a page instead of audio. Its web-time answer at
// "/rest/api3.do?api=mtop.common.getTimestamp" can be malformed in several ways.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <sys/types.h>

struct SongFaultServerOptions {
    std::string root;             ///< folder holding mp3/<id>.mp3
    std::string packageId;        ///< package identifier; its dots are dropped to make the key
    int port = 0;                 ///< 0: any free port
    int windowMinutes = 15;       ///< accepted distance of T from the server's clock
    /// Song requests that pass the checks: "" serve, "drop" (close half-way, length announced),
    /// "short" (half the body, no length), "stall" (half, then silence for stallSeconds),
    /// "500", "html" (200 with a page that is no audio).
    std::string fault;
    int faultTimes = -1;          ///< the fault hits this many song requests, then they are served; -1 all
    /// The time answer: "" good (13-digit string), "number" (13-digit number), "malformed" (cut JSON),
    /// "nodata" (no member "data"), "letters" (t with a letter), "shortdigits" (t of 6 digits), "500".
    std::string timeFault;
    int stallSeconds = 30;        ///< how long a stalled answer stays silent
    int maxConnections = 32;      ///< connections served at once; more are closed at once
    pid_t parentPid = 0;          ///< when > 0, stop once this process is gone
};

class SongFaultServer {
  public:
    explicit SongFaultServer(SongFaultServerOptions options);
    ~SongFaultServer();
    SongFaultServer(const SongFaultServer&) = delete;
    SongFaultServer& operator=(const SongFaultServer&) = delete;

    /// Binds 127.0.0.1:port and listens; false with a reason in *error.
    bool bind(std::string* error);
    /// The port bound (0 before bind()).
    int port() const { return port_; }
    /// Accepts and serves until stop() (or the parent is gone), then waits for open connections.
    void run();
    /// Safe from a signal handler.
    void stop() { stopping_ = true; }

    /// The signing key of a package identifier: its dots removed.
    static std::string keyOf(const std::string& packageId);
    /// The UTC seconds of a signing minute T (12 digits, UTC+8 wall clock); false when T is no
    /// such calendar minute.
    static bool parseSigningMinute(const std::string& t, int64_t* utcSeconds);

  private:
    struct Answer;
    void serve(int fd);
    Answer answer(const std::string& target);
    Answer songAnswer(const std::string& target);
    Answer timeAnswer() const;
    void send(int fd, const Answer& a);
    bool waitStop(int ms);
    int64_t now() const;

    SongFaultServerOptions options_;
    std::string key_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable cv_;
    int open_ = 0;       // connections being served
    int faultsLeft_ = 0;  // guarded by mutex_
};
