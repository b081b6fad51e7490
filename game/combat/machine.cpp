#include "game/combat/machine.h"

Machine machines[MACHINE_COUNT];
WeaponAction weaponActions[MACHINE_COUNT][WEAPON_ACTION_COUNT];
float playerLastMove[3];
float areaMax[3];
float areaMin[3];

// The battle set-up is still to come.
void InitMachineForBattle(int) {}
