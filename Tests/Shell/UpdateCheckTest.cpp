// The update check: the version file read at its fixed places, and whole checks against version
// files served from a loopback server this test starts, with the messages a user sees.
#include "ShellTestSupport.h"

#include "Files/Preferences.h"
#include "Interface/ModalDialogs.h"
#include "Platform/AppResources.h"
#include "Platform/DesktopServices.h"
#include "Platform/DialogManager.h"
#include "Platform/Events.h"
#include "Platform/FileManager.h"
#include "Platform/Menus.h"
#include "Platform/SimulatedInput.h"
#include "Shell/UpdateCheck.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const unsigned char kKey[] = "\x09linux-x64";

VersionFileVerdict Read(const std::string& file, const unsigned char* key = kKey) {
    return ReadVersionFile(reinterpret_cast<const UInt8*>(file.data()), file.size(), kProgramVersion, key);
}

// One canned answer for every request: 127.0.0.1 only, on a port the system gives.
class LoopbackServer {
  public:
    // chunked: the body sent again and again in chunks without a length, until the client closes
    // or kChunkedLimit bytes are out.
    enum class Mode { answer, silent, truncated, chunked };
    static constexpr size_t kChunkedLimit = size_t(256) << 20;
    LoopbackServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 8);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    void Set(int status, const std::string& body, Mode mode = Mode::answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status, body_ = body, mode_ = mode;
    }
    int Requests() const { return requests_; }
    // What the last chunked answer got out before the client stopped reading it, once it has ended.
    size_t ChunkedBytesSent() {
        std::unique_lock<std::mutex> lock(mutex_);
        chunkedEnded_.wait_for(lock, std::chrono::seconds(30), [this] { return chunkedSent_ != 0; });
        return chunkedSent_;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/draftwerk_ub.txt"; }

  private:
    void Serve() {
        while (!stop_) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            char buffer[4096];
            std::string request;
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, size_t(n));
            }
            ++requests_;
            int status;
            std::string body;
            Mode mode;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                status = status_, body = body_, mode = mode_;
            }
            if (mode == Mode::silent) {
                // Never answers; the client gives up first.
                while (recv(client, buffer, sizeof buffer, 0) > 0) {
                }
                close(client);
                continue;
            }
            if (mode == Mode::chunked) {
                const std::string head = "HTTP/1.1 200 X\r\nContent-Type: text/plain\r\n"
                                         "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
                send(client, head.data(), head.size(), MSG_NOSIGNAL);
                char size[16];
                std::snprintf(size, sizeof size, "%zx\r\n", body.size());
                const std::string chunk = size + body + "\r\n";
                size_t sent = 0;
                while (sent < kChunkedLimit && send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0)
                    sent += chunk.size();
                close(client);
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    chunkedSent_ = sent;
                }
                chunkedEnded_.notify_all();
                continue;
            }
            const size_t claimed = mode == Mode::truncated ? body.size() + 100 : body.size();
            std::string reply = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: text/plain\r\n" +
                                "Content-Length: " + std::to_string(claimed) +
                                "\r\nConnection: close\r\n\r\n" + body;
            send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(client);
        }
    }
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::condition_variable chunkedEnded_;
    size_t chunkedSent_ = 0;
    std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    Mode mode_ = Mode::answer;
};

std::vector<std::string> gLaunched;
OSErr RecordLaunch(const std::string& url) {
    gLaunched.push_back(url);
    return noErr;
}

class UpdateCheckTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        setenv("DRAFTWERK_UPDATE_URL", server.Url().c_str(), 1);
        SetUpdateCheckTimeoutForTesting(2000);
        gLaunched.clear();
        SetDesktopLauncherForTesting(RecordLaunch);
    }
    void TearDown() override {
        SetDesktopLauncherForTesting(nullptr);
        SetUpdateCheckTimeoutForTesting(0);
        setenv("DRAFTWERK_UPDATE_URL", "http://127.0.0.1:9/draftwerk_ub.txt", 1);
        ShellTest::TearDown();
    }
    // The texts of the alerts shown since the last call.
    std::vector<std::string> Alerts() {
        std::vector<std::string> texts;
        for (const AlertRecord& a : RecordedAlerts())
            texts.push_back(a.params[0]);
        ClearRecordedAlerts();
        return texts;
    }
    std::string Message(SInt16 n) {
        Str255 text;
        GetIndString(text, 200, n);
        return ToStd(text);
    }
    LoopbackServer server;
};

} // namespace

