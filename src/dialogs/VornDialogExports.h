// C entry points of the extension's modal dialogs, exported from the VornPDE
// bundle for hosts that load only the bundle (dlopen + dlsym by these names).
//
// Strings travel as malloc'd, NUL-terminated UTF-8. An in/out argument is a
// pointer to such a string: its value (NULL means none) is read before the
// dialog runs; on OK the old string is freed with free() and replaced by a
// new malloc'd copy that the caller frees. On Cancel nothing is touched.
// The print option is a libplist dictionary in PPD keyword form, only read.
//
// Each call needs no set-up: the bundle becomes the principal bundle when the
// process has none, and a QApplication is made when the process has none.
// Calls come from the thread that drives the user interface.
#pragma once

#include <plist/plist.h>

#define VORN_DIALOG_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// Mode ("Auto" or "Input"), the job name escaped for the print settings
// (may be NULL when the caller does not want it) and the name as typed.
// Answers 1 for OK, 0 for Cancel or a NULL mode/name reference.
VORN_DIALOG_API int ShowJobNameModalDialog(char** specificJobName, char** escapedJobName, char** jobName);

// Proposed name and comment in, the entered ones out. 1 for OK, 0 otherwise.
VORN_DIALOG_API int ShowSaveFavoriteModalDialog(char** name, char** comment);

// The favourites window: profilePath (or NULL) is the print server profile the
// settings tree uses, printOption (or NULL: the panes' current values) the
// settings shown as the current setting. 1 for OK, 0 for Cancel.
VORN_DIALOG_API int ShowFavoriteModalDialog(const char* profilePath, plist_t printOption);

typedef int (*ShowJobNameModalDialogFunc)(char**, char**, char**);
typedef int (*ShowSaveFavoriteModalDialogFunc)(char**, char**);
typedef int (*ShowFavoriteModalDialogFunc)(const char*, plist_t);

#ifdef __cplusplus
}
#endif
