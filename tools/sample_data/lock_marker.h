#pragma once
#include <cstdint>
#include <vector>

// DATA\INTERFACE\Lock.png: the lock marker, a 32 by 32 ring in one opaque
// colour, fully transparent inside and outside it.
constexpr uint32_t LOCK_MARKER_COLOUR = 0xFF40E0FFu;
// The ring's inner and outer radius in texels about the picture's centre
// (16, 16); a test looks at texels well inside and well outside them.
constexpr float LOCK_MARKER_INNER_RADIUS = 11.0f;
constexpr float LOCK_MARKER_OUTER_RADIUS = 15.0f;

std::vector<uint8_t> MakeLockMarker();
