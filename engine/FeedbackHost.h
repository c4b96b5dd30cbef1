// The engine's side of the feedback-module protocol: it registers a module from its entry
// address, keeps the named environment values the module asks for, creates the chosen handler
// and hands it blocks of the samples being heard. Everything runs on the engine's thread.
#pragma once

#include "engine/vox_engine.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vox {

class CFeedbackHost {
public:
    explicit CFeedbackHost(VoxPlayer* player);
    ~CFeedbackHost();
    CFeedbackHost(const CFeedbackHost&) = delete;
    CFeedbackHost& operator=(const CFeedbackHost&) = delete;

    void SetEnvironment(const std::string& name, void* value);
    // "function@<hex>": the address must lie in a loaded object; the record it fills must carry
    // this engine's version and every function the engine calls. A new module ends the handler
    // of the old one.
    int Register(const std::string& text);
    void SelectHandler(const std::string& name) { m_handlerName = name; }
    int StartFeeding();
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetGain(uint32_t percent) { m_gainPercent = percent > 400 ? 400 : percent; }
    bool Feeding() const { return m_handlerMade && m_enabled; }

    void Started(); // playback started or resumed
    void Stopped(); // playback paused or stopped
    // One block: `frames` stereo frames, channel count of the stream, position in ms.
    void Feed(const float* frames, size_t count, int channels, uint32_t frequency,
              uint32_t positionMs);

private:
    static int GetEnvironment(void* context, const char* name, void** value);
    void DestroyHandler();

    VoxPlayer* m_player;
    VoxFeedbackModule m_module{};
    bool m_registered = false;
    void* m_handler = nullptr;
    bool m_handlerMade = false;
    bool m_running = false;
    bool m_enabled = true;
    uint32_t m_gainPercent = 100;
    std::string m_handlerName;
    std::map<std::string, void*> m_environment;
    std::vector<int8_t> m_samples;
    VoxModuleServices m_services{};
};

} // namespace vox
