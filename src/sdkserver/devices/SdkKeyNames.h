#pragma once

#include <cstddef>
#include <string>

// The name a client shows for the keyboard's logical key j ("Key: A",
// "Key: Left Ctrl"), from the function the factory gives it; empty for a
// place that holds no key.
std::string SdkKeyName(size_t logicalKey);
