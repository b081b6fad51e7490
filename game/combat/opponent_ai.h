#pragma once

// The opponent's step, driven by a virtual button mask; once per unpaused
// battle update while it takes part.
void UpdateOpponent();
// The opponent's blade trails, effect mesh, blades and muzzle flashes.
void DrawOpponentEffects();
