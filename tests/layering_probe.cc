// Built against one library alone by the layering tests, which expect it not
// to compile: LAYERING_PROBE_HEADER names a header of a library that this one
// must not see, the system's files.h or another core's.
#include LAYERING_PROBE_HEADER
