// PPD records opened from files, shared between the wrappers of this library
// that ask for it: a record is closed when its last holder lets it go.
#pragma once

#include <filesystem>

typedef struct ppd_file_s ppd_file_t;

namespace vorn {

// Registers a record the caller just opened from path as held once.
void holdOpenedRecord(ppd_file_t* ppd, const std::filesystem::path& path);
// The record already open from path, when the file has not changed since,
// held once more; nullptr when there is none.
ppd_file_t* holdSharedRecord(const std::filesystem::path& path);
// Lets one hold of ppd go; true when it was the last, and the caller closes it.
bool releaseRecord(ppd_file_t* ppd);

} // namespace vorn
