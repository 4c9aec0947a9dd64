// Faults of the fork layer that a test sets (Platform/FileManager.h lists them); the program has
// no way to set any.
#pragma once

#include "Platform/FileManager.h"

void FSSetFaultInjection(const FSFaultInjection& faults);
void FSClearFaultInjection();
