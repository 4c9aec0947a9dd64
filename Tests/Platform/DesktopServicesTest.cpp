// Opening files, folders and addresses through the desktop's opener, with a stand-in opener on the
// PATH that answers as xdg-open does, and with none at all.
#include "Platform/DesktopServices.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

class DesktopOpener : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureTestApplication();
        folder = MakeTestFolder("desktop-opener");
        const char* path = std::getenv("PATH");
        oldPath = path != nullptr ? path : "";
        setenv("PATH", folder.c_str(), 1);
        SetOpenerVerdictWaitForTesting(30000);
    }
    void TearDown() override {
        SetOpenerVerdictWaitForTesting(0);
        setenv("PATH", oldPath.c_str(), 1);
    }
    // An opener that notes its argument and ends with the exit code given, after the wait given.
    void Opener(int exitCode, const char* wait = "") {
        const std::string opener = folder + "/xdg-open";
        std::ofstream(opener) << "#!/bin/sh\n"
                              << wait << "\nprintf '%s' \"$1\" > '" << folder << "/asked'\nexit " << exitCode
                              << "\n";
        chmod(opener.c_str(), 0755);
    }
    std::string Asked() {
        std::ifstream in(folder + "/asked");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string folder, oldPath;
};

} // namespace

TEST_F(DesktopOpener, EachVerdictOfTheOpenerComesBack) {
    const std::string document = folder + "/Users Guide.pdf";
    std::ofstream(document) << "%PDF";
    // No opener on the PATH at all.
    EXPECT_EQ(OpenPathWithDesktop(document.c_str()), kNoDesktopOpenerErr);
    EXPECT_EQ(LaunchURL("https://draftwerk.example/"), kNoDesktopOpenerErr);
    struct Case {
        int exitCode;
        OSErr expected;
    } cases[] = {{0, noErr}, {2, fnfErr}, {3, kNoDesktopApplicationErr}, {4, kLaunchFailedErr}};
    for (const Case& c : cases) {
        Opener(c.exitCode);
        EXPECT_EQ(OpenPathWithDesktop(document.c_str()), c.expected) << c.exitCode;
        // A file goes to the opener as its path, an address as it is.
        EXPECT_EQ(Asked(), document);
        EXPECT_EQ(LaunchURL("https://draftwerk.example/a?b=1"), c.expected) << c.exitCode;
        EXPECT_EQ(Asked(), "https://draftwerk.example/a?b=1");
    }
    // A plain desktop's opener runs the viewer and ends with it: the program does not wait for that.
    SetOpenerVerdictWaitForTesting(200);
    Opener(4, "PATH=/usr/bin:/bin sleep 3");
    EXPECT_EQ(OpenPathWithDesktop(document.c_str()), noErr);
    // Nothing that would reach the opener as an option or as a relative name.
    std::remove((folder + "/asked").c_str());
    Opener(0);
    for (const char* address : {"--help", "-e", "Users Guide.pdf"})
        EXPECT_EQ(LaunchURL(address), paramErr) << address;
    EXPECT_EQ(Asked(), "");
}
