// fontconfig keeps its configuration and pattern caches for the life of the
// process and frees them only in FcFini, which nothing here may call while
// cairo still holds fonts; the leak checker is told not to report them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
