#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/mesh.h"
#include "engine/model.h"
#include "game/combat/machine.h"
#include "game/combat/player_machine.h"
#include "game/parts/assemble_screen.h"
#include "game/parts/booster.h"
#include "game/parts/part_slots.h"
#include "platform/os/sjis.h"

// Frees whatever the part slots hold and clears every global the part
// loaders read or write.
inline void ResetPartGlobals() {
    // The battle set-up's effect meshes and blade models, the special models
    // and the slots' models.
    FreeMachineEffects();
    for (Mesh*& mesh : boosterFlameMesh) {
        FreeMesh(mesh);
    }
    std::memset(partSlots, 0, sizeof partSlots);
    std::memset(paintColours, 0, sizeof paintColours);
    std::memset(unlockedParts, 0, sizeof unlockedParts);
    std::memset(machines, 0, sizeof machines);
    std::memset(weaponActions, 0, sizeof weaponActions);
    std::memset(boosterFlameOn, 0, sizeof boosterFlameOn);
    std::memset(boosterFlameMesh, 0, sizeof boosterFlameMesh);
    std::memset(boosterFlameRed, 0, sizeof boosterFlameRed);
    std::memset(boosterFlameGreen, 0, sizeof boosterFlameGreen);
    std::memset(boosterFlameBlue, 0, sizeof boosterFlameBlue);
    selectedCategory = -1;
    paintAllParts = 0;
    previewHeight = 0.0f;
    previewScale = 0.0f;
}

class PartsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPartGlobals(); }
    void TearDown() override { ResetPartGlobals(); }
};

// Game text as the program holds it.
inline std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8); }
