/* The trivial module of the dlopen skeleton yardstick: a shared library that
 * needs libc and nothing else, so that loading it costs what loading any
 * module costs (open, map, relocate, bind to libc) and no more. */
#include <string.h>

size_t trivial_module_length(const char* text) { return strlen(text); }
