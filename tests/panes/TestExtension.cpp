/*
 * Builds a complete extension bundle in a temporary folder and publishes it through the
 * process-wide principal and localisation bundle settings. The constructor fills the folder with
 * working defaults, largely through the setters a test later calls, so a test states only what
 * differs from them. The file names written here have to agree with each other, because the
 * application information refers to the PPD and the panes tree by name. The two settings are
 * shared by the whole process, so instances that are open at the same time would displace each
 * other.
 */
#include "TestExtension.h"

#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "support/PlistDictionary.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace panes_test {

using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::test::dict;

std::vector<std::string> allPaneBundles()
{
    // The names have no extension; setPlugIns() appends ".bundle" to both the link and its target.
    return { "TestPane", "DepPane", "Page", "ThrowingPane", "ThrowingListPane", "RefusingPane",
        "OtherKindPane", "NoExecutablePane", "BrokenInfoPane" };
}

PlistDict defaultPanesTree()
{
    PlistArray back { PlistValue(dict({ { "bundleName", "Page" } })) };
    PlistDict dependency = dict({ { "mainKeyword", "ColorModel" },
        { "ColorModelGray", PlistValue(dict({ { "bundleName", "DepPane+Extra" } })) } });
    PlistArray items { PlistValue(dict({ { "bundleName", "TestPane+Front" }, { "itemName", "Front" } })),
        PlistValue(dict({ { "bundleName", "TestPane+Back" }, { "items", PlistValue(back) } })),
        PlistValue(dict({ { "itemName", "Colour" }, { "dependency", PlistValue(dependency) } })) };
    return dict({ { "items", PlistValue(items) } });
}

PlistDict defaultInfo()
{
    return dict({ { "CFBundleName", "TestExtension" }, { "CFBundleIdentifier", "org.vorn.test.extension" },
        { "QVPOD", "PaneUI" }, { "QVTabTreeView", true }, { "isHiddenNumCopies", true },
        { "isHiddenDuplex", false }, { "isHiddenCollate", true } });
}

TestExtension::TestExtension()
{
    // Has to precede the writes below: this call also creates Test.plugin and Contents, the
    // parents of Resources.
    fs::create_directories(resources());
    fs::create_directories(contents() / "PlugIns");
    setInfo(defaultInfo());
    // Both names lack an extension and match the files that setPpd() and setPanesTree() write,
    // TestPress.ppd and PanesTree.plist.
    PlistDict names = dict({ { "ppdFileName", "TestPress" }, { "panesTreeFileName", "PanesTree" } });
    PlistValue(dict({ { "TestExtension", PlistValue(names) } }))
        .writeToFile(resources() / "miscellaneous.plist");
    fs::copy_file(VORN_TEST_DATA_DIR "/panes/PaneUI.plist", resources() / "PaneUI.plist");
    setPanesTree(PlistValue(defaultPanesTree()));
    setPpd("TestPress.ppd");
    setPlugIns(allPaneBundles());
}

TestExtension::~TestExtension()
{
    // The destructor body runs before m_root is destroyed, so both settings are cleared while the
    // folder still exists.
    vorn::setPrincipalBundle(nullptr);
    vorn::setLocalizationBundle(nullptr);
}

void TestExtension::setInfo(const PlistDict& info)
{
    PlistValue(info).writeToFile(contents() / "Info.plist");
}

void TestExtension::setPanesTree(const std::optional<PlistValue>& tree)
{
    const fs::path path = resources() / "PanesTree.plist";
    // Removing a file that isn't there is no error, so the constructor's first call passes too.
    fs::remove(path);
    if (tree)
        tree->writeToFile(path);
}

void TestExtension::setPpd(const std::string& fixtureName)
{
    // The fixture is stored as TestPress.ppd whatever its own name, so miscellaneous.plist stays
    // valid. Overwriting is needed because the constructor has already put a PPD there.
    fs::copy_file(fs::path(VORN_TEST_DATA_DIR "/panes") / fixtureName, resources() / "TestPress.ppd",
        fs::copy_options::overwrite_existing);
}

void TestExtension::setPlugIns(const std::vector<std::string>& bundleNames)
{
    const fs::path plugIns = contents() / "PlugIns";
    // Deletes the links themselves and leaves the bundles they point to alone.
    fs::remove_all(plugIns);
    fs::create_directories(plugIns);
    for (const std::string& name : bundleNames) {
        fs::create_directory_symlink(
            fs::path(VORN_PANE_TEST_BUNDLE_DIR) / (name + ".bundle"), plugIns / (name + ".bundle"));
    }
}

void TestExtension::addEncryptionLibrary()
{
    fs::create_symlink(VORN_ENCRYPTION_LIBRARY, resources() / "libencryption.so");
}

void TestExtension::open()
{
    std::string error;
    std::shared_ptr<vorn::Bundle> bundle = vorn::Bundle::open(m_root.path() / "Test.plugin", &error);
    ASSERT_TRUE(bundle) << error;
    vorn::setPrincipalBundle(bundle);
    vorn::setLocalizationBundle(bundle);
}

std::shared_ptr<vorn::VornPanePlugInMgr> TestExtension::manager()
{
    open();
    return vorn::VornPanePlugInMgr::sharedInstance();
}

} // namespace panes_test
