#include "platform/os/paths.h"

#include "platform/os/sjis.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

std::string ToHostSeparators(const std::string& gameName) {
    std::string out;
    out.reserve(gameName.size());
    for (size_t i = 0; i < gameName.size(); ++i) {
        unsigned char c = (unsigned char)gameName[i];
        if (IsSjisLeadByte(c) && i + 1 < gameName.size()) {
            out += gameName[i];
            out += gameName[++i];
        } else if (c == '\\') {
            out += '/';
        } else {
            out += gameName[i];
        }
    }
    return out;
}

int OpenPlainFile(const std::string& hostPath, int flags, mode_t createMode, uint64_t maxSize, uint64_t* size) {
    // Truncating waits for the check: a path that turns out not to be a
    // regular file is left exactly as it was.
    const bool truncate = (flags & O_TRUNC) != 0;
    int fd = open(hostPath.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC, createMode);
    if (fd < 0) return -1;
    struct stat info;
    int refusal = 0;
    if (fstat(fd, &info) != 0) refusal = errno;
    else if (!S_ISREG(info.st_mode)) refusal = EINVAL;
    else if (maxSize > 0 && (uint64_t)info.st_size > maxSize) refusal = EFBIG;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) refusal = errno;
    else if (truncate && ftruncate(fd, 0) != 0) refusal = errno;
    if (refusal) {
        close(fd);
        errno = refusal;
        return -1;
    }
    if (size) *size = truncate ? 0 : (uint64_t)info.st_size;
    return fd;
}

FILE* OpenPlainFileToRead(const std::string& hostPath, uint64_t maxSize) {
    int fd = OpenPlainFile(hostPath, O_RDONLY, 0, maxSize);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}

bool ReadWholeFile(const std::string& hostPath, std::vector<uint8_t>* bytes) {
    bytes->clear();
    uint64_t size = 0;
    int fd = OpenPlainFile(hostPath, O_RDONLY, 0, WHOLE_FILE_LIMIT, &size);
    if (fd < 0) return false;
    bytes->reserve((size_t)size);
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        // A file that grows while it is read is held to the same limit.
        if (bytes->size() + (size_t)got > WHOLE_FILE_LIMIT) {
            bytes->clear();
            ok = false;
            break;
        }
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    close(fd);
    return ok;
}

bool FileExists(const std::string& hostPath) {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0;
}

bool FolderExists(const std::string& hostPath) {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

namespace {

bool SameIgnoringAsciiCase(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// Finds the entry of dir whose name equals component ignoring ASCII case.
// The exact name wins; among several other matches, the first in sorted
// order, so that the choice does not depend on the directory's order.
bool FindIgnoringCase(const std::string& dir, const std::string& component, std::string* found) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false;
    while (dirent* e = readdir(d)) {
        if (SameIgnoringAsciiCase(component, e->d_name)) {
            if (!any || std::string(e->d_name) < *found) *found = e->d_name;
            any = true;
        }
    }
    closedir(d);
    return any;
}

}  // namespace

std::string ResolvePath(const std::string& gameName) {
    std::string host = ToHostSeparators(gameName);
    if (host.empty() || FileExists(host)) return host;

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= host.size()) {
        size_t slash = host.find('/', start);
        if (slash == std::string::npos) slash = host.size();
        parts.push_back(host.substr(start, slash - start));
        start = slash + 1;
    }

    std::string result;
    bool lost = false;  // once a component is missing, the rest is kept as written
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (i > 0) result += '/';
        if (part.empty() || part == "." || part == "..") {
            result += part;
            continue;
        }
        std::string exact = result + part;
        std::string found;
        if (!lost && !FileExists(exact) && FindIgnoringCase(result, part, &found)) {
            result += found;
        } else {
            if (!FileExists(exact)) lost = true;
            result += part;
        }
    }
    return result;
}

std::string ResolvePath(const char* gameName) { return ResolvePath(std::string(gameName ? gameName : "")); }
