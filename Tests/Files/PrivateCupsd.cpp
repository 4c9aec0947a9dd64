// The private scheduler of the printing tests: configuration written into a fresh folder, cupsd run in
// the foreground as a child that ends with the test process, and CUPS-PDF pointed at the folder by an
// instance configuration of its own (CUPS-PDF reads those only from /etc/cups).

#include "PrivateCupsd.h"

#include "TestSupport.h"

#include <arpa/inet.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The four paths Start requires before it makes anything; the first one absent is named in why_.
const char* const kCupsd = "/usr/sbin/cupsd";
const char* const kBackend = "/usr/lib/cups/backend/cups-pdf";
const char* const kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
const char* const kLpstat = "/usr/bin/lpstat";

// The kernel picks an unused loopback port for a bind to port 0, and getsockname reads back which
// one. The socket is closed at once, so the port is only free at that moment and cupsd binds it
// later. Any failure gives 0, which Start reports as a configuration failure.
int FreeLoopbackPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

// A connect to loopback succeeds only once something listens on the port; Start polls this to
// learn that cupsd is ready.
bool Answers(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// True only if the stream is still good after writing, so a path that cannot be opened gives
// false.
bool Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

} // namespace

// The checks run in order (tools, root, folder, configuration, launch), and each failure stops
// there with its reason in why_. Fields set before a failure still let the destructor remove what
// was made.
bool PrivateCupsd::Start() {
    for (const char* tool : {kCupsd, kBackend, kPpd, kLpstat})
        if (access(tool, F_OK) != 0) {
            why_ = std::string(tool) + " is missing: scripts/ensure-packages.sh installs cups-daemon, "
                                       "cups-client and printer-driver-cups-pdf";
            return false;
        }
    if (geteuid() != 0) {
        why_ = "CUPS-PDF runs only as root and reads its configuration only from /etc/cups";
        return false;
    }
    std::string pattern = "/tmp/draftwerk-cupsd-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        why_ = "no folder under /tmp";
        return false;
    }
    base_ = pattern;
    // mkdtemp makes the folder 0700; 0755 lets other users, such as filters running as lp, enter
    // it.
    chmod(base_.c_str(), 0755);
    for (const char* sub : {"conf", "conf/ppd", "spool", "cache", "state", "log", "out", "pdfspool", "tmp"})
        fs::create_directories(base_ + "/" + sub);
    chmod((base_ + "/tmp").c_str(), 01777); // the filters write there as lp
    port_ = FreeLoopbackPort();
    // The suffix after the last '-' is the random part mkdtemp filled in, so
    // "/tmp/draftwerk-cupsd-a1B2c3" gives "draftwerk-test-a1B2c3". Each scheduler therefore gets
    // its own file in /etc/cups, which the queue's DeviceURI names.
    const std::string instance = "draftwerk-test-" + base_.substr(base_.rfind('-') + 1);
    instanceConfig_ = "/etc/cups/cups-pdf-" + instance + ".conf";
    // Poppler's cairo turns the job into PostScript for CUPS-PDF keeping the texts readable, as
    // Debian advises for CUPS-PDF queues; Ghostscript's conversion keeps their look only.
    const std::string queue = "Info Draftwerk test\nDeviceURI cups-pdf:/" + instance +
                              "\nState Idle\nShared No\nJobSheets none none\n"
                              "Option pdftops-renderer-default pdftocairo\n";
    // The && chain stops at the first failed write, and the later files are not written.
    // instanceConfig_ is already set, so the destructor removes the /etc/cups file even then.
    bool written =
        Write(base_ + "/conf/cups-files.conf", "ServerRoot " + base_ + "/conf\nRequestRoot " + base_ +
                                                   "/spool\nTempDir " + base_ + "/tmp\nCacheDir " + base_ +
                                                   "/cache\nStateDir " + base_ + "/state\nErrorLog " + base_ +
                                                   "/log/error_log\nAccessLog " + base_ +
                                                   "/log/access_log\nPageLog " + base_ + "/log/page_log\n") &&
        Write(base_ + "/conf/cupsd.conf", "Listen 127.0.0.1:" + std::to_string(port_) +
                                              "\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                              "DefaultAuthType None\nPreserveJobFiles Yes\n"
                                              "DirtyCleanInterval 0\n"
                                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                              "<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                                              "    Allow all\n  </Limit>\n</Policy>\n") &&
        Write(base_ + "/conf/printers.conf",
              "<Printer DraftwerkPDF>\n" + queue + "Accepting Yes\n</Printer>\n" +
                  "<Printer DraftwerkClosed>\n" + queue + "Accepting No\n</Printer>\n") &&
        Write(instanceConfig_, "Out " + base_ + "/out\nAnonDirName " + base_ + "/out\nSpool " + base_ +
                                   "/pdfspool\nLog " + base_ + "/log\n");
    // With the error_code overload a failed copy returns false instead of throwing. Each queue
    // gets its own copy of the PPD, named after the queue.
    std::error_code ec;
    for (const char* queueName : {"DraftwerkPDF", "DraftwerkClosed"})
        written = written && fs::copy_file(kPpd, base_ + "/conf/ppd/" + queueName + ".ppd", ec);
    // port_ is 0 when FreeLoopbackPort failed.
    if (!written || port_ == 0) {
        why_ = "the configuration could not be written";
        return false;
    }

    const std::string conf = base_ + "/conf/cupsd.conf", files = base_ + "/conf/cups-files.conf",
                      out = base_ + "/log/cupsd.out";
    pid_ = fork();
    // The child runs cupsd. If execl fails, _exit(127) ends it without running the parent's
    // destructors or exit handlers.
    if (pid_ == 0) {
        // Ends with the test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The child's stdout and stderr go to cupsd.out, which LogTail reads. If open fails, the
        // child keeps the parent's streams.
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        // -f keeps cupsd in the foreground, so pid_ remains its process and can be signalled.
        execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The loop polls every 20 ms for up to 10 s. If the child exits first, it is reaped and pid_
    // becomes -1, so the destructor never signals a reaped pid. On a timeout pid_ is kept, and the
    // destructor stops the process.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Answers(port_)) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    why_ = "cupsd did not start: " + LogTail();
    return false;
}

// The scheduler gets SIGTERM and 5 s, checked every 10 ms, to exit, then SIGKILL and a blocking
// wait. Files are removed only after the process is gone.
PrivateCupsd::~PrivateCupsd() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (!instanceConfig_.empty()) unlink(instanceConfig_.c_str());
    std::error_code ec;
    if (!base_.empty()) fs::remove_all(base_, ec);
}

