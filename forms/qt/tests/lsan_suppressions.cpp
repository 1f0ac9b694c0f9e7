// glibc's newlocale loses its copy of LOCPATH (an argz list built by
// __argz_add_sep) on every call while LOCPATH is set, and these tests must set
// it to reach their own locales. The program runs without LOCPATH
// (docs/quirks.md: glibc-newlocale-locpath-leak).
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }
