#pragma once
// A handler of the player's feedback module: made by the module for a handler name, it takes the
// engine's sample blocks on the engine's thread and draws on its own surface.

#include "engine/vox_engine.h"

class CFeedbackHandler {
public:
    virtual ~CFeedbackHandler() = default;
    virtual void OnSamples(const VoxSampleBlock& block) = 0;
};
