// A libbregexp.so that lacks four of its five functions, for the test that such a library
// counts as absent.
extern "C" __attribute__((visibility("default"))) int BMatch(char*, char*, char*, void**, char*) {
    return 1;
}
