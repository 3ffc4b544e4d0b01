// Sanitizer runtime defaults built into the game and the test program, so that a sanitizer build
// run by hand checks exactly what the test suite checks.
#ifdef __SANITIZE_ADDRESS__

extern "C" {

// With tls_get_addr intercepted, the leak check at exit walks the GL driver's dynamic TLS through
// a stale entry on Debian 12's glibc and crashes, depending only on how large the environment is.
const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

// Blocks that system libraries keep until the process ends, not ours: D-Bus (opened by SDL's
// video start); GTK, GLib and the libraries under them (the launcher dialog's type system, caches
// and display connection). The GL driver's blocks are still referenced from the driver at exit,
// since the platform keeps it loaded in these builds (SDL would unload it first, and they would
// then count as lost).
const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libfontconfig.so\n"
           "leak:libpango\n"
           "leak:libcairo.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libgdk_pixbuf-2.0.so\n";
}

} // extern "C"

#endif
