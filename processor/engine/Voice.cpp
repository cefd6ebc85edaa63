#include "Voice.h"

#include <cmath>

void Voice::glideStep (float glideCoef) noexcept
{
    if (! (glideRemaining > 0.0f))
        return;

    if (glideCoef > 0.0f)
        glideRemaining = glideRemaining - glideCoef;
    else
        glideRemaining = 0.0f; // glide time now 0: nothing left to glide over

    if (glideRemaining <= 0.0f)
    {
        inc1 = targetInc1;
        inc2 = targetInc2;
        glideRemaining = 0.0f;
        return;
    }

    // Even steps in pitch: the start's distance from the target, in octaves, shrinks linearly.
    const float towardsTarget = std::pow (2.0f, glideOctaves * glideRemaining);
    inc1 = targetInc1 * towardsTarget;
    inc2 = targetInc2 * towardsTarget;
}
