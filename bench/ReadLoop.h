#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the folder at path (with recursive, all its subfolders depth first), one fstatat of
 * each entry and, with xattrs, one read of user.DOSATTRIB of each file and folder; returns the
 * number of entries, or -1 when path cannot be opened. The sizes, times and attribute lengths
 * are summed into checksum so that nothing is optimised away. */
long VelmorReadLoop(const char* path, int recursive, int xattrs, unsigned long long* checksum);

#ifdef __cplusplus
}
#endif
