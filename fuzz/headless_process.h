#pragma once
// A program that draws through the real device without a display: offscreen
// video on Mesa's software renderer and no sound card. Include this in one
// file of the program only (the one with main or the fuzzer's entry): it
// defines the sanitizers' settings for the whole program.
#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>

// Call before SDL starts. Drivers the caller asked for in the environment
// stay.
inline void StartHeadlessProcess() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The GL drivers are unloaded when the context goes; kept loaded, the leak
    // checker can still name them when it reports at exit.
    for (const char* driver : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                               "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                               "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
        dlopen(driver, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

// The drivers keep allocations for the whole process; the leak checker is told
// about theirs, never about ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\n"
           "leak:swrast_dri\n"
           "leak:libgallium\n"
           "leak:libGLX_mesa\n"
           "leak:libEGL_mesa\n"
           "leak:libglapi\n"
           "leak:libEGL.so\n"
           "leak:libGL.so\n"
           "leak:libSDL2\n"
           "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libdrm\n";
}

// The leak checker's scan of dynamically allocated thread-local blocks can
// mistake this glibc's block header for an older one and read an unmapped
// range (a crash of the checker itself, after the program's work is done,
// that comes and goes with the program's layout). Thread-local storage is still
// scanned; only the tracking of those blocks is off.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
