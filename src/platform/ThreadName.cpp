/*
 * Copies at most 15 bytes, since Linux rejects longer thread names.
 */
#include "platform/ThreadName.h"

#include <pthread.h>

#include <cstring>
#include <string>

void NameThisThread(const char* name)
{
    std::string cut(name, ::strnlen(name, 15));
    ::pthread_setname_np(::pthread_self(), cut.c_str());
}
