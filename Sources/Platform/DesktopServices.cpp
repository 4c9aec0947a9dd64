// The desktop's services: its opener (xdg-open) for files, folders and addresses, QNetworkAccessManager
// for downloads.
#include "Platform/DesktopServices.h"

#include "Platform/PlatformApp.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {

DesktopLauncher gLauncher = nullptr;

// How long the user waits for the opener's verdict. Most desktops' openers hand the item on and end
// at once; a plain one runs the program it chose and ends with it, and is left to run after this.
constexpr int kOpenerVerdictMs = 1500;
int gOpenerVerdictMs = kOpenerVerdictMs;
constexpr int kStillRunning = -1;

// The desktop's opener (xdg-open) with one argument, in a session of its own so that what it starts
// outlives the program. Its exit code says why it failed: 2 the item does not exist, 3 nothing
// opens it (or a tool it needs is missing), others a failure.
OSErr RunOpener(const QString& argument) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return kNoDesktopOpenerErr;
    const QByteArray program = QFile::encodeName(opener), item = argument.toLocal8Bit();
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(item.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return spawned == ENOENT ? kNoDesktopOpenerErr : kLaunchFailedErr;
    // Reaped on a thread of its own however long it runs; the exit code comes back through `code`.
    auto code = std::make_shared<std::atomic<int>>(kStillRunning);
    try {
        std::thread([pid, code] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            code->store(WIFEXITED(status) ? WEXITSTATUS(status) : 128);
        }).detach();
    } catch (...) {
        return noErr; // started; its verdict is lost, as with a detached start
    }
    QEventLoop loop;
    QTimer poll, deadline;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (code->load() != kStillRunning) loop.quit();
    });
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(10);
    deadline.start(gOpenerVerdictMs);
    // Only repainting meanwhile: no user input reaches the program while it waits.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    switch (code->load()) {
    case kStillRunning:
    case 0:
        return noErr;
    case 2:
        return fnfErr;
    case 3:
        return kNoDesktopApplicationErr;
    default:
        return kLaunchFailedErr;
    }
}

OSErr Launch(const QUrl& url) {
    // An address without a scheme is nothing to open, and one that begins with "-" would reach the
    // desktop's opener as an option.
    if (!url.isValid() || url.isEmpty() || url.isRelative()) return paramErr;
    if (gLauncher != nullptr) return gLauncher(url.toString(QUrl::FullyEncoded).toStdString());
    if (!PlatformHasApplication()) return kLaunchFailedErr;
    return RunOpener(url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded));
}

} // namespace

OSErr LaunchURL(const char* url) {
    if (url == nullptr || *url == 0) return paramErr;
    return Launch(QUrl(QString::fromUtf8(url), QUrl::StrictMode));
}

OSErr OpenPathWithDesktop(const char* path) {
    if (path == nullptr || *path == 0) return paramErr;
    return Launch(QUrl::fromLocalFile(QString::fromUtf8(path)));
}

void SetDesktopLauncherForTesting(DesktopLauncher launcher) {
    gLauncher = launcher;
}

void SetOpenerVerdictWaitForTesting(int milliseconds) {
    gOpenerVerdictMs = milliseconds > 0 ? milliseconds : kOpenerVerdictMs;
}

OSErr DownloadURL(const char* url, UInt32 timeoutMs, size_t maxBytes, std::vector<UInt8>* bytes) {
    if (bytes == nullptr) return paramErr;
    bytes->clear();
    const QUrl address(QString::fromUtf8(url != nullptr ? url : ""), QUrl::StrictMode);
    if (!address.isValid() ||
        (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return paramErr;
    if (QCoreApplication::instance() == nullptr) return kDownloadFailedErr;

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The bytes as sent: a compressed answer would grow past the limit where nobody counts.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(int(timeoutMs));
    QNetworkReply* reply = manager.get(request);
    // Qt reads no further ahead than the limit, and what it has read is taken at once and counted: the
    // limit holds for what is received, whatever the answer says of its length (a chunked one says
    // nothing).
    const qint64 limit = qint64(std::min<size_t>(maxBytes, size_t(1) << 30));
    reply->setReadBufferSize(limit + 1);
    QByteArray body;
    OSErr result = noErr;
    auto tooLarge = [&] {
        if (result != noErr) return;
        result = kDownloadTooLargeErr;
        reply->abort();
    };
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        result = kDownloadTimedOutErr;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, [&](qint64, qint64 total) {
        if (total > limit) tooLarge();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        if (result != noErr) return;
        body += reply->read(limit + 1 - body.size());
        if (body.size() > limit) tooLarge();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(int(timeoutMs));
    // Only this reply's work runs meanwhile: no user input reaches the program during the check.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    if (result == noErr && reply->error() != QNetworkReply::NoError)
        result = reply->error() == QNetworkReply::OperationCanceledError ? kDownloadTimedOutErr
                                                                         : kDownloadFailedErr;
    if (result == noErr) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 0 && (status < 200 || status > 299)) result = kDownloadFailedErr;
    }
    if (result == noErr) {
        body += reply->read(limit + 1 - body.size());
        if (body.size() > limit)
            result = kDownloadTooLargeErr;
        else
            bytes->assign(body.begin(), body.end());
    }
    delete reply;
    return result;
}
