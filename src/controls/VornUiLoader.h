// Loads Qt Designer interface files whose option controls are VornKRMQUI
// custom widgets (and entry fields VornKRMQTextField). A control's key is
// its tool tip, so panes are laid out as data.
#pragma once

#include "controls/vorn_controls_export.h"

#include <QStringList>
#include <QUiLoader>

#include <vector>

namespace vorn {

class VornKRMQUI;

// Made before QUiLoader: the library paths are empty while QUiLoader is made,
// so it loads no Designer plug-in. Our interface files use only Qt's own
// widgets and ours, and the plug-in Debian installs brings Qt Quick into the
// process, which costs more than the rest of opening the dialog.
class VORN_CONTROLS_EXPORT VornNoDesignerPlugIns {
protected:
    VornNoDesignerPlugIns();
    void restoreLibraryPaths();

private:
    QStringList m_libraryPaths;
};

class VORN_CONTROLS_EXPORT VornUiLoader : private VornNoDesignerPlugIns, public QUiLoader {
    Q_OBJECT
public:
    explicit VornUiLoader(QObject* parent = nullptr);

    QWidget* createWidget(
        const QString& className, QWidget* parent = nullptr, const QString& name = QString()) override;

    // Every option control under root that carries a control key, in the
    // order of the interface file.
    static std::vector<VornKRMQUI*> keyedControls(QWidget* root);
};

} // namespace vorn
