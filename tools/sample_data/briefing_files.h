#pragma once
#include <cstdint>
#include <vector>

// The briefing's frame picture, DATA\SYSTEM\Mission.png: 1024 by 512, drawn
// stretched over the whole screen, clear inside its rim and on both sides
// of its divider, where the stage model and the message show through.
constexpr uint32_t MISSION_FRAME_COLOUR = 0xFF40B070;
// The rim's width in texels, and the divider's rows above the message band.
constexpr int MISSION_FRAME_RIM = 8;
constexpr int MISSION_DIVIDER_TOP = 376;
constexpr int MISSION_DIVIDER_BOTTOM = 384;

std::vector<uint8_t> MakeMissionFrame();
