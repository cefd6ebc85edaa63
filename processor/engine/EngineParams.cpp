#include "EngineParams.h"

// EngineParams is a plain record; this unit gives the engine library a home before anything else.
static_assert (sizeof (EngineParams) > 0, "EngineParams must be a complete type");
