/*
 * Makes the Close wake event: a non-blocking eventfd, closed on exec.
 */
#include "hid/HidBackend.h"

#include <sys/eventfd.h>

UniqueFd HidBackend::CreateWakeEvent() { return UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)); }
