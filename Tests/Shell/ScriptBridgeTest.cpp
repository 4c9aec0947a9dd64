// The session-bus bridge driven from outside the process: a private bus daemon, gdbus calls made as
// a script makes them, and the sample script of the README.
#include "ShellTestSupport.h"

#include "Dialogs/OptionDialogs.h"
#include "Files/NativeDocument.h"
#include "Interface/ModalDialogs.h"
#include "Platform/DialogManager.h"
#include "Platform/FileManager.h"
#include "Interface/MenuItemsById.h"
#include "Platform/ScriptBridge.h"
#include "Platform/Menus.h"
#include "Platform/ScriptLauncher.h"
#include "Platform/Windows.h"
#include "Shell/MenuBar.h"
#include "Shell/DocumentWindow.h"
#include "Shell/AppleEvents.h"
#include "Shell/Scripting.h"
#include "TestSupport.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kWaitSeconds = 20;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh process (never a fork of this one, whose Qt threads could hang it) with its output in a file.
pid_t Spawn(const std::vector<std::string>& args, const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The program's side while the outside process runs: the events it sends are handled as the loop
// handles them. The exit status, or -1 when it had to be stopped.
int RunOutside(const std::vector<std::string>& args, std::string* output, const std::string& folder) {
    const std::string file = folder + "/output.txt";
    pid_t pid = Spawn(args, file);
    if (pid <= 0) return -1;
    int status = 0;
    const auto deadline = std::time(nullptr) + kWaitSeconds;
    for (;;) {
        EventRecord event;
        if (GetNextEvent(highLevelEventMask, &event)) AEProcessAppleEvent(&event);
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::time(nullptr) > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            *output = ReadText(file);
            return -1;
        }
        usleep(2000);
    }
    *output = ReadText(file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private session bus for one test, of our own configuration, stopped whatever happens. By
// default a socket of the user's own; `listen`, `auth` and `policy` give other kinds.
struct BusKind {
    std::string listen;            // empty: a socket in the test's folder
    std::string auth = "EXTERNAL"; // the mechanisms, blank-separated
    bool anonymous = false;        // ANONYMOUS logins are let in
    bool everyUser = false;        // every uid may connect, not only the daemon's
};

class PrivateBus {
  public:
    explicit PrivateBus(const std::string& folder, const BusKind& kind = BusKind()) {
        std::filesystem::create_directories(folder);
        std::ofstream config(folder + "/bus.conf");
        config << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig>\n"
                  "  <type>session</type>\n  <listen>"
               << (kind.listen.empty() ? "unix:path=" + folder + "/bus" : kind.listen) << "</listen>\n";
        std::istringstream mechanisms(kind.auth);
        for (std::string m; mechanisms >> m;)
            config << "  <auth>" << m << "</auth>\n";
        if (kind.anonymous) config << "  <allow_anonymous/>\n";
        config << "  <policy context=\"default\">\n"
               << (kind.everyUser ? "    <allow user=\"*\"/>\n" : "")
               << "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
                  "    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
        config.close();
        // Under a time limit, so not even a killed test leaves the daemon behind for long. The
        // daemon's first line is the address it listens at.
        const std::string printed = folder + "/address.txt";
        pid_ = Spawn({"timeout", "300", "dbus-daemon", "--config-file=" + folder + "/bus.conf", "--nofork",
                      "--nopidfile", "--print-address=1"},
                     printed);
        const auto deadline = std::time(nullptr) + kWaitSeconds;
        while (pid_ > 0 && ReadText(printed).find('\n') == std::string::npos &&
               std::time(nullptr) <= deadline)
            usleep(10000);
        const std::string text = ReadText(printed);
        address_ = text.substr(0, text.find('\n'));
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_ = old, hadOld_ = true;
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        ready_ = pid_ > 0 && text.find('\n') != std::string::npos;
    }
    ~PrivateBus() {
        StopScriptBridge();
        if (hadOld_)
            setenv("DBUS_SESSION_BUS_ADDRESS", saved_.c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
                usleep(10000);
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
    }
    bool Ready() const { return ready_; }
    const std::string& Address() const { return address_; }

  private:
    std::string address_, saved_;
    bool hadOld_ = false, ready_ = false;
    pid_t pid_ = -1;
};

std::vector<std::string> Call(const std::string& eventClass, const std::string& id,
                              const std::string& parameters) {
    return {"gdbus",
            "call",
            "--session",
            "--timeout",
            "15",
            "--dest",
            ScriptBridgeBusName(),
            "--object-path",
            kScriptBridgePath,
            "--method",
            std::string(kScriptBridgeInterface) + ".Send",
            eventClass,
            id,
            parameters};
}

const char kFirstWindow[] = "('obj ', <{'want': <('type', <'cwin'>)>, 'from': <('null', <''>)>, "
                            "'form': <('enum', <'indx'>)>, 'seld': <1>}>)";

std::string PropertyOf(const std::string& property, const std::string& of) {
    return "('obj ', <{'want': <('type', <'prop'>)>, 'from': <" + of +
           ">, 'form': <('enum', <'prop'>)>, 'seld': <('type', <'" + property + "'>)>}>)";
}

} // namespace

TEST_F(ShellTest, ScriptsOutsideReachTheObjectModelOverTheSessionBus) {
    const std::string folder = MakeTestFolder("script_bridge");
    PrivateBus bus(folder);
    ASSERT_TRUE(bus.Ready()) << ReadText(folder + "/address.txt");
    ASSERT_TRUE(StartScriptBridge(QueueBridgeCall));
    EXPECT_EQ(ScriptBridgeBusName(), kScriptBridgeDefaultName);

    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    AddUndoableLine(doc);
    std::string out;
    ASSERT_EQ(RunOutside(Call("core", "cnte", "{'kocl': <('type', <'cwin'>)>}"), &out, folder), 0) << out;
    EXPECT_EQ(out, "(0, <1>)\n");

    ASSERT_EQ(RunOutside(Call("core", "setd",
                              "{'----': <" + PropertyOf("pnam", kFirstWindow) + ">, 'data': <'Gear plate'>}"),
                         &out, folder),
              0)
        << out;
    ASSERT_EQ(RunOutside(Call("core", "getd", "{'----': <" + PropertyOf("pnam", kFirstWindow) + ">}"), &out,
                         folder),
              0)
        << out;
    EXPECT_EQ(out, "(0, <'Gear plate'>)\n");
    ASSERT_EQ(RunOutside(Call("core", "getd", "{'----': <" + PropertyOf("pbnd", kFirstWindow) + ">}"), &out,
                         folder),
              0)
        << out;
    Rect r;
    GetWindowContentBounds(doc->window, &r);
    EXPECT_EQ(out, "(0, <('qdrt', <[<" + std::to_string(r.top) + ">, <" + std::to_string(r.left) + ">, <" +
                       std::to_string(r.bottom) + ">, <" + std::to_string(r.right) + ">]>)>)\n");

    // Saved as DXF by the format's name, a copy: the drawing keeps no file.
    const std::string dxf = folder + "/Gear plate.dxf";
    ASSERT_EQ(RunOutside(Call("core", "save",
                              std::string("{'----': <") + kFirstWindow + ">, 'kfil': <'" + dxf +
                                  "'>, 'fltp': <'DXF'>, 'svCp': <true>}"),
                         &out, folder),
              0)
        << out;
    EXPECT_EQ(out, "(0, <0>)\n");
    EXPECT_NE(ReadText(dxf).find("SECTION"), std::string::npos);
    EXPECT_FALSE(doc->drawing->hasFile);

    // Errors come back as their numbers.
    struct Case {
        const char* id;
        std::string parameters;
        const char* reply;
    } cases[] = {
        {"getd",
         "{'----': <('obj ', <{'want': <('type', <'cwin'>)>, 'from': <('null', <''>)>, 'form': <('enum', "
         "<'indx'>)>, 'seld': <7>}>)>}",
         "(-1728, <('null', <''>)>)\n"},
        {"getd", "{'----': <" + PropertyOf("vers", "('null', <''>)") + ">}", "(-1, <('null', <''>)>)\n"},
        {"setd", "{'----': <" + PropertyOf("pidx", kFirstWindow) + ">, 'data': <5>}",
         "(-10007, <('null', <''>)>)\n"},
        {"save",
         std::string("{'----': <") + kFirstWindow + ">, 'kfil': <'" + folder +
             "/x.xxx'>, 'fltp': <('enum', <'xxxx'>)>}",
         "(-1, <('null', <''>)>)\n"},
        {"xxxx", "@a{sv} {}", "(-1708, <('null', <''>)>)\n"},
        {"save",
         std::string("{'----': <") + kFirstWindow + ">, 'kfil': <'" + folder +
             "/Plan.hpgl'>, 'fltp': <'HPGL'>}",
         "(-10112, <('null', <''>)>)\n"}, // no HPGL area
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RunOutside(Call("core", c.id, c.parameters), &out, folder), 0) << out;
        EXPECT_EQ(out, c.reply) << c.id;
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/Plan.hpgl"));
    // With its area, a plot that leaves out a line beyond the plotter's reach is written and says so.
    const Float64 area[4] = {-10, -10, 2000, 100};
    std::memcpy(doc->settings->hpglArea, area, sizeof area);
    AddUndoableLine(doc, 1500.0);
    ASSERT_EQ(RunOutside(Call("core", "save",
                              std::string("{'----': <") + kFirstWindow + ">, 'kfil': <'" + folder +
                                  "/Plan.hpgl'>, 'fltp': <'HPGL'>}"),
                         &out, folder),
              0)
        << out;
    EXPECT_EQ(out.rfind("(-10113, ", 0), 0u) << out;
    EXPECT_NE(ReadText(folder + "/Plan.hpgl").find("PD"), std::string::npos);
    // A call that names no event is refused by the bus, not queued.
    EXPECT_NE(RunOutside(Call("core", "toolong", "@a{sv} {}"), &out, folder), 0);

    // Closing from outside without saving drops the changes.
    ASSERT_EQ(RunOutside(Call("core", "clos", std::string("{'----': <") + kFirstWindow + ">}"), &out, folder),
              0)
        << out;
    EXPECT_EQ(OpenDocumentList, nullptr);
}

// A batch of opens over the bus, one call a file: each is answered at once with the code of its own
// cause, nothing is shown and nobody is asked, and a drawing whose name is open opens untitled.
TEST_F(ShellTest, ScriptedOpensAnswerEachFileAndAskNobody) {
    const std::string folder = MakeTestFolder("script_opens");
    PrivateBus bus(folder + "/bus");
    ASSERT_TRUE(bus.Ready()) << ReadText(folder + "/bus/address.txt");
    ASSERT_TRUE(StartScriptBridge(QueueBridgeCall));
    std::filesystem::create_directories(folder + "/a");
    std::filesystem::create_directories(folder + "/b");
    for (const char* sub : {"/a", "/b"}) {
        DocWindowRecord* doc = NewFromMenu();
        ASSERT_NE(doc, nullptr);
        AddUndoableLine(doc);
        ASSERT_EQ(FSMakeRef((folder + sub + "/flange.cadx").c_str(), &doc->drawing->file), noErr);
        ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
        CloseDocumentWindow(doc, false, false, false);
    }
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
        return folder + "/" + name;
    };
    const std::string secret = write("secret.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    ASSERT_EQ(chmod(secret.c_str(), 0), 0);
    WithoutPermissionOverride noOverride;
    const struct {
        std::string path;
        const char* reply;
    } batch[] = {
        {folder + "/a/flange.cadx", "(0, <('null', <''>)>)\n"},
        {folder + "/missing.cadx", "(-43, <('null', <''>)>)\n"},
        {secret, "(-5000, <('null', <''>)>)\n"},
        {folder + "/b/flange.cadx", "(0, <('null', <''>)>)\n"}, // the name is open: opened untitled
        {write("empty.dxf", ""), "(-10120, <('null', <''>)>)\n"},
        {write("picture.dxf", "\x89PNG\r\n\x1a\n" + std::string(64, 'x')), "(-10121, <('null', <''>)>)\n"},
        {write("damaged.cadx", "no drawing, only words where its header should be"),
         "(-10122, <('null', <''>)>)\n"},
    };
    ClearRecordedAlerts();
    std::string out;
    for (const auto& b : batch) {
        SCOPED_TRACE(b.path);
        ASSERT_EQ(RunOutside(Call("aevt", "odoc", "{'----': <['" + b.path + "']>}"), &out, folder), 0) << out;
        EXPECT_EQ(out, b.reply);
    }
    EXPECT_TRUE(RecordedAlerts().empty()) << RecordedAlerts().front().params[0];
    ASSERT_EQ(CountDocumentWindows(), 2);
    EXPECT_EQ(ScriptWindowName(NthDocumentWindow(1)), "flange.cadx");
    EXPECT_EQ(ScriptWindowName(NthDocumentWindow(2)).rfind("Untitled", 0), 0u);
    chmod(secret.c_str(), 0644);
}

// Over the bus as a script sees it: an open read in part answers its code with the sentences a
// person would have read, and a quit with a changed drawing names it, at once, and quits nothing.
TEST_F(ShellTest, ScriptedRepliesSayWhatWasLeftOutAndWhatStillHoldsChanges) {
    const std::string folder = MakeTestFolder("script_told");
    PrivateBus bus(folder + "/bus");
    ASSERT_TRUE(bus.Ready()) << ReadText(folder + "/bus/address.txt");
    ASSERT_TRUE(StartScriptBridge(QueueBridgeCall));
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 50; ++i)
        dxf +=
            "0\nLINE\n8\n0\n10\n0\n20\n" + std::to_string(i) + "\n11\n100\n21\n" + std::to_string(i) + "\n";
    std::ofstream(folder + "/Cut.dxf", std::ios::binary) << dxf.substr(0, dxf.size() / 2);
    std::string out;
    ASSERT_EQ(RunOutside(Call("aevt", "odoc", "{'----': <'" + folder + "/Cut.dxf'>}"), &out, folder), 0)
        << out;
    EXPECT_EQ(out,
              "(-10122, <[<'The file \"Cut.dxf\" ends before its end mark; what was read up to there has "
              "been kept.'>]>)\n");
    ASSERT_EQ(RunOutside(Call("aevt", "quit", "@a{sv} {}"), &out, folder), 0) << out;
    EXPECT_EQ(out, "(-10130, <[<'Cut.dxf'>]>)\n");
    EXPECT_FALSE(QuitFlag);
    EXPECT_EQ(CountDocumentWindows(), 1);
}

namespace {

pid_t gCaller = -1;
int gCallerStatus = -1;

// The filter of a dialog that the person closes once the caller outside has its reply.
Boolean UntilTheCallerEnds(DialogRef, EventRecord*, SInt16* itemHit) {
    if (waitpid(gCaller, &gCallerStatus, WNOHANG) != gCaller) {
        usleep(2000);
        return false;
    }
    *itemHit = 1;
    return true;
}

// Lets the bus work until the call waits in the program's queue; false when it never came.
bool CallQueued() {
    const auto deadline = std::time(nullptr) + kWaitSeconds;
    EventRecord event;
    while (!EventAvail(highLevelEventMask, &event)) {
        if (std::time(nullptr) > deadline) return false;
        usleep(2000);
    }
    return true;
}

} // namespace

// A script never waits for a person: while a dialog waits for one, a call that arrives, and one that
// was waiting in the queue when the dialog came up, are answered at once with -10150, and neither is
// carried out once the dialog has gone. Nor is a call queued behind other work whose caller gave up
// meanwhile (gdbus ends at its time limit).
TEST_F(ShellTest, NoCallIsCarriedOutAfterItsAnswerOrAfterItsCallerGaveUp) {
    const std::string folder = MakeTestFolder("script_person");
    PrivateBus bus(folder + "/bus");
    ASSERT_TRUE(bus.Ready()) << ReadText(folder + "/bus/address.txt");
    ASSERT_TRUE(StartScriptBridge(QueueBridgeCall));
    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    AddUndoableLine(doc);
    const std::string late = folder + "/late.dxf";
    const std::string calls[] = {std::string("{'----': <") + kFirstWindow + ">, 'kfil': <'" + late +
                                     "'>, 'fltp': <'DXF'>, 'svCp': <true>}",
                                 std::string("{'----': <") + kFirstWindow + ">}"};
    for (const bool queuedFirst : {false, true}) {
        for (const std::string& parameters : calls) {
            const std::string id = parameters.find("kfil") != std::string::npos ? "save" : "clos";
            SCOPED_TRACE(id + (queuedFirst ? ", queued before the dialog" : ", during the dialog"));
            gCaller = Spawn(Call("core", id, parameters), folder + "/output.txt");
            ASSERT_GT(gCaller, 0);
            if (queuedFirst) {
                ASSERT_TRUE(CallQueued());
            }
            DialogRef dialog = OpenModalDialog(kPreferencesDialog, Point{0, 0});
            ASSERT_NE(dialog, nullptr);
            SInt16 item = 0;
            RunModalDialog(dialog, &item, UntilTheCallerEnds);
            CloseModalDialog(dialog, nullptr);
            ASSERT_TRUE(WIFEXITED(gCallerStatus) && WEXITSTATUS(gCallerStatus) == 0)
                << ReadText(folder + "/output.txt");
            EXPECT_EQ(ReadText(folder + "/output.txt"), "(-10150, <('null', <''>)>)\n");
            // The person closed the dialog: the loop goes on, and does nothing of the call.
            RunLoop();
            EXPECT_FALSE(std::filesystem::exists(late));
            EXPECT_EQ(CountDocumentWindows(), 1);
        }
    }

    std::vector<std::string> impatient = Call("core", "save", calls[0]);
    impatient[4] = "1"; // gdbus's --timeout, in seconds
    const pid_t caller = Spawn(impatient, folder + "/output.txt");
    ASSERT_GT(caller, 0);
    ASSERT_TRUE(CallQueued());
    int status = 0;
    ASSERT_EQ(waitpid(caller, &status, 0), caller);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(folder + "/output.txt");
    EventRecord event;
    ASSERT_TRUE(GetNextEvent(highLevelEventMask, &event));
    EXPECT_EQ(AEProcessAppleEvent(&event), errAETimeout);
    EXPECT_FALSE(std::filesystem::exists(late));

    // With no dialog up and its caller waiting, the same call is carried out.
    std::string out;
    ASSERT_EQ(RunOutside(Call("core", "save", calls[0]), &out, folder), 0) << out;
    EXPECT_EQ(out, "(0, <0>)\n");
    EXPECT_TRUE(std::filesystem::exists(late));
}

// What a script names where a file belongs: nothing, an empty list or a number is refused before
// anything is opened; a plot named as an STL file is not one, as an STL file named as DXF is not DXF.
TEST_F(ShellTest, DocumentEventsAnswerForTheFilesTheyName) {
    const std::string folder = MakeTestFolder("script_files");
    PrivateBus bus(folder + "/bus");
    ASSERT_TRUE(bus.Ready()) << ReadText(folder + "/bus/address.txt");
    ASSERT_TRUE(StartScriptBridge(QueueBridgeCall));
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
        return folder + "/" + name;
    };
    std::string stl(80, 'h');
    stl += std::string("\x01\0\0\0", 4) + std::string(50, '\0');
    const std::string plot = "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU;SP0;\n" + std::string(100, ' ');
    const struct {
        const char* id;
        std::string direct; // the direct parameter's value, empty for none
        const char* reply;
    } cases[] = {
        {"odoc", "", "(-1708, <('null', <''>)>)\n"},
        {"odoc", "@as []", "(-1708, <('null', <''>)>)\n"},
        {"pdoc", "@av []", "(-1708, <('null', <''>)>)\n"},
        {"odoc", "<5>", "(-1700, <('null', <''>)>)\n"},
        {"odoc", "[<'" + folder + "/x.dxf'>, <5>]", "(-1700, <('null', <''>)>)\n"},
        {"pdoc", "<5>", "(-1700, <('null', <''>)>)\n"},
        {"odoc", "<'" + write("Plot.stl", plot) + "'>", "(-10121, <('null', <''>)>)\n"},
        {"odoc", "<'" + write("Part.dxf", stl) + "'>", "(-10121, <('null', <''>)>)\n"},
        {"odoc", "<'relative/Part.dxf'>", "(-37, <('null', <''>)>)\n"},
    };
    std::string out;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.direct);
        const std::string parameters = c.direct.empty() ? "@a{sv} {}" : "{'----': <" + c.direct + ">}";
        ASSERT_EQ(RunOutside(Call("aevt", c.id, parameters), &out, folder), 0) << out;
        EXPECT_EQ(out, c.reply);
        EXPECT_EQ(OpenDocumentList, nullptr);
    }
}

