#pragma once

// Watches the arrow keys for the double taps that start a step boost; once
// per battle update after the machines' updates.
void DetectStepDoubleTap();
