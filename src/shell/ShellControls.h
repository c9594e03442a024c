#pragma once

// Registers with the skin context's control factory every class the main
// window's layouts name: the program's own controls, the profile bar and the
// sub-layouts of the main window.
void RegisterShellControls();
