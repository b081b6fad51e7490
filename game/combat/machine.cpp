#include "game/combat/machine.h"

Machine machines[MACHINE_COUNT];
WeaponAction weaponActions[MACHINE_COUNT][WEAPON_ACTION_COUNT];
float playerLastMove[3];
float areaMax[3];
float areaMin[3];

// The battle set-up and the energy rule follow.
void InitMachineForBattle(int) {}

void UpdateMachineEnergy(Machine* machine, int) { machine->energyRequest = 0; }

void MovePlayerMachine() {}
