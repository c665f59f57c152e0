/*
 * Turns numbers chosen by a test into draws, and supplies draws from a script or from a seeded
 * engine.
 */
#include "support/scripted_random.h"

#include <QtGlobal>

float ScriptedRandom::drawFor(int n, int low, int high)
{
    // This is the midpoint of n's slot: n 12, low 1, high 75 gives 11.5 / 75, and floor(75 * r +
    // 1) gives back 12.
    return static_cast<float>((n - low + 0.5) / (high - low + 1));
}

float ScriptedRandom::next()
{
    if (draws_.empty())
        qFatal("the scripted draws ran out");
    const float r = draws_.front();
    draws_.pop_front();
    return r;
}

float SeededRandom::next() { return static_cast<float>(engine_() >> 8) * 0x1.0p-24f; }
