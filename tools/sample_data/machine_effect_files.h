#pragma once
#include <cstdint>
#include <vector>

// The machines' effect meshes in DATA\PLAYER: the barrier shell, the
// ex-boost shell and the muzzle flash, each with one material 0 that the
// game tints through its ambient colour.
std::vector<uint8_t> MakeBarrierMesh();
std::vector<uint8_t> MakeExBoostMesh();
std::vector<uint8_t> MakeMuzzleFlashMesh();
