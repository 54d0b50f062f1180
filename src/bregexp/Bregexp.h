#pragma once

// The call contract of libbregexp.so, the regular-expression library that Velmor loads with
// dlopen when it is present. C linkage, so any program can load it by the five names below.
//
// Each of BMatch, BSubst and BTrans takes a command in Perl's syntax, a writable
// zero-terminated target and the address of its terminating zero, the address of a result
// handle (null before the call; the caller hands whatever the call left there to BRegfree
// afterwards), and a message buffer of at least BREGEXP_MESSAGE_SIZE bytes that receives the
// reason when the command is rejected.
//
// What every call shares:
// - Text is UTF-8: `.` is one character; \d, \w, \s, \b and /i cover all of Unicode (so
//   \d matches full-width digits, as in Perl on decoded text). Bytes that are not UTF-8 never
//   make a call fail: no pattern matches them, and they come back unchanged.
// - A result >= 0 always leaves a record in the handle: its output text is the matched part
//   for BMatch (empty on no match), the new target for BSubst and BTrans (the target itself
//   when the result is 0). A result < 0 (-1) leaves the handle null and a reason of at most
//   79 bytes in the message buffer; the buffer is emptied by every other call unless it has a
//   note (below). A null target end means "up to the first zero byte".
// - Backtracking is bounded. A search that runs into the limits (`(a+)+$` on a long name)
//   counts as no match: result 0, output as for no match (a substitution is then not applied
//   at all, even if earlier matches in the same target succeeded), and the message buffer
//   says "no match: " and the limit that was hit.
// - Each thread that calls keeps the last 16 commands it read and compiled, so a pass that
//   runs the same command over many targets compiles it once; nothing the caller sees
//   survives the call. Threads share nothing, so any number may call at once.
//
// Where the dialect deliberately differs from Perl:
// - Nothing is interpolated but the replacement forms listed at BSubst: `$x` or `@x` in a
//   pattern is an end anchor or an at sign, `@` in a replacement is text, and `$` followed by
//   anything but a group form is rejected. An empty pattern is the empty pattern, not the
//   last one that matched. The quote delimiter ' interpolates like any other.
// - Patterns are PCRE2's: an unknown escape such as \i is an error (Perl takes the letter).
// - Pattern modifiers other than those listed (e, r, o, n, a, u, l, d, p, c) are rejected.
// - In a replacement \1-\9 is always one digit (\10 is group 1 then "0"; Perl reads an
//   octal escape), \0 and any escape Perl would ignore (\q) are rejected, as are \Q and \F.
// - BSubst returns 0, not Perl's empty string, when nothing matched.

#ifdef __cplusplus
extern "C" {
#endif

#define BREGEXP_MESSAGE_SIZE 80
#define BREGEXP_API __attribute__((visibility("default")))

/// The result of a call. Only the first two fields are the contract; the rest is the
/// library's own.
typedef struct BRegexp {
    char* outp;    /* zero-terminated output text, or null */
    char* outendp; /* the terminating zero of outp */
    void* internal;
} BRegexp;

/// /re/flags or m<d>re<d>flags (any ASCII punctuation but \ and _ as <d>; m{re}, m(re),
/// m[re] and m<re> nest their brackets); flags i m s x (xx), g accepted and ignored.
/// 1 when the pattern matches the target (the output text is the matched part, $&), 0 when
/// it does not, < 0 when the command is rejected.
BREGEXP_API int BMatch(char* command, char* target, char* targetEnd, BRegexp** result,
                       char* message);

/// s<d>re<d>replacement<d>flags or s{re}{replacement}flags; flags g i m s x (xx).
/// Replacement: $1 $12 ${n} $& $` $' $+{name}, \1-\9, \U \L \E \u \l (Perl's full Unicode
/// case mappings), \t \n \r \f \e \a \xHH \x{H…}, and \ before any punctuation (\\ \/ \$
/// or the delimiter) for that character; an unset group is empty.
/// The number of substitutions made (> 0, the output text is the new target), 0 when nothing
/// matched, < 0 when the command is rejected.
BREGEXP_API int BSubst(char* command, char* target, char* targetEnd, BRegexp** result,
                       char* message);

/// tr<d>list<d>list<d>flags or y<d>…; flags c d s; ranges a-z by code point; escapes \\ \-
/// \<d> \t \n \r \f \e \a \xHH \x{H…}; a short replacement list repeats its last character
/// (with d the rest is deleted), an empty one counts only (without d).
/// Perl's value of tr: the number of characters matched by the search list (> 0, the output
/// text is the new target), 0 when none, < 0 when the command is rejected.
BREGEXP_API int BTrans(char* command, char* target, char* targetEnd, BRegexp** result,
                       char* message);

/// Releases what a call left in a result handle; null is allowed.
BREGEXP_API void BRegfree(BRegexp* result);

/// The library's static version text, "libbregexp 1.0 PCRE2-<version> Velmor UTF-8 JIT": its
/// first four words name the library, its version, the PCRE2 beneath and Velmor.
BREGEXP_API char* BRegexpVersion(void);

#ifdef __cplusplus
}
#endif
