#pragma once
// The player's feedback module: the record of functions the engine registers from the address of
// FeedbackModuleEntry (command 125) and calls on its own thread. It offers three handlers,
// "sample-spectrum" (the one the player chooses), "sample-vu" and "sample-oscilloscope"; each
// draws on the feedback window that the engine hands back under "CLIENT.FEEDBACK-WINDOW".

#include "engine/vox_engine.h"

class CEngineLibrary;

// Fills the record (interface version 3.8) and returns 0.
extern "C" int FeedbackModuleEntry(VoxFeedbackModule* module);

// The loaded engine whose analyser the spectrum handler uses. Set before the module is
// registered; the library must stay loaded while handlers exist.
void SetFeedbackModuleLibrary(const CEngineLibrary* library);
// Called as that library goes: the module no longer uses it (another one set since stays).
void ForgetFeedbackModuleLibrary(const CEngineLibrary* library);
