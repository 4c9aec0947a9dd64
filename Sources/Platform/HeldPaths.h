// Paths through held folders (FSHoldFileFolder) for the platform's own file code. Such a path names the
// folder by its descriptor; the file layer resolves it through that descriptor itself, by the system
// calls that take a folder's descriptor, so it never needs /proc (which a sandbox may hide). Any other
// path passes as it stands.
#pragma once

#include <string>
#include <sys/stat.h>

struct AtPath {
    int dir;          // a held folder's descriptor, or AT_FDCWD
    std::string name; // inside it ("." for the folder itself), or the path as given
};
AtPath PathAt(const std::string& path);
// lstat (or stat, following links) and unlink for such paths; 0 or -1 with errno, as the system's.
int StatAt(const std::string& path, struct stat* st, bool followLinks);
int UnlinkAt(const std::string& path);
