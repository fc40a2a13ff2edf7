// The kind of PPD wrapper the panel and the pane manager create; it behaves
// exactly as its base.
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
