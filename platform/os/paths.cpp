#include "platform/os/paths.h"

#include "platform/os/sjis.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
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

bool ReadWholeFile(const std::string& hostPath, std::vector<uint8_t>* bytes) {
    bytes->clear();
    FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
    bool ok = std::ferror(f) == 0;
    std::fclose(f);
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
