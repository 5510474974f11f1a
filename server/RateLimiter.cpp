// Token buckets; see RateLimiter.h.
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

// Finds or creates the key's bucket and brings it up to nowMs. The caller must hold the mutex for
// as long as it uses the returned reference.
RateLimiter::Bucket& RateLimiter::Refilled(const std::string& key, int64_t nowMs, bool& refused)
{
    refused = false;
    auto found = buckets.find(key);
    if (found == buckets.end()) {
        if (buckets.size() >= maxKeys) {
            // The sweep walks the whole table, but only when a new key meets a full one; known
            // keys skip it.
            for (auto it = buckets.begin(); it != buckets.end();) {
                double tokens = it->second.tokens + double(nowMs - it->second.updatedMs) / 1000.0 * perSecond;
                it = tokens >= burst ? buckets.erase(it) : std::next(it);
            }
        }
        static Bucket none{0, 0};
        if (buckets.size() >= maxKeys) {
            refused = true;
            none = Bucket{0, nowMs};
            return none;
        }
        found = buckets.emplace(key, Bucket{burst, nowMs}).first;
    }
    Bucket& bucket = found->second;
    // A clock that steps back adds nothing instead of taking tokens away. At 2 a second with a
    // burst of 5, a bucket holding 1 has 4 after 1500 ms.
    double elapsed = double(std::max<int64_t>(0, nowMs - bucket.updatedMs)) / 1000.0;
    bucket.tokens = std::min(burst, bucket.tokens + elapsed * perSecond);
    bucket.updatedMs = nowMs;
    return bucket;
}

int RateLimiter::Take(const std::string& key, int64_t nowMs)
{
    std::lock_guard<std::mutex> lock(mutex);
    bool refused = false;
    Bucket& bucket = Refilled(key, nowMs, refused);
    if (refused)
        return 1;
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return 0;
    }
    // Rounded up so that a caller who waits finds a whole token: holding 0.25 at 0.5 a second
    // gives 1.5, so 2 seconds.
    return std::max(1, static_cast<int>(std::ceil((1.0 - bucket.tokens) / perSecond)));
}

bool RateLimiter::Has(const std::string& key, int64_t nowMs)
{
    std::lock_guard<std::mutex> lock(mutex);
    bool refused = false;
    Bucket& bucket = Refilled(key, nowMs, refused);
    return !refused && bucket.tokens >= 1.0;
}
