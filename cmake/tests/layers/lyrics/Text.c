/*
 * Supplies the constant 1, which the session code returns as its own.
 */
#include "lyrics/Text.h"

int LyricsText(void) {
    return 1;
}
