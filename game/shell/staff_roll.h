#pragma once

// The y of the roll's top: 480 at the start, one pixel less per update.
extern int staffRollScroll;

constexpr int STAFF_ROLL_LINE_COUNT = 12;

int EnterStaffRoll();
int UpdateStaffRoll();
int DrawStaffRoll();
// Where line 0 to 11 of the roll is drawn now.
int StaffRollLineY(int line);
