/* Lets code in other folders call the function that yields 1. */
int LyricsText(void);
