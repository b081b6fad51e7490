// Save files, loaded into the game as the window menu's load does (the
// parts reloaded, the garage totals updated), then shown in the dialogs
// that read what a save puts in: KEY, NAME, OPTION and the SETKEY of every
// key, each drawn, confirmed and drawn again.
//
// The save is "save\data00.dat" of the current folder, and the parts come
// from its DATA: start the target in a folder of its own that holds a sample
// DATA folder (tools/fuzz.sh makes one per target).
#include "fuzz/fuzz_game_folder.h"
#include "fuzz/headless_process.h"
#include "game/parts/assemble_screen.h"
#include "game/parts/part_slots.h"
#include "game/shell/save_file.h"
#include "game/shell/scene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

void Press(UiDialog* dialog, int id) { DialogProc(dialog, MSG_COMMAND, (uint64_t)id, 0); }

// The state a load starts from: the default machine in the main menu, the
// joystick's defaults and no dialog open.
void ResetGame() {
    while (UiDialog* open = FindOpenDialog(nullptr, 0)) CloseDialog(open);
    ClearWindowMessages();
    currentScene = SCENE_MAIN_MENU;
    selectedCategory = -1;
    for (int i = 0; i < KEY_MAP_SIZE; ++i) SetJoyButtonMap(i, i);
    keyBeingSet = joySetupActive = 0;
    keyConfigValid = 0;
    cameraEffectsOption = 1;
    stepWithShouldersOption = dualAttackOption = 0;
    std::memset(pilotName, 0, sizeof pilotName);
    std::memset(machineName, 0, sizeof machineName);
    saveSlotNumber = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartHeadlessProcess();
    StartGameDevices(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool claimed = [] {
        ClaimGameFolder("fuzz_save_file");
        mkdir("save", 0755);
        SetDefaultMachine();
        return true;
    }();
    (void)claimed;
    ResetGame();
    FILE* file = std::fopen("save/data00.dat", "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    SaveRecord record{};
    record.SaveOrLoad(false);

    UiDialog* key = OpenGameDialog("KEY", nullptr);
    UiDialog* name = OpenGameDialog("NAME", nullptr);
    UiDialog* option = OpenGameDialog("OPTION", nullptr);
    if (!key || !name || !option) std::abort();
    for (int id = ID_SET_FIRST; id <= ID_SET_LAST; ++id) Press(key, id);
    PresentAgain();
    // An OK whose field holds no button 0 to 10 leaves its dialog open.
    UiDialog* sets[ID_SET_LAST - ID_SET_FIRST + 1] = {};
    for (int i = 0; i < ID_SET_LAST - ID_SET_FIRST + 1; ++i) sets[i] = FindOpenDialog("SETKEY", i);
    for (UiDialog* set : sets)
        if (set) Press(set, ID_SETKEY_OK);
    Press(name, ID_NAME_OK);
    Press(option, ID_OK);
    Press(key, ID_KEY_OK);
    PresentAgain();
    return 0;
}
