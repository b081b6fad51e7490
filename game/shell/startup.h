#pragma once

struct PlatformWindow;

extern int fullScreen;
extern PlatformWindow* gameWindow;

int WinMain(void* instance, void* previousInstance, const char* commandLine, int showCommand);
// 1 when the current folder holds the DATA folder, in any letter case.
// Otherwise shows which folder was searched and how to start the game, and
// returns 0.
int CheckDataFolder();
PlatformWindow* CreateMainWindow(void* instance, int showCommand);
// 1 when the game can run; 0 when no drawing device could be made (the
// message has been shown).
int InitSystem(PlatformWindow* window);
int InitGame();
void ShutdownGame();
// The message loop: dispatches window messages and steps the game while none
// waits. Returns the exit code of the quit message.
int RunMessageLoop();

// What one turn of the message loop did.
enum LoopStep {
    LOOP_QUIT,     // the quit message came; *exitCode holds its code
    LOOP_MESSAGE,  // one message was dispatched
    LOOP_HELD,     // a menu is down: the picture was shown again, no update
    LOOP_FRAME,    // an update and its draw ran
    LOOP_IDLE,     // the next update was not due yet
};
LoopStep RunMessageLoopStep(int* exitCode);
