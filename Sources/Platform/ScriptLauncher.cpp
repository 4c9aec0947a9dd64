/*
 * Starts a script or opens a file with the desktop, or, when a recorder is set, hands the request
 * to it and launches nothing. Both entry points share the one file-wide recorder pointer, and
 * setting it back to null restores real launching.
 */
#include "Platform/ScriptLauncher.h"

#include "Platform/DesktopServices.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

ScriptLauncherRecorder gRecorder = nullptr;

} // namespace

void SetScriptLauncherRecorder(ScriptLauncherRecorder recorder) {
    gRecorder = recorder;
}

Boolean RunScriptFile(const std::string& path, const std::string& variable, const std::string& value) {
    // A run reaches the recorder as kind 1 with "variable=value", so an empty variable still
    // arrives as "=value".
    if (gRecorder != nullptr) return gRecorder(1, path, variable + "=" + value);
    const QString file = QString::fromStdString(path);
    QProcess process;
    process.setProgram(file);
    // The script runs in the folder that holds it: for a path such as a/b/run.sh that is the
    // absolute path of a/b.
    process.setWorkingDirectory(QFileInfo(file).absolutePath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With an empty variable the script gets the system environment unchanged.
    if (!variable.empty())
        environment.insert(QString::fromStdString(variable), QString::fromStdString(value));
    process.setProcessEnvironment(environment);
    // Detached: a script may call back into the program, which must keep running meanwhile.
    return process.startDetached();
}

OSErr OpenWithDesktop(const std::string& path) {
    // The recorder's true counts as noErr and its false as kLaunchFailedErr.
    if (gRecorder != nullptr) return gRecorder(0, path, std::string()) ? OSErr(noErr) : kLaunchFailedErr;
    return OpenPathWithDesktop(path.c_str());
}
