#include "game/combat/hud.h"

// The HUD itself is still to come; the battles already call it in its place.
void LoadHudTextures() {}

void UpdateHudDigits() {}

void DrawHud() {}

void FreeHudTextures() {}
