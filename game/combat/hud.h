#pragma once

// The battle HUD: gauges, digits, the radar and the lock box.
// Loads the HUD pictures on entering a battle (once the machines are set up).
void LoadHudTextures();
// Counts the displayed figures toward the machines' values, once per
// unpaused battle update.
void UpdateHudDigits();
void DrawHud();
// Frees every HUD picture that is loaded (at shutdown).
void FreeHudTextures();
