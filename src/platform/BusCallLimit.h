#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

// How many calls other programs may make: each caller (by its bus name) has
// a bucket of `burst` calls that refills at `perSecond`; a call finding it
// empty is refused. At most `callers` buckets are kept: full ones (callers
// quiet for a while) make room, and while every bucket is in use a new
// caller is refused.
class BusCallLimit {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        double perSecond = 20;
        double burst = 40;
        size_t callers = 512;
    };

    BusCallLimit() : BusCallLimit(Limits{}) {}
    explicit BusCallLimit(Limits limits);

    // Whether caller may make a call at now; the call is counted when it may.
    bool Take(const std::string& caller, Clock::time_point now);
    size_t Callers() const { return m_buckets.size(); }

private:
    struct Bucket {
        double calls = 0;  // left
        Clock::time_point at;
    };
    void Refill(Bucket& bucket, Clock::time_point now) const;
    void DropFull(Clock::time_point now);

    Limits m_limits;
    std::unordered_map<std::string, Bucket> m_buckets;
};
