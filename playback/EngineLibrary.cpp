#include "playback/EngineLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <unistd.h>

namespace {
const char* const LibraryName = "libxaudio.so";
} // namespace

CEngineLibrary::~CEngineLibrary() {
    Unload();
}

QStringList CEngineLibrary::DefaultCandidates() {
    const QString system = geteuid() == 0 ? QStringLiteral("/usr/local/lib")
                                          : QDir::homePath() + QStringLiteral("/.local/lib");
    const QString program = QCoreApplication::applicationDirPath();
    return {system + '/' + LibraryName, program + '/' + LibraryName,
            QDir::cleanPath(program + QStringLiteral("/" VOX_ENGINE_FROM_BIN)) + '/' + LibraryName};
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
    fftNew = nullptr;
    fftDelete = nullptr;
    fftSetSamples = nullptr;
    fftGetSpectrum = nullptr;
}

bool CEngineLibrary::Load(const QStringList& candidates, QString* error) {
    Unload();
    QString reason = QStringLiteral("Xaudio DLL not found: %1").arg(LibraryName);
    for (const QString& path : candidates) {
        if (!QFileInfo(path).isFile()) {
            continue;
        }
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reason = QStringLiteral("Xaudio DLL cannot be loaded: %1").arg(path);
            continue;
        }
        const auto resolve = [&](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            if (!function) {
                reason = QStringLiteral("Xaudio DLL function missing: %1 in %2")
                             .arg(QString::fromLatin1(name), path);
            }
            return function != nullptr;
        };
        if (resolve(version, "vox_engine_version") && resolve(playerNew, "vox_player_new") &&
            resolve(playerDelete, "vox_player_delete") &&
            resolve(controlSend, "vox_control_send") && resolve(fftNew, "fft_analyzer_new") &&
            resolve(fftDelete, "fft_analyzer_delete") &&
            resolve(fftSetSamples, "fft_analyzer_set_samples") &&
            resolve(fftGetSpectrum, "fft_analyzer_get_spectrum")) {
            m_handle = handle;
            m_path = path;
            return true;
        }
        ClearFunctions();
        dlclose(handle);
    }
    if (error) {
        *error = reason;
    }
    return false;
}