std::string PrivateCupsd::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

// lpstat is pointed at this scheduler through CUPS_SERVER. Its stderr is discarded, so an error
// yields fewer lines rather than a failure. Empty lines are dropped.
std::vector<std::string> PrivateCupsd::Lines(const std::string& lpstatArguments) const {
    std::istringstream in(
        CommandOutput("CUPS_SERVER=" + address() + " " + kLpstat + " " + lpstatArguments + " 2>/dev/null"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> PrivateCupsd::Jobs() const {
    return Lines("-W all -o");
}

bool PrivateCupsd::WaitForCompletedJobs(size_t count, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // Both conditions must hold in the same pass: "-o" without -W lists only unfinished jobs,
        // and the completed list must reach count.
        if (Lines("-o").empty() && Lines("-W completed -o").size() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// rfind(prefix, 0) == 0 is a starts-with test, so an empty prefix takes every entry. A missing
// folder gives an empty list through ec. Paths come back sorted by name.
std::vector<std::string> PrivateCupsd::Files(const std::string& folder, const std::string& prefix) const {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(base_ + "/" + folder, ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    return found;
}

// Keeps entries longer than four characters that end in ".pdf".
std::vector<std::string> PrivateCupsd::Outputs() const {
    std::vector<std::string> pdfs;
    for (const std::string& f : Files("out", ""))
        if (f.size() > 4 && f.compare(f.size() - 4, 4, ".pdf") == 0) pdfs.push_back(f);
    return pdfs;
}

std::vector<std::string> PrivateCupsd::ReceivedDocuments() const {
    return Files("spool", "d");
}

std::vector<std::string> PrivateCupsd::JobAttributeFiles() const {
    return Files("spool", "c");
}

// Gives the last 15 lines of each log. Because of 2>&1, a missing log shows tail's error instead
// of nothing.
std::string PrivateCupsd::LogTail() const {
    return CommandOutput("tail -n 15 '" + base_ + "/log/error_log' '" + base_ + "/log/cupsd.out' 2>&1");
}
