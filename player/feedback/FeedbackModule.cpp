/*
 * Implements a feedback module as a table of C callbacks that FeedbackModuleEntry fills in. Probe
 * and Query tell the caller which handler names exist, Create builds the matching C++ object for
 * the window found in the caller's environment, Event passes it sample blocks, and Delete destroys
 * it. The engine library reaches Create through a shared atomic pointer, since the callbacks have
 * no parameter for it.
 */
#include "player/feedback/FeedbackModule.h"

#include "player/feedback/FeedbackWindow.h"
#include "player/feedback/OscilloscopeHandler.h"
#include "player/feedback/SpectrumHandler.h"
#include "player/feedback/VuHandler.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

// Needed only for "sample-spectrum"; while it is null, creating that handler fails and the other
// two still work.
std::atomic<const CEngineLibrary*> g_library{nullptr};

constexpr const char* HandlerNames[] = {"sample-spectrum", "sample-vu", "sample-oscilloscope"};

// Taking the array by reference keeps its size known, so longer text is cut to 254 characters plus
// the terminator.
void Write(char (&field)[255], const char* text) {
    std::snprintf(field, sizeof field, "%s", text);
}

int Probe(const char* name) {
    if (!name) {
        return -1;
    }
    for (const char* handler : HandlerNames) {
        // Only the beginning has to match: "sample-vu2" passes here, but Create compares whole
        // names and returns -1 for it.
        if (std::strncmp(name, handler, std::strlen(handler)) == 0) {
            return 0;
        }
    }
    return -1;
}

int Query(VoxModuleInfo* info, uint32_t flags) {
    if (flags & VOX_QUERY_MODULE) {
        Write(info->name, "Sample Feedback Module");
        Write(info->description, "Version 1.0");
    }
    if (flags & VOX_QUERY_HANDLER_COUNT) {
        info->number = 1;
    }
    // A module query ends here, so a handler flag set along with it is ignored.
    if (flags & VOX_QUERY_MODULE) {
        return 0;
    }
    if (flags & VOX_QUERY_HANDLER) {
        // For a handler query `number` is an input, the index into HandlerNames.
        if (info->number < 0 || info->number > 2) {
            return -102;
        }
        Write(info->name, HandlerNames[info->number]);
        Write(info->description, "sample feedback handler");
        info->flags = 0;
    }
    return 0;
}

int Create(void** handler, const char* name, VoxPlayer*, void* context,
           const VoxModuleServices* services) {
    void* value = nullptr;
    // The window must have been stored as a CFeedbackWindow pointer, since the cast from void*
    // below cannot check it.
    const int found = services->get_environment(context, "CLIENT.FEEDBACK-WINDOW", &value);
    if (found != 0) {
        // The lookup's own error code is passed on, and `*handler` is left unwritten; every later
        // failure leaves it null.
        return found;
    }
    *handler = nullptr;
    auto* window = static_cast<CFeedbackWindow*>(value);
    if (!window || !name) {
        return VOX_ERROR_INVALID;
    }
    const std::string_view chosen = name;
    std::unique_ptr<CFeedbackHandler> made;
    if (chosen == HandlerNames[0]) {
        const CEngineLibrary* library = g_library.load();
        if (library) {
            made = CSpectrumHandler::Create(*window, *library);
        }
        if (!made) {
            // No analyser, no handler.
            return VOX_ERROR_NO_MEMORY;
        }
    } else if (chosen == HandlerNames[1]) {
        made = std::make_unique<CVuHandler>(*window);
    } else if (chosen == HandlerNames[2]) {
        made = std::make_unique<COscilloscopeHandler>(*window);
    } else {
        return -1;
    }
    *handler = made.release();
    return 0;
}

int Delete(void* handler) {
    // Create stored a CFeedbackHandler pointer, so this cast must name the same type; the virtual
    // destructor then reaches the actual handler. Null is harmless.
    delete static_cast<CFeedbackHandler*>(handler);
    return 0;
}

int DoNothing(void*) {
    return 0;
}

int Event(void* handler, const VoxSampleBlock* block) {
    if (handler && block) {
        static_cast<CFeedbackHandler*>(handler)->OnSamples(*block);
    }
    return 0;
}

} // namespace

// Only fills in the table; the library is set separately and must be there before a spectrum
// handler is created.
extern "C" int FeedbackModuleEntry(VoxFeedbackModule* module) {
    module->api_version = VOX_ENGINE_API_VERSION;
    module->probe = &Probe;
    module->query = &Query;
    module->create = &Create;
    module->destroy = &Delete;
    module->start = &DoNothing;
    module->stop = &DoNothing;
    module->reserved = nullptr;
    module->event = &Event;
    return 0;
}

void SetFeedbackModuleLibrary(const CEngineLibrary* library) {
    g_library.store(library);
}

void ForgetFeedbackModuleLibrary(const CEngineLibrary* library) {
    // Clears the pointer only if it still holds this library, so one set since then stays in
    // force.
    g_library.compare_exchange_strong(library, nullptr);
}
