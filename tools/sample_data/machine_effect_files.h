#pragma once
#include <cstdint>
#include <vector>

// The machines' effect meshes in DATA\PLAYER: the barrier shell, the
// ex-boost shell and the muzzle flash, each with one material 0 that the
// game tints through its ambient colour.
std::vector<uint8_t> MakeBarrierMesh();
std::vector<uint8_t> MakeExBoostMesh();
std::vector<uint8_t> MakeMuzzleFlashMesh();

// The blast meshes: a closed sphere and a flat ring, both of radius 1, each
// with one bright material of full alpha that is drawn as it stands.
std::vector<uint8_t> MakeBombMesh();
std::vector<uint8_t> MakeImpulseMesh();
// The blade trail's picture: u runs along the trail, v from the tip (0,
// yellow) to the base (1, blue).
std::vector<uint8_t> MakeBladeTrailPicture();
