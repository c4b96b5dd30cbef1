/*
 * Loads the engine from the first usable candidate and keeps its handle, path and function
 * pointers as one state: all set after a successful Load, all empty otherwise. Load starts by
 * unloading, so a failed call also loses the engine loaded before, and function pointers copied
 * out earlier must not be called afterwards.
 */
#include "playback/EngineLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

CEngineLibrary::~CEngineLibrary() {
    Unload();
}

void CEngineLibrary::Unload() {
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
    m_path.clear();
    ClearFunctions();
}

void CEngineLibrary::ClearFunctions() {
    version = nullptr;
    playerNew = nullptr;
    playerDelete = nullptr;
    controlSend = nullptr;
    heardMs = nullptr;
    fftNew = nullptr;
    fftDelete = nullptr;
    fftSetSamples = nullptr;
    fftGetSpectrum = nullptr;
}

bool CEngineLibrary::Load(const QStringList& candidates, QString* error) {
    Unload();
    QString reason =
        QStringLiteral("Xaudio DLL not found: %1")
            .arg(candidates.isEmpty() ? QString() : QFileInfo(candidates.front()).fileName());
    for (const QString& path : candidates) {
        // An absent file leaves the reason alone, so a load error from an earlier candidate is
        // still reported.
        if (!QFileInfo(path).isFile()) {
            continue;
        }
        // RTLD_NOW makes unresolved functions fail here rather than at their first call;
        // RTLD_LOCAL keeps the engine's symbols from serving libraries loaded later.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reason = QStringLiteral("Xaudio DLL cannot be loaded: %1").arg(path);
            continue;
        }
        // The cast takes its type from the member passed in; dlsym finds names only and cannot
        // check signatures.
        const auto resolve = [&](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            if (!function) {
                reason = QStringLiteral("Xaudio DLL function missing: %1 in %2")
                             .arg(QString::fromLatin1(name), path);
            }
            return function != nullptr;
        };
        // The chain stops at the first missing name, which is the one the reason gives.
        if (resolve(version, "vox_engine_version") && resolve(playerNew, "vox_player_new") &&
            resolve(playerDelete, "vox_player_delete") &&
            resolve(controlSend, "vox_control_send") && resolve(heardMs, "vox_heard_ms") &&
            resolve(fftNew, "fft_analyzer_new") && resolve(fftDelete, "fft_analyzer_delete") &&
            resolve(fftSetSamples, "fft_analyzer_set_samples") &&
            resolve(fftGetSpectrum, "fft_analyzer_get_spectrum")) {
            m_handle = handle;
            m_path = path;
            return true;
        }
        // Members resolved before the failure point into this library, so they are cleared before
        // it closes.
        ClearFunctions();
        dlclose(handle);
    }
    if (error) {
        *error = reason;
    }
    return false;
}
