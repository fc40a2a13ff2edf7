#include "ppd/VornPpdFileExt.h"

namespace vorn {

std::unique_ptr<VornPpdFileExt> VornPpdFileExt::initWithContentsOfFile(const std::filesystem::path& path)
{
    std::unique_ptr<VornPpdFileExt> file(new VornPpdFileExt());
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
