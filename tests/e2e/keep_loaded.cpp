// Preloaded into the gallery when the window's end-to-end test runs a sanitized build: a
// dlclose() that leaves every library mapped until the program ends. SDL unloads the GL
// driver when it quits, before LeakSanitizer looks at the heap at exit; what the driver's own
// globals still held then looks leaked, allocated by code that can no longer be named (and
// so not suppressed by name). With the driver kept, it is what it is: memory still in use.
extern "C" int dlclose(void*) { return 0; }
