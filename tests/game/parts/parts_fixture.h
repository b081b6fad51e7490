#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/mesh.h"
#include "engine/model.h"
#include "fuzz/script_scenes.h"
#include "game/combat/machine.h"
#include "game/combat/player_machine.h"
#include "game/parts/assemble_screen.h"
#include "game/parts/booster.h"
#include "game/parts/part_slots.h"
#include "platform/os/sjis.h"

// Frees whatever the part slots hold and clears every global the part
// loaders read or write.
inline void ResetPartGlobals() { ResetPartSlotGlobals(); }

class PartsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPartGlobals(); }
    void TearDown() override { ResetPartGlobals(); }
};

// Game text as the program holds it.
inline std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8); }
