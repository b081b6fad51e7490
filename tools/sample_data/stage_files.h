#pragma once
// The battle stages of the sample data: stage meshes that are both drawn and
// collided with, object meshes that are only drawn, and sky boxes.
#include <cstdint>
#include <vector>

enum StageFlags : uint32_t {
    // Only the floor and the outer walls, for arenas that need open ground.
    STAGE_FLAT = 1u << 0,
    // Material 2 dark and without emission, so that the ambient glow the
    // glowing stage types write into it is what shows.
    STAGE_GLOW = 1u << 1,
    // A long narrow track along x for the side-view stage, with a step and
    // a block on it.
    STAGE_SIDE_VIEW = 1u << 2,
};

// A stage mesh with materials 0 and 1 on the floor's checker and material 2
// on everything standing up; number tints the floor so maps tell apart.
// The full layout (no flags), on a 40 by 40 floor at y 0 centred on the
// origin with walls 6 high facing inwards:
//   ramp      x 10..14, rising from z 0 (y 0) to z 6 (y 2), about 18 degrees
//   platform  x 10..18, z 6..14, top at y 2
//   step      x -6..-2, z 4..8, 0.5 high (climbed)
//   block     x -14..-10, z 4..8, 1.5 high (a wall)
//   ceiling   x -20..-12, z -20..-12 at y 3, turned down
//   thin wall z -8, x 2..10, 4 high, one face each way
//   thick     x -8..-4, z -10..-6, 4 high
std::vector<uint8_t> MakeStageMesh(int number, uint32_t flags);
// A few crates, drawn only.
std::vector<uint8_t> MakeStageObjectMesh();
// A box of 200 around the origin, seen from inside.
std::vector<uint8_t> MakeSkyMesh();

std::vector<uint8_t> MakeStage01();
