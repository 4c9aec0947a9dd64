// The faults the fork layer obeys in a test build: this FSFaults takes the place of the program's
// empty one (Sources/Platform/FileFaults.cpp), as every test links this library first.
#include "FileFaults.h"

namespace {
FSFaultInjection gFaults;
}

FSFaultInjection& FSFaults() {
    return gFaults;
}

void FSSetFaultInjection(const FSFaultInjection& faults) {
    gFaults = faults;
}

void FSClearFaultInjection() {
    gFaults = FSFaultInjection{};
}
