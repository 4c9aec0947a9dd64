// Helpers shared by all test executables.
#include "TestSupport.h"

#include "Files/NativeFile.h"
#include "Model/Streams.h"
#include "Model/DocumentRecords.h"
#include "Platform/AppResources.h"
#include "Platform/DialogManager.h"
#include "Platform/MemoryManager.h"

#include <QApplication>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {
// Kept for the whole process because QApplication holds on to the argc and argv it is given.
int gArgc = 1;
char gArg0[] = "draftwerk-test";
char* gArgv[] = {gArg0, nullptr};
std::string gRoot;
std::unique_ptr<QApplication> gApp;
} // namespace

void PrepareTestEnvironment(int argc, char** argv) {
    (void)argc;
    (void)argv;
    // A death test's child process re-runs main: it shares its parent's folder and leaves cleanup to it.
    if (const char* inherited = std::getenv("DW_TEST_ROOT")) {
        // Returns before registering the exit handler, so only the parent process removes the
        // folder.
        gRoot = inherited;
        return;
    }
    // mkdtemp overwrites the trailing XXXXXX in place, so the pattern is copied into a writable
    // buffer first.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/draftwerk-test-XXXXXX";
    std::unique_ptr<char[]> buf(new char[pattern.size() + 1]);
    std::strcpy(buf.get(), pattern.c_str());
    if (!mkdtemp(buf.get())) std::abort();
    gRoot = buf.get();
    setenv("DW_TEST_ROOT", gRoot.c_str(), 1);
    std::filesystem::create_directories(gRoot + "/config");
    std::filesystem::create_directories(gRoot + "/runtime");
    // The XDG base directory rules require the runtime folder to be accessible only by its owner.
    std::filesystem::permissions(gRoot + "/runtime", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(gRoot + "/data");
    setenv("XDG_CONFIG_HOME", (gRoot + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (gRoot + "/runtime").c_str(), 1);
    setenv("XDG_DATA_HOME", (gRoot + "/data").c_str(), 1);
    // No test reaches the real update server: a check nobody serves is refused at once.
    setenv("DRAFTWERK_UPDATE_URL", "http://127.0.0.1:9/draftwerk_ub.txt", 1);
    // A platform the user set is kept; otherwise offscreen lets Qt run with no display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The application is destroyed before the folder is removed; if ShutdownTestApplication
    // already ran, the reset here does nothing.
    std::atexit([] {
        gApp.reset();
        std::error_code ec;
        std::filesystem::remove_all(gRoot, ec);
    });
}

void EnsureTestApplication() {
    // Any existing instance is reused, whether made here or elsewhere, so repeated calls are
    // harmless.
    if (gApp || QApplication::instance()) return;
    gApp = std::make_unique<QApplication>(gArgc, gArgv);
    // Constructing QApplication sets the locale from the environment; the numeric part is put back
    // to "C" so numbers are written and read with a '.' decimal point.
    std::setlocale(LC_NUMERIC, "C");
}

void ShutdownTestApplication() {
    gApp.reset();
}

// Reads the command's output until end of file; a command that cannot be started gives an empty
// string, and the exit status is ignored.
std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string MakeTestFolder(const std::string& name) {
    std::string path = gRoot + "/" + name;
    std::error_code ec;
    // Any earlier folder of that name is removed first, with errors ignored, so the result is
    // always empty.
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path);
    return path;
}

unsigned OtherUserId(int which) {
    // Ids already found are kept between calls, and the search resumes after the last one, so
    // asking for which = 2 after which = 0 tests only the ids above the first.
    static std::vector<unsigned> found;
    for (unsigned id = found.empty() ? 1001 : found.back() + 1; int(found.size()) <= which; ++id)
        if (getpwuid(uid_t(id)) == nullptr && getgrgid(gid_t(id)) == nullptr) found.push_back(id);
    return found[size_t(which)];
}

bool MakeLinkAsOtherUser(const std::string& folder, const std::string& name, const std::string& to) {
    // Only root can change its user id, so anyone else gets false without trying.
    if (geteuid() != 0) return false;
    // The folder is reached by a descriptor opened as root: the test's own folders are private.
    const unsigned other = OtherUserId();
    // Opened before the fork; the child makes the link relative to this descriptor.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        // Only system calls between fork and exit.
        if (setgroups(0, nullptr) != 0 || setgid(other) != 0 || setuid(other) != 0) _exit(2);
        _exit(symlinkat(to.c_str(), dir, name.c_str()) == 0 ? 0 : 1);
    }
    close(dir);
    int status = 0;
    // A failed fork or wait also counts as failure.
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    struct stat st {};
    // lstat looks at the link itself, so success needs the child's exit code 0 and a link owned by
    // the other user.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && lstat((folder + "/" + name).c_str(), &st) == 0 &&
           st.st_uid == other;
}

PipeWatchdog::PipeWatchdog(std::initializer_list<std::string> pipes, int seconds) {
    std::vector<std::string> paths(pipes);
    // The thread gets its own copy of the paths, so the initializer list need not outlive the
    // constructor.
    thread_ = std::thread([this, paths, seconds] {
        std::unique_lock<std::mutex> lock(mutex_);
        // Returns at once if the destructor sets finished_ before the time runs out.
        if (done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) return;
        timedOut_ = true;
        // Opened for reading and writing, a pipe lets a waiting reader or writer on, until the test ends.
        while (!finished_) {
            std::vector<int> held;
            for (const std::string& p : paths)
                if (int fd = open(p.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); fd >= 0) held.push_back(fd);
            // wait_for releases the lock while it waits, which is how the destructor gets to set
            // finished_.
            done_.wait_for(lock, std::chrono::milliseconds(50), [this] { return finished_; });
            for (int fd : held)
                close(fd);
        }
    });
}

