// The desktop's services over Qt: QDesktopServices for opening, QNetworkAccessManager for downloads.
#include "Platform/DesktopServices.h"

#include "Platform/PlatformApp.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

DesktopLauncher gLauncher = nullptr;

OSErr Launch(const QUrl& url) {
    // An address without a scheme is nothing to open, and one that begins with "-" would reach the
    // desktop's opener as an option.
    if (!url.isValid() || url.isEmpty() || url.isRelative()) return paramErr;
    if (gLauncher != nullptr) return gLauncher(url.toString(QUrl::FullyEncoded).toStdString());
    if (!PlatformHasApplication()) return kLaunchFailedErr;
    if (!QDesktopServices::openUrl(url)) return kLaunchFailedErr;
    return noErr;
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
