// Helpers shared by all test executables.
#pragma once

#include "FileFaults.h"

#include <atomic>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

// Points the config, runtime and temporary folders of the process at a fresh private folder.
void PrepareTestEnvironment(int argc, char** argv);

// Creates the Qt application once, for the suites that show windows or draw text.
void EnsureTestApplication();
// Ends the Qt application before the exit handlers run (Qt's own globals are gone by then).
void ShutdownTestApplication();

// A fresh empty folder under the test run's private folder.
std::string MakeTestFolder(const std::string& name);
// What a shell command writes on its standard output (the PDF tools, for instance).
std::string CommandOutput(const std::string& command);

// Other people on the machine, for what they can do to the user's files: the first, second, ... id
// from 1001 on that no account and no group of this machine has, so that no name, group or member of
// a real account changes what a test sees. Each serves as a user id and as its own group id.
unsigned OtherUserId(int which = 0);
// A symbolic link `name` in folder, leading to `to`, made by the first other user: a child of this
// process gives up root before it makes it. False where it cannot be made: only root can be someone else.
bool MakeLinkAsOtherUser(const std::string& folder, const std::string& name, const std::string& to);

// While it lives, a test that wrongly waits on one of the given pipes (named pipes made with
// mkfifo) is released after a few seconds, so it fails instead of hanging; timedOut() tells.
class PipeWatchdog {
  public:
    explicit PipeWatchdog(std::initializer_list<std::string> pipes, int seconds = 5);
    ~PipeWatchdog();
    bool timedOut() const { return timedOut_; }

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> timedOut_{false};
    std::thread thread_;
};

// Running as root, permission bits are not checked; while this lives, they are (for this thread).
class WithoutPermissionOverride {
  public:
    WithoutPermissionOverride();
    ~WithoutPermissionOverride();

  private:
    unsigned saved_[6] = {};
    bool active_ = false;
};

// The item of error list 200 an alert's text was made from (each "#" of the item standing for any
// text), -1 for none. The error messages of the alerts recorded so far, in order.
int ErrorMessageNumber(const std::string& shown);
std::vector<int> RecordedErrorMessages();

// The folder fixtures live in, and the folder test output (PNG renders) goes to.
std::string FixturePath(const std::string& name);
std::string TestOutputPath(const std::string& name);

// A Pascal string literal for tests: PStr("abc") gives a Str255 holding "abc".
struct PStrBuf {
    unsigned char bytes[256];
    operator unsigned char*() { return bytes; }
    operator const unsigned char*() const { return bytes; }
};
PStrBuf PStr(const std::string& text);
std::string ToStd(const unsigned char* pstr);

// The data fork the native writer makes of the document now, as bytes.
struct DocWindowRecord;
std::vector<unsigned char> NativeDataFork(DocWindowRecord* doc);
// The document's log as it holds it: lines of Mac Roman, each ending in a carriage return.
std::string DocumentLogText(const DocWindowRecord* doc);

// The largest distance from a point of `points` (x, y pairs) to the nearest of the lines through the
// point lists `lines`: how far one drawing of a curve strays from another.
double FarthestFromLines(const std::vector<double>& points, const std::vector<std::vector<double>>& lines);
