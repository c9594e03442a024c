#pragma once

#include <string>

// A string of PipeWire's configuration syntax (SPA JSON): quoted, with
// backslashes and quotes escaped, control characters dropped.
std::string SpaJsonString(const std::string& text);
