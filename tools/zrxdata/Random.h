#pragma once

#include <QtGlobal>
#include <iterator>
#include <utility>

namespace zrx::datagen {

// A small deterministic random source (SplitMix64): the same seed gives the same numbers on every
// platform and compiler, which the standard library's distributions do not promise.
class Random {
public:
    explicit Random(quint64 seed) : state_(seed) {}

    // A source of its own for a part of the data, so that each part comes out the same whatever
    // else is generated before it.
    static Random forPart(quint64 seed, quint64 part, quint64 index = 0) {
        Random mixer(seed ^ (part * 0x9E3779B97F4A7C15ULL) ^ (index * 0xC2B2AE3D27D4EB4FULL));
        mixer.next();
        return Random(mixer.next());
    }

    quint64 next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // In [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

    // In [0, bound); 0 when bound is 0.
    quint64 below(quint64 bound) { return bound == 0 ? 0 : quint64(unit() * double(bound)); }

    // In [low, high].
    int between(int low, int high) { return low + int(below(quint64(high - low + 1))); }

    bool chance(double probability) { return unit() < probability; }

    template <typename List> const auto& pick(const List& list) {
        return list[qsizetype(below(std::size(list)))];
    }

    template <typename List> void shuffle(List& list) {
        for (qsizetype i = list.size() - 1; i > 0; --i)
            std::swap(list[i], list[qsizetype(below(quint64(i + 1)))]);
    }

private:
    quint64 state_;
};

} // namespace zrx::datagen