// The call as a user other than the program's makes it.
std::vector<std::string> AsAnotherUser(std::vector<std::string> command) {
    command.insert(command.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return command;
}

// Only the program's own user is answered, whatever bus the environment names: on a bus that lets
// every user in, another user's call is refused; a bus that cannot tell who calls gets no bridge.
TEST_F(ShellTest, TheBridgeAnswersOnlyItsOwnUser) {
    if (geteuid() != 0) GTEST_SKIP() << "another user is had only as root";
    const std::string folder = MakeTestFolder("script_users");
    const std::string closed = folder + "/closed"; // only root may enter
    ASSERT_EQ(mkdir(closed.c_str(), 0700), 0);
    const std::string dxf = closed + "/taken.dxf";
    const std::string save = std::string("{'----': <") + kFirstWindow + ">, 'kfil': <'" + dxf +
                             "'>, 'fltp': <'DXF'>, 'svCp': <true>}";
    std::string out;
    {
        BusKind kind;
        kind.listen = "unix:abstract=draftwerk-test-users-" + std::to_string(getpid());
        kind.everyUser = true;
        PrivateBus bus(folder + "/unix", kind);
        ASSERT_TRUE(bus.Ready()) << ReadText(folder + "/unix/address.txt");
        ASSERT_TRUE(StartScriptBridge(QueueBridgeCall));
        DocWindowRecord* doc = NewFromMenu();
        ASSERT_NE(doc, nullptr);
        AddUndoableLine(doc);
        EXPECT_NE(RunOutside(AsAnotherUser(Call("core", "save", save)), &out, folder), 0) << out;
        EXPECT_NE(out.find("AccessDenied"), std::string::npos) << out;
        EXPECT_NE(access(dxf.c_str(), F_OK), 0);
        // The user's own calls are answered as ever.
        ASSERT_EQ(RunOutside(Call("core", "cnte", "{'kocl': <('type', <'cwin'>)>}"), &out, folder), 0) << out;
        EXPECT_EQ(out, "(0, <1>)\n");
        CloseDocumentWindow(doc, false, false, false);
    }
    {
        BusKind kind;
        kind.listen = "tcp:host=127.0.0.1,bind=127.0.0.1,port=0";
        kind.auth = "ANONYMOUS";
        kind.anonymous = true;
        PrivateBus bus(folder + "/tcp", kind);
        ASSERT_TRUE(bus.Ready()) << ReadText(folder + "/tcp/address.txt");
        testing::internal::CaptureStderr();
        const Boolean started = StartScriptBridge(QueueBridgeCall);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(started);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        DocWindowRecord* doc = NewFromMenu();
        ASSERT_NE(doc, nullptr);
        std::vector<std::string> call = AsAnotherUser(Call("core", "save", save));
        std::replace(call.begin(), call.end(), ScriptBridgeBusName(), std::string(kScriptBridgeDefaultName));
        EXPECT_NE(RunOutside(call, &out, folder), 0) << out;
        EXPECT_NE(access(dxf.c_str(), F_OK), 0);
        CloseDocumentWindow(doc, false, false, false);
    }
}

// The README's sample: opens a drawing, tells its name and saves a DXF copy beside it.
TEST_F(ShellTest, TheSampleScriptOpensADrawingReadsItsNameAndSavesItAsDXF) {
    const std::string folder = MakeTestFolder("script_sample");
    PrivateBus bus(folder);
    ASSERT_TRUE(bus.Ready()) << ReadText(folder + "/address.txt");
    ASSERT_TRUE(StartScriptBridge(QueueBridgeCall));
    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    AddUndoableLine(doc);
    const std::string drawing = folder + "/Bracket.cadx";
    ASSERT_EQ(FSMakeRef(drawing.c_str(), &doc->drawing->file), noErr);
    ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
    CloseDocumentWindow(doc, false, false, false);

    setenv(kScriptBridgeNameVariable, ScriptBridgeBusName().c_str(), 1);
    std::string out;
    const int status =
        RunOutside({"sh", DW_FIXTURE_DIR "/../../Resources/Scripts/Save as DXF.sh", drawing}, &out, folder);
    unsetenv(kScriptBridgeNameVariable);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Bracket"), std::string::npos) << out;
    EXPECT_NE(ReadText(folder + "/Bracket.dxf").find("SECTION"), std::string::npos) << out;
    ASSERT_NE(OpenDocumentList, nullptr);
    EXPECT_STREQ(OpenDocumentList->drawing->file.path, drawing.c_str());
}

namespace {

struct Launch {
    int kind;
    std::string path, environment;
};
std::vector<Launch> gLaunches;

Boolean RecordLaunch(int kind, const std::string& path, const std::string& environment) {
    gLaunches.push_back(Launch{kind, path, environment});
    return true;
}

} // namespace

// An executable script runs with the bus name in its environment; another file and the folder open
// with the desktop's program.
TEST_F(ShellTest, TheScriptsMenuRunsExecutableScriptsAndOpensTheRest) {
    std::string folder;
    ASSERT_TRUE(GetSupportFolder(1, &folder, 4));
    const std::string runnable = folder + "/a run.sh", text = folder + "/b notes.txt";
    std::ofstream(runnable) << "#!/bin/sh\n";
    std::ofstream(text) << "notes\n";
    ASSERT_EQ(chmod(runnable.c_str(), 0755), 0);
    ScanScriptsFolder();
    BuildScriptsMenu();
    gLaunches.clear();
    SetScriptLauncherRecorder(RecordLaunch);
    for (SInt16 item : {3, 4, 1}) {
        EXPECT_TRUE(ChooseMenuItem(kScriptsMenu, item)) << item;
        RunLoop();
    }
    SetScriptLauncherRecorder(nullptr);
    std::remove(runnable.c_str());
    std::remove(text.c_str());
    ASSERT_EQ(gLaunches.size(), 3u);
    EXPECT_EQ(gLaunches[0].kind, 1);
    EXPECT_EQ(gLaunches[0].path, runnable);
    EXPECT_EQ(gLaunches[0].environment, std::string(kScriptBridgeNameVariable) + "=" + ScriptBridgeBusName());
    EXPECT_EQ(gLaunches[1].kind, 0);
    EXPECT_EQ(gLaunches[1].path, text);
    // Open Scripts Folder: the user's own.
    EXPECT_EQ(gLaunches[2].kind, 0);
    EXPECT_EQ(gLaunches[2].path, folder);
}
