/* Declares the function yielding 2; C allows the declaration to be repeated. */
int Window(void);