PipeWatchdog::~PipeWatchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so the thread's predicate cannot miss it between its check and its
        // wait.
        finished_ = true;
    }
    done_.notify_all();
    // Can block for up to one 50 ms round while the thread closes what it holds.
    thread_.join();
}

std::string FixturePath(const std::string& name) {
    return std::string(DW_FIXTURE_DIR) + "/" + name;
}

std::string TestOutputPath(const std::string& name) {
    // The output folder is created on every call, so callers need not create it themselves.
    std::filesystem::create_directories(DW_TEST_OUTPUT_DIR);
    return std::string(DW_TEST_OUTPUT_DIR) + "/" + name;
}

PStrBuf PStr(const std::string& text) {
    PStrBuf b{};
    // Text longer than 255 bytes is cut off: 300 characters store the first 255.
    size_t n = text.size() < 255 ? text.size() : 255;
    b.bytes[0] = static_cast<unsigned char>(n);
    std::memcpy(b.bytes + 1, text.data(), n);
    return b;
}

std::string ToStd(const unsigned char* pstr) {
    // Reads exactly as many bytes as the length byte says, so embedded zero bytes are kept.
    return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]);
}

std::vector<unsigned char> NativeDataFork(DocWindowRecord* doc) {
    // The stream error is cleared before writing but not checked afterwards.
    StreamClearError();
    SInt16 out = OpenMemoryStream();
    WriteNativeDataFork(doc, out, false);
    SInt64 size = 0;
    const UInt8* data = MemoryStreamData(out, &size);
    // Copied while the stream is still open, because the data belongs to the stream.
    std::vector<unsigned char> bytes(data, data + size);
    CloseMemoryStream(out);
    return bytes;
}

std::string DocumentLogText(const DocWindowRecord* doc) {
    Handle log = doc != nullptr ? doc->drawing->logText : nullptr;
    // A null document, a null handle or an empty master pointer all give an empty string.
    if (log == nullptr || *log == nullptr) return std::string();
    return std::string(*log, size_t(GetHandleSize(log)));
}

// Points come in x, y pairs, and a trailing odd value is ignored. A one-point list is measured as
// a point, and each longer list as segments, with the projection clamped to the segment. Point
// (5,3) against (0,0)-(10,0) gives t = 0.5 and a distance of 3. No points give 0, and no lines
// leave best at 1e300.
double FarthestFromLines(const std::vector<double>& points, const std::vector<std::vector<double>>& lines) {
    double worst = 0;
    for (size_t k = 0; k + 1 < points.size(); k += 2) {
        double px = points[k], py = points[k + 1], best = 1e300;
        for (const std::vector<double>& xy : lines) {
            if (xy.size() == 2) best = std::min(best, std::hypot(xy[0] - px, xy[1] - py));
            for (size_t i = 0; i + 3 < xy.size(); i += 2) {
                double ax = xy[i], ay = xy[i + 1], dx = xy[i + 2] - ax, dy = xy[i + 3] - ay;
                double len = dx * dx + dy * dy;
                double t = len > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len, 0.0, 1.0) : 0.0;
                best = std::min(best, std::hypot(ax + t * dx - px, ay + t * dy - py));
            }
        }
        worst = std::max(worst, best);
    }
    return worst;
}

WithoutPermissionOverride::WithoutPermissionOverride() {
    // Version 3 of the capability interface covers 64 capabilities in two 32-bit data records.
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2];
    if (syscall(SYS_capget, &header, data) != 0) return;
    // The original sets are kept so the destructor can restore them exactly.
    std::memcpy(saved_, data, sizeof data);
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[cap / 32].effective &= ~(1u << (cap % 32));
    // A pid of 0 in the header means the calling thread. active_ stays false if either call fails,
    // and the destructor then leaves the capabilities alone.
    active_ = syscall(SYS_capset, &header, data) == 0;
}

WithoutPermissionOverride::~WithoutPermissionOverride() {
    if (!active_) return;
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    syscall(SYS_capset, &header, saved_);
}

namespace {

// Whether shown is the form with each "#" replaced by some text.
bool MadeFrom(const std::string& form, const std::string& shown) {
    // The text before the first '#' must match literally; the rest of the form is then tried
    // against every remaining suffix. "File # gone" against "File a.txt gone" matches "File ",
    // then tries suffixes from position 5 until " gone" matches at position 10.
    const size_t hash = form.find('#');
    if (hash == std::string::npos) return form == shown;
    if (shown.compare(0, hash, form, 0, hash) != 0) return false;
    const std::string rest = form.substr(hash + 1);
    // at goes up to shown.size() inclusive, so a '#' may also stand for empty text at the end.
    for (size_t at = hash; at <= shown.size(); ++at)
        if (MadeFrom(rest, shown.substr(at))) return true;
    return false;
}

} // namespace

int ErrorMessageNumber(const std::string& shown) {
    const std::vector<std::string>* list = FindStringList(200);
    // Empty items are skipped, items are numbered from 1, and the first matching item wins; a
    // missing list gives -1.
    for (size_t i = 0; list != nullptr && i < list->size(); ++i)
        if (!(*list)[i].empty() && MadeFrom((*list)[i], shown)) return int(i + 1);
    return -1;
}

std::vector<int> RecordedErrorMessages() {
    std::vector<int> numbers;
    for (const AlertRecord& alert : RecordedAlerts())
        numbers.push_back(ErrorMessageNumber(alert.params[0]));
    return numbers;
}
