/*
 * Builds a complete private CUPS installation in one folder and drives it through the system's own
 * cupsd and lpadmin. start lays out the directories, copies in the helper programs, writes both
 * configuration files for a port it has just found, launches the daemon and waits until it accepts
 * connections. addQueue and server() depend on the address that start stores in m_server, so start
 * comes first. Jobs end in the vorntest backend, a shell script that writes what it received to
 * the path in the queue's device URI.
 */
#include "TestCupsd.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace vorn::test {

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kCupsExec = "/usr/lib/cups/daemon/cups-exec";

// Writes what the backend was given: copies (argv[4]), options (argv[5]), the document.
constexpr const char* kBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct vorntest "Unknown" "Vorn test backend"'
  exit 0
fi
out="${DEVICE_URI#vorntest:}"
printf 'copies=%s\noptions=%s\n' "$4" "$5" > "$out.part" || exit 1
if [ -n "$6" ]; then cat "$6" > "$out.doc"; else cat > "$out.doc"; fi
mv "$out.part" "$out"
)";

// A file that cannot be opened yields an empty string, which lets errorLog join logs that may not
// exist yet.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The temporary stream closes at the end of its statement, so the text is on disk before the
// permissions change.
void writeFile(const fs::path& path, const std::string& text, fs::perms perms = fs::perms(0644))
{
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
}

// Binding to port 0 makes the kernel choose an unused port, and getsockname reads back which one.
// The socket is closed before returning so that cupsd can bind the port itself. 0 stands for
// failure.
int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        close(fd);
        return 0;
    }
    close(fd);
    return ntohs(addr.sin_port);
}

bool accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// Polls every 50 ms until the predicate holds or the limit has passed. The last call after the
// deadline catches a change that came during the final sleep.
template <class Predicate> bool waitFor(Predicate predicate, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return predicate();
}

} // namespace

std::optional<std::string> TestCupsd::missingProgram()
{
    for (const char* program : { kCupsd, kLpadmin, kCupsExec })
        if (access(program, X_OK) != 0)
            return std::string(program) + " is not installed (Debian packages cups-daemon and cups-client)";
    return std::nullopt;
}

TestCupsd::TestCupsd(fs::path folder)
    : m_dir(std::move(folder))
{
}

TestCupsd::~TestCupsd()
{
    stop();
}

// Does nothing before start. The destructor calls it again after an explicit stop, as m_cupsd is
// kept, so BackgroundProcess::stop has to bear a second call.
void TestCupsd::stop()
{
    if (m_cupsd)
        m_cupsd->stop();
}

std::string TestCupsd::errorLog() const
{
    return readText(m_dir / "log/cupsd.out") + readText(m_dir / "log/error_log");
}

