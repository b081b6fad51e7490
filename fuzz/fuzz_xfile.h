#pragma once
#include "platform/gfx/xfile.h"

#include <cstring>
#include <vector>

// The fuzzer's bytes become the body behind a header of the given form
// ("txt 0032"), so that every input reaches the body's reader. Seeds are
// whole files: their own header is taken off first when it is there.
inline int FuzzXFile(const char* form, const uint8_t* data, size_t size) {
    if (size >= 16 && std::memcmp(data, "xof ", 4) == 0) {
        data += 16;
        size -= 16;
    }
    std::vector<uint8_t> file(16 + size);
    std::memcpy(file.data(), "xof 0303", 8);
    std::memcpy(file.data() + 8, form, 8);
    if (size) std::memcpy(file.data() + 16, data, size);
    XFileMesh mesh;
    if (ParseXFile(file.data(), file.size(), &mesh)) {
        // What a good parse hands on must hold together.
        for (uint32_t i : mesh.indices)
            if (i >= mesh.positions.size()) __builtin_trap();
        for (uint32_t a : mesh.attributes)
            if (a != XFILE_NO_MATERIAL && a >= mesh.subsetMaterials.size()) __builtin_trap();
        for (uint32_t m : mesh.subsetMaterials)
            if (m >= mesh.materials.size()) __builtin_trap();
        if (mesh.normals.size() != mesh.positions.size() || mesh.texCoords.size() != mesh.positions.size())
            __builtin_trap();
    }
    return 0;
}
