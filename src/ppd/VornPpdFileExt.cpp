#include "ppd/VornPpdFileExt.h"

#include "ppd/VornPpdFile_p.h"

namespace vorn {

std::unique_ptr<VornPpdFileExt> VornPpdFileExt::initWithContentsOfFile(const std::filesystem::path& path)
{
    std::unique_ptr<VornPpdFileExt> file(new VornPpdFileExt());
    // The manager asks only about options, choices and texts: a record another
    // wrapper opened from the same unchanged file serves as well as a new one.
    if (ppd_file_t* shared = holdSharedRecord(path)) {
        file->attach(shared, true);
        return file;
    }
    if (!file->openFile(path))
        return nullptr;
    return file;
}

std::unique_ptr<VornPpdFileExt> VornPpdFileExt::initWithPpdFile(ppd_file_t* ppd)
{
    std::unique_ptr<VornPpdFileExt> file(new VornPpdFileExt());
    file->attach(ppd, false);
    return file;
}

} // namespace vorn
