#pragma once

// The arena bout: the player against the opponent the arena select built,
// on the stage its script loaded, until one is destroyed or the player
// abandons; the win grants the opponent's reward.
int EnterArenaBattle();
int UpdateArenaBattle();
int DrawArenaBattle();
