// Every control of a UI description built offscreen side by side and
// registered with a rule engine, as the panes do: for tools that try a
// description's rules and for measuring the engine.
#pragma once

#include "controls/vorn_controls_export.h"
#include "platform/Bundle.h"
#include "platform/PlistValue.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace vorn {

class VornKRMQMgr;
class VornKRMQUI;

class VORN_CONTROLS_EXPORT VornControlBoard {
public:
    // description: the whole UI description file; bundle: the bundle of its
    // "UI" strings and images (may be empty).
    VornControlBoard(
        std::shared_ptr<const vorn::PlistDict> description, std::shared_ptr<vorn::Bundle> bundle);
    ~VornControlBoard();
    VornControlBoard(const VornControlBoard&) = delete;
    VornControlBoard& operator=(const VornControlBoard&) = delete;

    // Control keys built at the top: every entry that no entry names among
    // its child controls, in the file's order (children are built by their parents).
    static std::vector<std::string> topLevelKeys(const vorn::PlistDict& description);

    // Builds the top-level controls, registers them (children included) with
    // engine, then validates every registered main keyword once in order.
    void buildAndRegister(VornKRMQMgr& engine);
    const std::vector<VornKRMQUI*>& controls() const { return m_controls; }

private:
    std::shared_ptr<const vorn::PlistDict> m_description;
    std::shared_ptr<vorn::Bundle> m_bundle;
    std::unique_ptr<QWidget> m_host;
    std::vector<VornKRMQUI*> m_controls;
};

} // namespace vorn
