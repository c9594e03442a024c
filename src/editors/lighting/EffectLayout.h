#pragma once

// The effect layout table lives with the device layer's lighting (the SDK
// server reads it too).
#include "devices/lighting/EffectLayout.h"
