#pragma once

// Poses the opponent's parts (slot base 8) for one update.
void UpdateOpponentPartPoses();
// Draws the opponent's eight parts.
void DrawOpponentParts();
