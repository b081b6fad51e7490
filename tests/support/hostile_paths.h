#pragma once
// Paths that a damaged or hostile folder may hold where the game expects a
// plain file: each must be refused at once, without blocking and without
// reading what the path would give for ever.
#include "platform/os/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

enum HostilePath {
    HOSTILE_FIFO,          // a named pipe nobody writes to
    HOSTILE_ZERO_DEVICE,   // a symbolic link to /dev/zero, endless zeros
    HOSTILE_OVER_LIMIT,    // a sparse plain file one byte over the whole-file limit
};

// How long a refusal may take before its child is stopped as hung: far more
// than any refusal needs, so that only a block ends there.
constexpr unsigned HOSTILE_HANG_SECONDS = 3;
// The most memory a refusal may take.
constexpr double HOSTILE_MEGABYTES = 64;

inline const char* HostilePathName(HostilePath kind) {
    switch (kind) {
    case HOSTILE_FIFO: return "a FIFO";
    case HOSTILE_ZERO_DEVICE: return "a link to the zero device";
    case HOSTILE_OVER_LIMIT: return "a sparse file over the limit";
    }
    return "?";
}

// Makes path (which must not exist) into kind. The sparse file starts with
// head, so that a reader would take it for its own format, and takes no disk
// for the rest.
inline bool MakeHostilePath(const std::string& path, HostilePath kind, const std::string& head = "") {
    switch (kind) {
    case HOSTILE_FIFO: return mkfifo(path.c_str(), 0644) == 0;
    case HOSTILE_ZERO_DEVICE: return symlink("/dev/zero", path.c_str()) == 0;
    case HOSTILE_OVER_LIMIT: {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        bool ok = write(fd, head.data(), head.size()) == (ssize_t)head.size() &&
                  ftruncate(fd, (off_t)WHOLE_FILE_LIMIT + 1) == 0;
        close(fd);
        return ok;
    }
    }
    return false;
}
