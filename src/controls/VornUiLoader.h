// Loads Qt Designer interface files whose option controls are VornKRMQUI
// custom widgets (and entry fields VornKRMQTextField). A control's key is
// its tool tip, so panes are laid out as data.
#pragma once

#include "controls/vorn_controls_export.h"

#include <QStringList>
#include <QUiLoader>

#include <filesystem>
#include <string>
#include <vector>

namespace vorn {

class VornKRMQUI;

class VORN_CONTROLS_EXPORT VornUiLoader : public QUiLoader {
    Q_OBJECT
public:
    explicit VornUiLoader(QObject* parent = nullptr);

    QWidget* createWidget(
        const QString& className, QWidget* parent = nullptr, const QString& name = QString()) override;

    // The interface file at path, read with a bound on its size; nullptr
    // with the reason (path included) in *error when it is missing, cannot
    // be read or does not load.
    static QWidget* loadFile(const std::filesystem::path& path, std::string* error);

    // Every option control under root that carries a control key, in the
    // order of the interface file.
    static std::vector<VornKRMQUI*> keyedControls(QWidget* root);

private:
    // Lives while QUiLoader is made and keeps the library paths empty, so it
    // loads no Designer plug-in. Our interface files use only Qt's own
    // widgets and ours, and the plug-in Debian installs brings Qt Quick into
    // the process, which costs more than the rest of opening the dialog.
    class NoDesignerPlugIns {
    public:
        NoDesignerPlugIns();
        ~NoDesignerPlugIns();
        NoDesignerPlugIns(const NoDesignerPlugIns&) = delete;
        NoDesignerPlugIns& operator=(const NoDesignerPlugIns&) = delete;

    private:
        QStringList m_libraryPaths;
    };
    VornUiLoader(QObject* parent, const NoDesignerPlugIns&);
};

} // namespace vorn
