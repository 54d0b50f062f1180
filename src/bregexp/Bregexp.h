#pragma once

// The call contract of libbregexp.so, the regular-expression library that Velmor loads with
// dlopen when it is present. C linkage, so any program can load it by the five names below.
//
// Each of BMatch, BSubst and BTrans takes a command in Perl's syntax, a writable
// zero-terminated target and the address of its terminating zero, the address of a result
// handle (null before the call; the caller hands whatever the call left there to BRegfree
// afterwards), and a message buffer of at least BREGEXP_MESSAGE_SIZE bytes that receives the
// reason when the command is rejected.

#ifdef __cplusplus
extern "C" {
#endif

#define BREGEXP_MESSAGE_SIZE 80
#define BREGEXP_API __attribute__((visibility("default")))

/// The result of a call. Only the first two fields are the contract; the rest is the
/// library's own.
typedef struct BRegexp {
    char* outp;     /* zero-terminated output text, or null */
    char* outendp;  /* the terminating zero of outp */
    void* internal;
} BRegexp;

/// /re/flags or m<d>re<d>flags: > 0 when the pattern matches the target (the output text is
/// the matched part), 0 when it does not, < 0 when the command is rejected.
BREGEXP_API int BMatch(char* command, char* target, char* targetEnd, BRegexp** result, char* message);

/// s<d>re<d>replacement<d>flags: the number of substitutions made (> 0, the output text is
/// the new target), 0 when nothing matched, < 0 when the command is rejected.
BREGEXP_API int BSubst(char* command, char* target, char* targetEnd, BRegexp** result, char* message);

/// tr<d>list<d>list<d>flags or y<d>…: the number of characters matched by the search list
/// (> 0, the output text is the new target), 0 when none, < 0 when the command is rejected.
BREGEXP_API int BTrans(char* command, char* target, char* targetEnd, BRegexp** result, char* message);

/// Releases what a call left in a result handle; null is allowed.
BREGEXP_API void BRegfree(BRegexp* result);

/// The library's zero-terminated version text.
BREGEXP_API char* BRegexpVersion(void);

#ifdef __cplusplus
}
#endif
