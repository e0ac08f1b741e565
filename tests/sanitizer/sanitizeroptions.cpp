// Defaults of the sanitizer run-time for every program of a sanitizer build,
// so that ctest, the test discovery and the start-up tests (which run the
// program itself) all get them without an environment of their own. A
// variable such as ASAN_OPTIONS set by hand still adds to them.

extern "C" {

// Allocation stacks are unwound in full: Qt's libraries keep no frame
// pointers, and leaks.supp names functions deep inside them.
const char *__asan_default_options()
{
    return "detect_stack_use_after_return=1:strict_init_order=1:fast_unwind_on_malloc=0";
}

// Thread-local storage is not searched for pointers: this compiler's leak
// checker misreads the thread-local blocks that the C library allocates for
// libraries loaded later (Firebird's plugins) and then crashes at exit, by
// chance of where such a block lands. What is then reachable only from
// thread-local storage is listed in leaks.supp.
const char *__lsan_default_options()
{
    return "use_tls=0:suppressions=" KVR_SOURCE_DIR "/tests/sanitizer/leaks.supp:print_suppressions=0";
}

const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
}
