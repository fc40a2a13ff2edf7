// The smallest pane: a view without controls, so that a restore has a pane
// to walk, as it always has in the extension.
#include "panes/PanePlugInInterface.h"
#include "platform/Bundle.h"

#include <QWidget>

#include <memory>
#include <string>

namespace {

class BenchmarkPane : public vorn::PanePlugInInterface {
public:
    bool initializePanel(std::shared_ptr<vorn::Bundle>, vorn::VornPanePlugInMgr* callback) override
    {
        return callback != nullptr;
    }
    QWidget* panelView() override
    {
        if (!m_view)
            m_view = std::make_unique<QWidget>();
        return m_view.get();
    }
    std::string panelName() override { return "Benchmark"; }
    void willShow() override { }
    std::vector<vorn::VornKRMQUI*> getListKRMQUI() override { return {}; }

private:
    std::unique_ptr<QWidget> m_view;
};

} // namespace

VORN_BUNDLE_EXPORT vorn::PrincipalObject* VornBundleCreatePrincipal(const char* principalClass)
{
    if (principalClass && std::string(principalClass) == "BenchmarkPane")
        return new BenchmarkPane;
    return nullptr;
}