TEST(VersionFile, NewerOlderEqualAndTheEdges) {
    struct Case {
        const char* name;
        std::string file;
        SInt16 result;
        bool offer;
        const char* address;
    };
    const Case cases[] = {
        {"empty", "", 0, false, ""},
        {"equal", "7.5.4\nlinux-x64:https://x/y\n", 1, false, ""},
        {"newer patch", "7.5.5\nlinux-x64:https://x/p\n", 1, true, "https://x/p"},
        {"newer minor", "7.6.0\r\nlinux-x64:https://x/m\r\n", 1, true, "https://x/m"},
        {"newer major", "8.0.0\nlinux-x64:https://x/M", 1, true, "https://x/M"},
        {"older", "6.9.9\nlinux-x64:https://x/o\n", 1, false, ""},
        {"older minor, newer patch", "7.4.9\nlinux-x64:https://x/o\n", 1, false, ""},
        {"7.10.0 reads its point as the patch", "7.10.0\nlinux-x64:https://x/t\n", 1, false, ""},
        {"one byte", "8", 1, false, ""},
        {"four bytes", "8.0.", 1, false, ""},
        {"five bytes, no key line", "8.0.0", 1, false, ""},
        {"newer without our key", "8.0.0\nmac-ppc:https://x/mac\n", 1, false, ""},
        {"the first line for the key counts", "8.0.0\nlinux-x64:https://a\nlinux-x64:https://b\n", 1, true,
         "https://a"},
        {"another key ending in ours", "8.0.0\nold-linux-x64:https://old\n", 1, true, "https://old"},
        {"value ends at a control character", "8.0.0 linux-x64:https://x/v\tmore", 1, true, "https://x/v"},
        {"key cut by the end of the file", "8.0.0\nlinux-x", 1, false, ""},
        {"empty value", "8.0.0\nlinux-x64:", 1, true, ""},
    };
    for (const Case& c : cases) {
        const VersionFileVerdict v = Read(c.file);
        EXPECT_EQ(v.result, c.result) << c.name;
        EXPECT_EQ(v.offer, c.offer) << c.name;
        EXPECT_EQ(v.address, c.address) << c.name;
    }
    // Without a key of our own nothing is offered for a newer version.
    EXPECT_EQ(Read("8.0.0\nlinux-x64:https://x\n", nullptr).result, 0);
    EXPECT_FALSE(Read("8.0.0\nlinux-x64:https://x\n", nullptr).offer);
    // A key is at most ten characters.
    const unsigned char longKey[] = "\x0Elinux-x64-long";
    EXPECT_EQ(Read("8.0.0\nlinux-x64-:https://cut\n", longKey).address, "https://cut");
}

// The parser never reads past the bytes it is given: each file sits at the very end of a block.
TEST(VersionFile, ReadsNothingBeyondTheFile) {
    for (const std::string file : {"8", "8.", "8.0.0\nlinux-x64:https://end", "8.0.0\nlinux-x6"}) {
        std::vector<UInt8> block(file.begin(), file.end());
        const VersionFileVerdict v = ReadVersionFile(block.data(), block.size(), kProgramVersion, kKey);
        EXPECT_LE(v.address.size(), file.size());
    }
}

TEST_F(UpdateCheckTest, OnRequestEachEndIsTold) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        LoopbackServer::Mode mode;
        SInt16 message; // 0: none
        bool offered;
    };
    const Case cases[] = {
        {"equal", 200, "7.5.4\n", LoopbackServer::Mode::answer, kNewestVersionMessage, false},
        {"older", 200, "7.5.3\nlinux-x64:https://old\n", LoopbackServer::Mode::answer, kNewestVersionMessage,
         false},
        {"newer, declined", 200, "7.5.9\nlinux-x64:https://new\n", LoopbackServer::Mode::answer,
         kNewestVersionMessage, true},
        {"newer, no line for us", 200, "7.5.9\nmac:https://new\n", LoopbackServer::Mode::answer,
         kNewestVersionMessage, false},
        {"empty file", 200, "", LoopbackServer::Mode::answer, 0, false},
        {"missing file", 404, "not here", LoopbackServer::Mode::answer, kCheckFailedMessage, false},
        {"server error", 500, "broken", LoopbackServer::Mode::answer, kCheckFailedMessage, false},
        {"truncated", 200, "7.5.9\nlinux-x64:https://new\n", LoopbackServer::Mode::truncated,
         kCheckFailedMessage, false},
        {"too large", 200, "7.5.9\n" + std::string(70000, 'x'), LoopbackServer::Mode::answer,
         kCheckFailedMessage, false},
        {"no answer", 200, "", LoopbackServer::Mode::silent, kCheckFailedMessage, false},
        {"endless, in chunks without a length", 200, "7.5.9\n" + std::string(16000, 'x'),
         LoopbackServer::Mode::chunked, kCheckFailedMessage, false},
    };
    for (const Case& c : cases) {
        server.Set(c.status, c.body, c.mode);
        ClearRecordedAlerts();
        if (c.offered) QueueKey(kKeyCodeEscape, kEscapeCharCode); // Cancel
        RunUpdateCheck(true);
        const std::vector<std::string> alerts = Alerts();
        if (c.message == 0) {
            EXPECT_TRUE(alerts.empty()) << c.name;
        } else {
            ASSERT_EQ(alerts.size(), 1u) << c.name;
            EXPECT_EQ(alerts[0].rfind(Message(c.message).substr(0, 20), 0), 0u)
                << c.name << ": " << alerts[0];
        }
        EXPECT_TRUE(gLaunched.empty()) << c.name;
        EXPECT_EQ(DialogStackDepth(), 0) << c.name;
        // Reading stops at the limit, whatever the answer says of its length: what the server got out
        // is at most the limit and what the system's buffers on the way hold.
        if (c.mode == LoopbackServer::Mode::chunked) {
            EXPECT_LT(server.ChunkedBytesSent(), size_t(32) << 20) << c.name;
        }
        EventRecord key;
        EXPECT_FALSE(EventAvail(keyDownMask, &key)) << c.name << ": only the offer takes a key";
        ResetInputState();
    }
}

