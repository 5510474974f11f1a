// Token buckets by key (a player, a client address): a burst, then so many a second. Memory is
// bounded: when the table grows past its size, buckets that have refilled (they hold nothing a
// fresh one would not) are forgotten, and if that is not enough the key is refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
public:
    RateLimiter(double perSecond, double burst, size_t maxKeys = 100000) : perSecond(perSecond), burst(burst), maxKeys(maxKeys) {}

    // Takes one token: 0 when allowed, otherwise the whole seconds to wait before one is there.
    int Take(const std::string& key, int64_t nowMs);
    // Whether a token is there, without taking it.
    bool Has(const std::string& key, int64_t nowMs);

private:
    struct Bucket {
        double tokens;
        int64_t updatedMs;
    };
    Bucket& Refilled(const std::string& key, int64_t nowMs, bool& refused);
    double perSecond;
    double burst;
    size_t maxKeys;
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
};
