#pragma once

// What a screen reader is told about the program's own controls where Qt's
// own accessible objects do not fit: the light buttons of a product picture
// only show the colour of an LED (the key buttons over them are the ones a
// user acts on), so they are left out of what it reads.
namespace AccessibleControls {

// Installs the accessible objects once for the process; later calls do nothing.
void Install();

} // namespace AccessibleControls
