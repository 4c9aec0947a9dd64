// Starting what the Scripts menu holds: an executable script runs in its folder with one variable
// added to its environment; any other file (or a folder) opens with the desktop's program for it
// (xdg-open). Tests put a recorder in place of both.
#pragma once

#include "Platform/MacTypes.h"

#include <string>

// False when the script could not be started.
Boolean RunScriptFile(const std::string& path, const std::string& variable, const std::string& value);
// The desktop's verdict, as OpenPathWithDesktop gives it.
OSErr OpenWithDesktop(const std::string& path);

// kind 0 opens with the desktop, 1 runs; environment is "variable=value" for a run.
using ScriptLauncherRecorder = Boolean (*)(int kind, const std::string& path, const std::string& environment);
void SetScriptLauncherRecorder(ScriptLauncherRecorder recorder);
