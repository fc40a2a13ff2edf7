// An extension bundle folder made for one test: Info.plist, the application
// information, a panes tree, a UI description, a PPD and a plug-ins folder
// holding links to the test pane bundles. open() makes it the principal
// bundle; the destructor clears it again.
#pragma once

#include "panes/VornPanePlugInMgr.h"
#include "platform/PlistValue.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace panes_test {

// Every test pane bundle, good and bad, in no particular order.
std::vector<std::string> allPaneBundles();
// Two roles of TestPane, Page beneath the second, DepPane+Extra only in a dependency.
vorn::PlistDict defaultPanesTree();
// The extension's Info.plist entries the manager reads, all set.
vorn::PlistDict defaultInfo();

class TestExtension {
public:
    TestExtension();
    ~TestExtension();
    TestExtension(const TestExtension&) = delete;
    TestExtension& operator=(const TestExtension&) = delete;

    // Each replaces what the folder holds; call before open().
    void setInfo(const vorn::PlistDict& info);
    // nullopt removes the panes tree file.
    void setPanesTree(const std::optional<vorn::PlistValue>& tree);
    void setPpd(const std::string& fixtureName);
    void setPlugIns(const std::vector<std::string>& bundleNames);
    void addEncryptionLibrary();

    // Makes the folder the principal and localisation bundle.
    void open();
    // open(), then the shared manager.
    std::shared_ptr<vorn::VornPanePlugInMgr> manager();

    std::filesystem::path contents() const { return m_root.path() / "Test.plugin" / "Contents"; }
    std::filesystem::path resources() const { return contents() / "Resources"; }

private:
    vorn::test::TemporaryFolder m_root;
};

} // namespace panes_test