bool TestCupsd::start(std::string* error)
{
    // cupsd runs its filters and backends as another user when started as
    // root; they must reach the spool and the record folder.
    fs::permissions(m_dir, fs::perms(0755));
    for (const char* sub : { "conf", "spool", "log", "cache", "state", "bin/backend", "bin/filter",
             "bin/daemon", "data/mime", "out" })
        fs::create_directories(m_dir / sub);
    // Open to all users because the backend, possibly running as another one, creates its record
    // files here.
    fs::permissions(m_dir / "out", fs::perms(0777));
    fs::create_directories(m_dir / "spool/tmp");
    // World-writable with the sticky bit, like /tmp: users can create files but not remove those
    // of others.
    fs::permissions(m_dir / "spool/tmp", fs::perms(01777));
    // ServerBin below points at this bin folder, and cupsd looks for its helper cups-exec in the
    // daemon folder under it, not in the system's place.
    fs::copy_file(kCupsExec, m_dir / "bin/daemon/cups-exec", fs::copy_options::overwrite_existing);
    fs::permissions(m_dir / "bin/daemon/cups-exec", fs::perms(0755));
    if (fs::exists("/usr/share/cups/mime/mime.types"))
        fs::copy_file("/usr/share/cups/mime/mime.types", m_dir / "data/mime/mime.types",
            fs::copy_options::overwrite_existing);
    // Mode 0700: cupsd runs the backend as the user that owns cupsd.
    writeFile(m_dir / "bin/backend/vorntest", kBackend, fs::perms(0700));

    const int port = freePort();
    if (port <= 0) {
        *error = "no free loopback port";
        return false;
    }
    m_server = "127.0.0.1:" + std::to_string(port);
    writeFile(m_dir / "conf/cupsd.conf",
        "Listen " + m_server
            + "\n"
              "LogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
              "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    // These paths keep spool, cache, state and logs inside m_dir, so the system's own CUPS files
    // are not touched.
    std::string files = "ServerRoot " + (m_dir / "conf").string() + "\nDataDir " + (m_dir / "data").string()
        + "\nServerBin " + (m_dir / "bin").string() + "\nRequestRoot " + (m_dir / "spool").string()
        + "\nTempDir " + (m_dir / "spool/tmp").string() + "\nCacheDir " + (m_dir / "cache").string()
        + "\nStateDir " + (m_dir / "state").string() + "\nAccessLog " + (m_dir / "log/access_log").string()
        + "\nErrorLog " + (m_dir / "log/error_log").string() + "\nPageLog "
        + (m_dir / "log/page_log").string() + "\nPrintcap " + (m_dir / "state/printcap").string()
        + "\nFileDevice Yes\n";
    if (geteuid() != 0) {
        // Unprivileged, cupsd and its children run as the current user.
        const passwd* user = getpwuid(geteuid());
        const group* grp = getgrgid(getegid());
        if (!user || !grp) {
            *error = "the current user or group has no name";
            return false;
        }
        files += std::string("User ") + user->pw_name + "\nGroup " + grp->gr_name + "\n";
    }
    writeFile(m_dir / "conf/cups-files.conf", files);

    // With -f cupsd stays in the foreground; otherwise it would detach, and the process held here
    // would end while the daemon ran on.
    m_cupsd = std::make_unique<BackgroundProcess>(
        std::vector<std::string> { kCupsd, "-f", "-c", (m_dir / "conf/cupsd.conf").string(), "-s",
            (m_dir / "conf/cups-files.conf").string() },
        (m_dir / "log/cupsd.out").string());
    if (!m_cupsd->started()) {
        *error = "cupsd did not start";
        return false;
    }
    // Also ends when the daemon exits, so a bad configuration fails at once and not after ten
    // seconds. The result is ignored because the check below asks for both conditions again.
    waitFor([&] { return accepts(port) || !m_cupsd->running(); }, std::chrono::seconds(10));
    if (!m_cupsd->running() || !accepts(port)) {
        *error = "cupsd is not listening on " + m_server + ": " + errorLog();
        return false;
    }
    return true;
}

// Needs a started daemon. The backend writes to recordFile with .part added, then the document to
// .doc, and renames the first one last, so once recordFile exists the document is complete.
bool TestCupsd::addQueue(
    const std::string& name, const fs::path& ppd, const fs::path& recordFile, std::string* error)
{
    const fs::path copy = m_dir / (name + ".ppd");
    // The added line tells cupsd that the printer takes PDF at cost 0 with no filter program, the
    // dash, so documents reach the backend unconverted.
    writeFile(copy, readText(ppd) + "*cupsFilter: \"application/pdf 0 -\"\n");
    // The scheme before the colon selects the backend of that name, and the script strips it to
    // get the path. -E has to come after -p, where it enables the queue and lets it accept jobs;
    // placed first, it would ask for encryption.
    const auto added = runProcess({ kLpadmin, "-h", m_server, "-p", name, "-E", "-v",
                                      "vorntest:" + recordFile.string(), "-P", copy.string() },
        { { "CUPS_SERVER", m_server } }, std::chrono::seconds(20));
    if (added.status != 0) {
        *error = "lpadmin failed: " + added.err + errorLog();
        return false;
    }
    return true;
}

} // namespace vorn::test
