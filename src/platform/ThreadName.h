#pragma once

// Names the calling thread for tools that list threads (top -H, the
// benchmarks' per-thread figures). Longer names are cut to 15 characters.
void NameThisThread(const char* name);
