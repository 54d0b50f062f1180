#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the folder at path (with recursive, all its subfolders depth first), one fstatat of
 * each entry; returns the number of entries, or -1 when path cannot be opened. The sizes and
 * times are summed into checksum so that nothing is optimised away. */
long VelmorReadLoop(const char* path, int recursive, unsigned long long* checksum);

#ifdef __cplusplus
}
#endif
