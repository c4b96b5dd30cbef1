#pragma once
// The decoding engine loaded at run time: the first of the candidate files that loads, with the
// functions of its C interface the player calls. The player never links the engine, so a
// missing or foreign library is told apart from a working one here, before any window shows.

#include "engine/vox_engine.h"

#include <QString>
#include <QStringList>

class CEngineLibrary {
public:
    CEngineLibrary() = default;
    ~CEngineLibrary();
    CEngineLibrary(const CEngineLibrary&) = delete;
    CEngineLibrary& operator=(const CEngineLibrary&) = delete;

    // Loads the first candidate that opens and resolves every function. On failure the error
    // text names the file and, for a library that opened, the missing function.
    bool Load(const QStringList& candidates, QString* error);

    QString Path() const { return m_path; }

    uint32_t (*version)(void) = nullptr;
    int (*playerNew)(VoxPlayer**, VoxNotifyFunction, void*) = nullptr;
    void (*playerDelete)(VoxPlayer*) = nullptr;
    int (*controlSend)(VoxPlayer*, const VoxCommand*) = nullptr;
    int64_t (*heardMs)(VoxPlayer*) = nullptr;
    int (*fftNew)(VoxFftAnalyzer**) = nullptr;
    void (*fftDelete)(VoxFftAnalyzer*) = nullptr;
    int (*fftSetSamples)(VoxFftAnalyzer*, const int8_t*, int) = nullptr;
    int (*fftGetSpectrum)(VoxFftAnalyzer*, uint8_t*, int) = nullptr;

private:
    void Unload();
    void ClearFunctions();

    void* m_handle = nullptr;
    QString m_path;
};
