/*
 * Hands on the lyrics function's result, so linking it needs that definition.
 */
#include "lyrics/Text.h"

int Session(void) {
    return LyricsText();
}
