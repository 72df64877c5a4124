// A seeded pseudo-random sequence of our own (SplitMix64), so that a seed
// gives the same numbers on every build: the standard distributions differ
// from one library to the next, and this sequence uses only 64-bit integer
// arithmetic, which every compiler does alike.
#pragma once

#include <cstdint>

namespace host {

class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}

    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A number from 0 to count - 1 (count above 0). The small bias of the
    // modulo does not matter here; its sameness on every build does.
    uint32_t below(uint32_t count) { return static_cast<uint32_t>(next() % count); }

    // A number from lowest to highest, both included.
    int32_t between(int32_t lowest, int32_t highest)
    {
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(highest) - lowest) + 1;
        return static_cast<int32_t>(lowest + static_cast<int64_t>(next() % span));
    }

    bool chance(uint32_t inHundred) { return below(100) < inHundred; }

private:
    uint64_t state_;
};

}  // namespace host
