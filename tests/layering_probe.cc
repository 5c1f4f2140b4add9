// Built against one core alone by the layering tests, which expect it not to
// compile: a core sees the byte streams and itself, never the system's files.
#include "files.h"
