#pragma once

// The arena opponent shown, 0 to 35; kept between visits.
extern int arenaOpponentIndex;

int EnterArenaSelect();
int UpdateArenaSelect();
int DrawArenaSelect();
