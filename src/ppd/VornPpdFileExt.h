// The kind of PPD wrapper the panel and the pane manager create; it behaves
// as its base, but opening a file shares the record of a wrapper that already
// has the unchanged file open (its marks show through; the record closes
// with its last holder).
#pragma once

#include "ppd/vorn_ppd_export.h"
#include "ppd/VornPpdFile.h"

namespace vorn {

class VORN_PPD_EXPORT VornPpdFileExt : public VornPpdFile {
public:
    static std::unique_ptr<VornPpdFileExt> initWithContentsOfFile(const std::filesystem::path& path);
    static std::unique_ptr<VornPpdFileExt> initWithPpdFile(ppd_file_t* ppd);

private:
    VornPpdFileExt() = default;
};

} // namespace vorn
