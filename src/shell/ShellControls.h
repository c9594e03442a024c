#pragma once

// Registers with the skin context's control factory what the main window's
// layouts name besides the program's own controls: the profile bar and the
// sub-layouts of the main window.
void RegisterShellControls();
