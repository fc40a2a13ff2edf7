// The smallest pane bundle: it gives the manager a loaded pane, so that
// restoring a print option takes the whole way a restore takes in the panel.
#include "panes/PanePlugInInterface.h"
#include "platform/Bundle.h"

#include <QWidget>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class BenchmarkPane : public vorn::PanePlugInInterface {
public:
    bool initializePanel(std::shared_ptr<vorn::Bundle> bundle, vorn::VornPanePlugInMgr* callback) override
    {
        return bundle && callback;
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
    if (principalClass && std::strcmp(principalClass, "BenchmarkPane") == 0)
        return new BenchmarkPane;
    return nullptr;
}