TEST_F(UpdateCheckTest, TheOfferOpensTheAddressAndTheHelpItemChecks) {
    server.Set(200, "8.0.0\nlinux-x64:https://draftwerk.example/get\n");
    QueueKey(kKeyCodeReturn, kReturnCharCode); // "Download"
    ASSERT_TRUE(ChooseMenuItem(139, 10)) << "shown and enabled on Linux";
    RunLoop();
    ASSERT_EQ(gLaunched.size(), 1u);
    EXPECT_EQ(gLaunched[0], "https://draftwerk.example/get");
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], Message(kNewestVersionMessage));
    EXPECT_EQ(server.Requests(), 1);
}

// Only a web page is offered: every other address a version file may name ends the check as one
// without a line for us would, and nothing reaches the desktop's opener.
TEST_F(UpdateCheckTest, OnlyWebPagesAreOffered) {
    const char* refused[] = {"file:///etc/passwd",
                             "smb://server/share/setup.exe",
                             "javascript:alert(1)",
                             "/usr/share/applications/evil.desktop",
                             "file:///usr/share/applications/evil.desktop",
                             "--help",
                             "-e",
                             "ftp://draftwerk.example/get",
                             "https:draftwerk.example/get",
                             "https://",
                             "https:///etc/passwd",
                             "https://draftwerk.example@elsewhere.example/get",
                             "https://draftwerk.example/a b",
                             "https://dr\xC3\xA4"
                             "ftwerk.example/get"};
    for (const char* address : refused) {
        server.Set(200, std::string("8.0.0\nlinux-x64:") + address + "\n");
        QueueKey(kKeyCodeReturn, kReturnCharCode); // "Download", were it offered; else the alert's OK
        RunUpdateCheck(true);
        ResetInputState();
        EXPECT_EQ(gLaunched, std::vector<std::string>{}) << address;
        gLaunched.clear();
        const std::vector<std::string> alerts = Alerts();
        ASSERT_EQ(alerts.size(), 1u) << address;
        EXPECT_EQ(alerts[0], Message(kNewestVersionMessage)) << address;
    }
    // The test's server speaks http, so http is offered too; and a scheme in capitals is a scheme.
    for (const char* address : {"http://127.0.0.1/get", "HTTPS://draftwerk.example:8443/get?v=8#top"}) {
        server.Set(200, std::string("8.0.0\nlinux-x64:") + address + "\n");
        QueueKey(kKeyCodeReturn, kReturnCharCode); // "Download"
        RunUpdateCheck(true);
        Alerts();
    }
    EXPECT_EQ(gLaunched, (std::vector<std::string>{"http://127.0.0.1/get",
                                                   "https://draftwerk.example:8443/get?v=8#top"}));
    // Where the version file came over https, an http address is no offer either.
    EXPECT_FALSE(IsOfferableUpdateAddress("http://draftwerk.example/get", "https://draftwerk.example/v.txt"));
    EXPECT_TRUE(IsOfferableUpdateAddress("https://draftwerk.example/get", "https://draftwerk.example/v.txt"));
}

TEST_F(UpdateCheckTest, TheAutomaticCheckIsSilentAndWeekly) {
    UInt32 now = 0;
    GetDateTime(&now);
    // A failure and "nothing newer" stay silent.
    for (int status : {404, 200}) {
        server.Set(status, "7.5.4\n");
        RunUpdateCheck(false);
        EXPECT_TRUE(Alerts().empty()) << status;
    }
    const int before = server.Requests();
    // Switched off: no check, pass after pass.
    GeneralPrefs.autoUpdateCheck = 0;
    GeneralPrefs.lastUpdateCheck = 0;
    RunPasses(3);
    EXPECT_EQ(server.Requests(), before);
    // Switched on, checked less than a week ago: decided once, no check, not asked again.
    ResetWeeklyUpdateCheck();
    GeneralPrefs.autoUpdateCheck = 1;
    GeneralPrefs.lastUpdateCheck = now - 604000;
    RunPasses(2);
    GeneralPrefs.lastUpdateCheck = 0;
    RunPasses(2);
    EXPECT_EQ(server.Requests(), before);
    // More than a week: one check in this run, its time kept; only a newer version shows a dialog.
    ResetWeeklyUpdateCheck();
    GeneralPrefs.lastUpdateCheck = now - 604801 - 10;
    server.Set(200, "9.0.0\nlinux-x64:https://n\n");
    QueueKey(kKeyCodeEscape, kEscapeCharCode);
    RunPasses(3);
    EXPECT_EQ(server.Requests(), before + 1);
    const UInt32 last = GeneralPrefs.lastUpdateCheck; // a packed field: read, not bound
    EXPECT_GE(last, now);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(gLaunched.empty());
}
