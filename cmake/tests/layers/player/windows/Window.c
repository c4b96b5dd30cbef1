/*
 * Yields the constant 2 without calling any lyrics or session code.
 */
#include "player/windows/Window.h"

int Window(void) {
    return 2;
}
