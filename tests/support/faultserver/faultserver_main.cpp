// trevalon_faultserver: the misbehaving song server on 127.0.0.1 (see SongFaultServer.h).
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "SongFaultServer.h"

namespace {

// A signal handler receives no context of its own, so it reaches the server through this pointer,
// which is null except while main() has a bound server.
SongFaultServer* g_server = nullptr;

// Does nothing but set an atomic flag through stop(); run() notices it at its next check.
void onSignal(int) {
    if (g_server) g_server->stop();
}

const char* kUsage =
    "Usage: trevalon_faultserver --root DIR --package ID [options]\n"
    "  --root DIR            folder holding mp3/<id>.mp3\n"
    "  --package ID          package identifier; its dots removed make the signing key\n"
    "  --port N              port on 127.0.0.1 (default 0: any free port)\n"
    "  --port-file FILE      write the port bound to FILE once listening\n"
    "  --fault KIND          on song requests: drop | short | stall | 500 | html\n"
    "  --fault-times N       the fault hits the first N song requests only (default: all)\n"
    "  --time-fault KIND     time answer: number | malformed | nodata | letters | shortdigits | 500\n"
    "  --stall-seconds N     how long a stalled answer stays silent (default 30)\n"
    "  --parent PID          stop when process PID is gone\n";

// Accepts text only when all of it is one number that fits T. "80x" stops before the end, and "
// 80", "+80" and an overflowing value are refused too.
template <typename T>
bool number(const std::string& text, T* out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}

}  // namespace

// Exit codes: 0 after --help or a normal stop, 2 for bad usage, 1 when the port or the port file
// fails.
int main(int argc, char** argv) {
    SongFaultServerOptions o;
    std::string portFile;
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::set<std::string> faults = {"drop", "short", "stall", "500", "html"};
    const std::set<std::string> timeFaults = {"number", "malformed", "nodata", "letters", "shortdigits", "500"};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before the value check below, because it is the one option that takes no value.
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "trevalon_faultserver: %s needs a value\n%s", a.c_str(), kUsage);
            return 2;
        }
        // Whatever follows an option is taken as its value, even text that starts with dashes.
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--root") o.root = v;
        else if (a == "--package") o.packageId = v;
        else if (a == "--port") ok = number(v, &o.port) && o.port >= 0 && o.port <= 65535;
        else if (a == "--port-file") portFile = v;
        else if (a == "--fault") ok = faults.count(v) > 0, o.fault = v;
        else if (a == "--fault-times") ok = number(v, &o.faultTimes) && o.faultTimes >= -1;
        else if (a == "--time-fault") ok = timeFaults.count(v) > 0, o.timeFault = v;
        else if (a == "--stall-seconds") ok = number(v, &o.stallSeconds) && o.stallSeconds >= 0 && o.stallSeconds <= 600;
        else if (a == "--parent") ok = number(v, &o.parentPid) && o.parentPid > 0;
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "trevalon_faultserver: bad option %s %s\n%s", a.c_str(), v.c_str(), kUsage);
            return 2;
        }
    }
    if (o.root.empty() || o.packageId.empty()) {
        std::fprintf(stderr, "trevalon_faultserver: --root and --package are needed\n%s", kUsage);
        return 2;
    }

    // The server gets a copy of the options, so o.root is still there for the message printed
    // later.
    SongFaultServer server(o);
    std::string error;
    if (!server.bind(&error)) {
        std::fprintf(stderr, "trevalon_faultserver: %s\n", error.c_str());
        return 1;
    }
    // Set before the handlers are installed, so a signal arriving right after that already finds
    // the server.
    g_server = &server;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    if (!portFile.empty()) {
        // Written whole and then renamed, so a reader never sees half a number.
        const std::string tmp = portFile + ".tmp";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the rename.
        std::ofstream(tmp) << server.port() << "\n";
        if (std::rename(tmp.c_str(), portFile.c_str()) != 0) {
            std::fprintf(stderr, "trevalon_faultserver: cannot write %s\n", portFile.c_str());
            return 1;
        }
    }
    std::printf("trevalon_faultserver: serving %s/mp3 on http://127.0.0.1:%d/\n", o.root.c_str(), server.port());
    // Output to a pipe is normally held in a buffer, so without the flush a parent waiting for
    // this line might not see it until the server exits.
    std::fflush(stdout);
    server.run();
    // Cleared before server is destroyed at the end of main(), so a late signal finds null instead
    // of a dead object.
    g_server = nullptr;
    return 0;
}
