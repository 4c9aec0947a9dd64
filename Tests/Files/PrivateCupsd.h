// A CUPS scheduler of a test's own: its folders under /tmp (the filters run as lp and must reach
// them), its own port on loopback, and two queues printing through the CUPS-PDF backend into a
// folder of its own: "DraftwerkPDF", and "DraftwerkClosed", which takes no jobs. No default printer.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class PrivateCupsd {
  public:
    PrivateCupsd() = default;
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;
    // Stops the scheduler and removes everything it made, also after a failed test.
    ~PrivateCupsd();

    // False, with the reason in why(), when it cannot run on this machine.
    bool Start();
    const std::string& why() const { return why_; }
    // "127.0.0.1:port", for SetPrintServer.
    std::string address() const;

    // Waits until no job is left unfinished and `count` jobs have completed; false after `seconds`.
    bool WaitForCompletedJobs(size_t count, int seconds);
    // Jobs the scheduler knows of, finished or not (lpstat lines).
    std::vector<std::string> Jobs() const;
    // The PDFs CUPS-PDF wrote; the documents as the scheduler received them and their jobs' attributes
    // (IPP), both in job order.
    std::vector<std::string> Outputs() const;
    std::vector<std::string> ReceivedDocuments() const;
    std::vector<std::string> JobAttributeFiles() const;
    // The end of the scheduler's log, for failure messages.
    std::string LogTail() const;

  private:
    std::vector<std::string> Lines(const std::string& lpstatArguments) const;
    std::vector<std::string> Files(const std::string& folder, const std::string& prefix) const;

    std::string base_, instanceConfig_, why_;
    int port_ = 0;
    pid_t pid_ = -1;
};
