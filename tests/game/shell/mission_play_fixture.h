#pragma once
// A mission through the real loop on the sample data: the way from the title
// through a new game, the menu, the briefing and the demo into the battle,
// shared by the missions' end-to-end tests.
#include "game/script/script_reader.h"
#include "game/shell/loading_scene.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "platform/os/sjis.h"
#include "tests/game/shell/play_fixture.h"

#include <cstdint>
#include <string>

class PlayAMission : public PlayOnSampleData {
protected:
    enum : uint32_t {
        KEY_RETURN_CODE = 0x0D,
        KEY_LEFT_CODE = 0x25,
        KEY_UP_CODE = 0x26,
        KEY_RIGHT_CODE = 0x27,
        KEY_X_CODE = 0x58,
    };

    static int Lit(const BackBuffer& picture, int x0, int y0, int x1, int y1, int step = 4) {
        int lit = 0;
        for (int y = y0; y < y1; y += step)
            for (int x = x0; x < x1; x += step)
                if (picture.At(x, y) & 0xFFFFFF) ++lit;
        return lit;
    }

    void SetUp() override {
        // As a freshly started program has them; an earlier test in this
        // program may have left the menu elsewhere.
        menuCursor = 0;
        menuYaw = menuTargetYaw = 0.0f;
        PlayOnSampleData::SetUp();
    }
    // From the title through a new game and the garage to the main menu.
    void NewGameToTheMenu() {
        Frames(3);
        Tap(KEY_RETURN_CODE);
        ASSERT_EQ(currentScene, SCENE_ASSEMBLE);
        Frames(3);
        Tap(KEY_RETURN_CODE);
        ASSERT_EQ(currentScene, SCENE_MAIN_MENU);
        Frames(3);
    }
    // Right to the mission choice and Return: the briefing of the mission.
    void MenuToTheBriefing() {
        Tap(KEY_RIGHT_CODE);
        ASSERT_EQ(menuCursor, 1);
        Frames(20);
        Tap(KEY_RETURN_CODE);
        ASSERT_EQ(currentScene, SCENE_MISSION_BRIEFING);
    }
    // Runs frames until the scene is reached, at most limit of them.
    int FramesUntil(int scene, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (currentScene == scene) return i;
            Frames(1);
        }
        return currentScene == scene ? limit : -1;
    }
    // Through the briefing's pages and the sortie prompt's YES, then the
    // demo, skipped with Return, into the battle.
    void BriefingToTheBattle() {
        // Two pages end in a key wait; the third holds the sortie prompt.
        for (int page = 0; page < 2; ++page) {
            Frames(12);
            Tap(KEY_X_CODE);
        }
        Frames(6);
        ASSERT_EQ(scriptState.promptKind, 1);
        Tap(KEY_LEFT_CODE);
        Tap(KEY_X_CODE);
        ASSERT_EQ(currentScene, SCENE_LOADING);
        Frames(5);
        Tap(KEY_RETURN_CODE);
        ASSERT_EQ(currentScene, SCENE_MISSION_BATTLE);
    }
    static std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8); }
};
