/* A library that looks like the engine on the outside: built once with an interface version the
 * player does not accept, and once without the player functions. */
#include "engine/vox_engine.h"

uint32_t vox_engine_version(void) {
    return 0x00020800u;
}

#ifndef FAKE_ENGINE_PARTIAL
int vox_player_new(VoxPlayer** player, VoxNotifyFunction notify, void* user) {
    (void)notify;
    (void)user;
    *player = 0;
    return VOX_ERROR_INVALID;
}
void vox_player_delete(VoxPlayer* player) {
    (void)player;
}
int vox_control_send(VoxPlayer* player, const VoxCommand* command) {
    (void)player;
    (void)command;
    return VOX_ERROR_INVALID;
}
int64_t vox_heard_ms(VoxPlayer* player) {
    (void)player;
    return 0;
}
int fft_analyzer_new(VoxFftAnalyzer** analyzer) {
    *analyzer = 0;
    return VOX_ERROR_INVALID;
}
void fft_analyzer_delete(VoxFftAnalyzer* analyzer) {
    (void)analyzer;
}
int fft_analyzer_set_samples(VoxFftAnalyzer* analyzer, const int8_t* samples, int count) {
    (void)analyzer;
    (void)samples;
    (void)count;
    return VOX_ERROR_INVALID;
}
int fft_analyzer_get_spectrum(VoxFftAnalyzer* analyzer, uint8_t* bands, int count) {
    (void)analyzer;
    (void)bands;
    (void)count;
    return VOX_ERROR_INVALID;
}
#endif
