#pragma once

// The start procedure: loads the main window, reads the settings, forms the paths and shows the splash
// window, which finishes the start. A failing step shows its message and the start goes on.
void Main();
