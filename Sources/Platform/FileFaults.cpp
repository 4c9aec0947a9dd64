// The program's file faults: none. A file of its own, so that a test build's definition is linked
// in its place (the linker takes this one only when nothing else defined FSFaults).
#include "Platform/FileManager.h"

FSFaultInjection& FSFaults() {
    static FSFaultInjection none;
    return none;
}
