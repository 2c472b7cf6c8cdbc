// Inputs that are hard on the encoder levels' match finders and parsers:
// long hash chains of short matches, and self-similar text where a greedy
// or hashed parse goes wrong. Deterministic, so that runs compare; shared by
// the tests and the benchmarks.
#pragma once

#include <bit>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

using TAdversarialBytes = std::vector<unsigned char>;

// Runs of 5 to 15 equal bytes, each byte one of alphabet values ('a' on):
// every position starts a short match at many distances.
inline TAdversarialBytes ShortRuns(std::size_t n, unsigned alphabet, unsigned seed) {
    std::mt19937 rng(seed);
    TAdversarialBytes b;
    b.reserve(n + 15);
    while (b.size() < n) b.insert(b.end(), 5 + rng() % 11, static_cast<unsigned char>('a' + rng() % alphabet));
    b.resize(n);
    return b;
}

// The Fibonacci word (S0 = "a", S1 = "ab", Sk = Sk-1 Sk-2): repeats of
// every length at Fibonacci distances, never periodic.
inline TAdversarialBytes FibonacciWord(std::size_t n) {
    TAdversarialBytes b{'a', 'b'};
    b.reserve(2 * n);
    std::size_t previous = 1;  // length of Sk-2
    while (b.size() < n) {
        const std::size_t now = b.size();
        b.insert(b.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(previous));
        previous = now;
    }
    b.resize(n);
    return b;
}

// The Thue-Morse sequence over 'a' and 'b': no part of it repeats three
// times in a row, yet every part of it recurs nearby.
inline TAdversarialBytes ThueMorse(std::size_t n) {
    TAdversarialBytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>((std::popcount(i) & 1) != 0 ? 'b' : 'a');
    return b;
}

// Bytes drawn from alphabet values ('a' on): with few values every 3-byte
// hash list runs the length of the window, with short matches on it.
inline TAdversarialBytes RandomLetters(std::size_t n, unsigned alphabet, unsigned seed) {
    std::mt19937 rng(seed);
    TAdversarialBytes b(n);
    for (auto& c : b) c = static_cast<unsigned char>(alphabet >= 256 ? rng() & 0xFF : 'a' + rng() % alphabet);
    return b;
}

struct TAdversarialInput {
    std::string Name;
    TAdversarialBytes Data;
};

// The set the benchmarks time and the tests round-trip, each n bytes.
inline std::vector<TAdversarialInput> AdversarialInputs(std::size_t n) {
    return {
        {"runs", ShortRuns(n, 2, 1)},          {"runs-256", ShortRuns(n, 256, 2)},
        {"fibonacci", FibonacciWord(n)},       {"thue-morse", ThueMorse(n)},
        {"letters-2", RandomLetters(n, 2, 3)}, {"letters-4", RandomLetters(n, 4, 4)},
        {"random", RandomLetters(n, 256, 5)},
    };
}

}  // namespace testsupport
