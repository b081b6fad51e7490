// A mission played through the real main loop on the sample data: from a new
// game through the briefing and the demo into the battle, to its clear and to
// game over.
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/texture_cache.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/machine.h"
#include "game/combat/mission_battle.h"
#include "game/combat/stage.h"
#include "game/parts/assemble_screen.h"
#include "game/parts/part_slots.h"
#include "game/script/script_reader.h"
#include "game/shell/bitmap_font.h"
#include "game/shell/loading_scene.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/title.h"
#include "platform/os/sjis.h"
#include "tests/game/shell/mission_play_fixture.h"
#include "tools/sample_data/briefing_files.h"

#include <cstring>
#include <string>

TEST_F(PlayAMission, TheFirstMissionFromTheMenuToItsClear) {
    NewGameToTheMenu();
    ASSERT_EQ(missionNumber, 0);
    MenuToTheBriefing();

    // The briefing: its frame picture around the stage model, its first page.
    Frames(12);
    ASSERT_NE(missionImage, nullptr);
    ASSERT_NE(stageMesh, nullptr) << "the briefing's script loads the stage model";
    EXPECT_NE(missionObjects[1], nullptr);
    BackBuffer briefing = ReadBack();
    EXPECT_EQ(briefing.At(2, 2) & 0xFFFFFF, MISSION_FRAME_COLOUR & 0xFFFFFF);
    EXPECT_GT(Lit(briefing, 20, 20, 620, 340), 20) << "the stage model in wireframe";
    EXPECT_EQ(std::string(scriptState.message), Sjis("今回の任務は廃墟都市の敵の排除だ。"));
    EXPECT_GT(Lit(briefing, 44, 374, 600, 400, 2), 20) << "the page being written";

    // X through the pages to the sortie prompt.
    Tap(KEY_X_CODE);
    Frames(4);
    EXPECT_EQ(std::string(scriptState.message), Sjis("敵の数は３。すべて撃破せよ。"));
    Frames(8);
    Tap(KEY_X_CODE);
    Frames(4);
    EXPECT_EQ(std::string(scriptState.message), Sjis("以上だ。"));
    ASSERT_EQ(scriptState.promptKind, 1);

    // Left selects YES, X sorties: the demo of mission 1.
    Tap(KEY_LEFT_CODE);
    EXPECT_EQ(yesNoSelection, 1);
    Tap(KEY_X_CODE);
    ASSERT_EQ(currentScene, SCENE_LOADING);
    EXPECT_EQ(missionNumber, 1);
    EXPECT_EQ(cameraMode, CAMERA_SCRIPT);
    Frames(30);
    EXPECT_EQ(currentScene, SCENE_LOADING);
    BackBuffer demo = ReadBack();
    EXPECT_GT(Lit(demo, 0, 0, 640, 400), 100) << "the stage and the machine in the demo";

    // The demo hands over to the battle on its stage.
    ASSERT_GE(FramesUntil(SCENE_MISSION_BATTLE, 400), 0);
    EXPECT_EQ(cameraMode, CAMERA_CHASE);
    EXPECT_NE(stageMesh, nullptr);
    EXPECT_EQ(targetCount, 3);
    int placed = 0;
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; ++slot) placed += enemies[slot].active;
    EXPECT_EQ(placed, 3);
    EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].active, 0);
    Frames(70);
    BackBuffer battle = ReadBack();
    EXPECT_GT(Lit(battle, 0, 0, 640, 400), 300) << "the stage around the machine";

    // The machine walks forward on Up.
    const float before[3] = {machines[0].position[0], machines[0].position[1], machines[0].position[2]};
    Frames(30, {KEY_UP_CODE});
    Frames(2);
    const float dx = machines[0].position[0] - before[0], dz = machines[0].position[2] - before[2];
    EXPECT_GT(dx * dx + dz * dz, 0.25f) << "walked at least half a unit";

    // The kills, raised as the enemies' deaths will: the script goes on, the
    // clear sequence fades out and the menu follows.
    defeatCount = 3;
    Frames(150);
    EXPECT_EQ(currentScene, SCENE_MISSION_BATTLE);
    EXPECT_GT(battleEndCounter, 120);
    EXPECT_EQ(std::string(scriptState.message), Sjis("任務成功。"));
    Frames(20);
    BackBuffer fading = ReadBack();
    EXPECT_LT(Lit(fading, 0, 0, 640, 360, 8), Lit(battle, 0, 0, 640, 360, 8) / 2) << "fading out";
    ASSERT_GE(FramesUntil(SCENE_MAIN_MENU, 60), 0);
    EXPECT_EQ(defeatCount, 0);
    EXPECT_EQ(battleEndCounter, 0);
    EXPECT_EQ(cameraMode, CAMERA_SHOWCASE);
    for (int category = 0; category < PART_CATEGORY_COUNT; ++category) {
        EXPECT_NE(partSlots[category].model, nullptr) << category;
    }

    // The menu offers mission 2 on its mission choice.
    Frames(3);
    Tap(KEY_RIGHT_CODE);
    Frames(20);
    ASSERT_EQ(menuCursor, 1);
    char line[256];
    FormatMenuHelpLine(line, sizeof line);
    EXPECT_NE(std::string(line).find("2"), std::string::npos);
    EXPECT_GT(Lit(ReadBack(), 50, 445, 600, 470, 1), 20) << "the help line";
}

