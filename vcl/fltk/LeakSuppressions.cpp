// For builds with the leak sanitizer: fontconfig keeps its configuration
// and font caches for the life of the process, and FLTK's Xft layer never
// closes them, so their allocations are still there at exit by design.
// Without a sanitizer nothing calls this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