TEST_F(PlayAMission, ASecondRunEndsInGameOverWhenTheMachineIsDestroyed) {
    NewGameToTheMenu();
    MenuToTheBriefing();
    BriefingToTheBattle();
    Frames(70);
    machines[0].armour = 0;
    Frames(100);
    EXPECT_EQ(currentScene, SCENE_MISSION_BATTLE);
    EXPECT_EQ(Model::GetMotion(partSlots[PART_LEGS].model), LEGS_KNEEL);
    ASSERT_GE(FramesUntil(SCENE_GAME_OVER, 90), 0);
    Frames(3);
    ASSERT_NE(gameOverImage, nullptr);
    EXPECT_GT(Lit(ReadBack(), 0, 0, 640, 480, 8), 100) << "the game-over picture";
    // X leads from the game over back to the title.
    Tap(KEY_X_CODE);
    EXPECT_EQ(currentScene, SCENE_TITLE);
}

TEST_F(PlayAMission, ShutdownGivesBackEveryScreensCachedPicturesBeforeTheCache) {
    // Each screen holds pictures from the texture cache: the garage's, the
    // menu's model, the window picture, the font pages, the briefing's, a
    // demo object and the stage. The shutdown must free them all while the cache stands (the
    // sanitizer build names a use after free otherwise).
    NewGameToTheMenu();
    MenuToTheBriefing();
    Frames(12);
    ASSERT_NE(assembleFrameImage, nullptr);
    ASSERT_NE(menuMesh, nullptr);
    ASSERT_NE(missionImage, nullptr);
    ASSERT_NE(stageMesh, nullptr);
    demoState.object = LoadMeshFromPath("DATA\\INTERFACE\\Menu.x");
    ASSERT_NE(demoState.object, nullptr);
    DestroyPlatformWindow(window);
    window = nullptr;
    ShutdownGame();
    EXPECT_EQ(assembleFrameImage, nullptr);
    EXPECT_EQ(menuMesh, nullptr);
    EXPECT_EQ(missionImage, nullptr);
    for (Model* model : missionObjects) EXPECT_EQ(model, nullptr);
    EXPECT_EQ(demoState.object, nullptr);
    EXPECT_EQ(stageMesh, nullptr);
    EXPECT_EQ(battleParticleMesh, nullptr);
    for (Image* page : fontPages) EXPECT_EQ(page, nullptr);
    // The fixture's own shutdown follows; a second one finds nothing to free.
    ASSERT_EQ(InitSystem(window = CreateMainWindow(nullptr, 1)), 1);
}
