// Loads Qt Designer interface files whose option controls are VornKRMQUI
// custom widgets (and entry fields VornKRMQTextField). A control's key is
// its tool tip, so panes are laid out as data.
#pragma once

#include "controls/vorn_controls_export.h"

#include <QUiLoader>

#include <vector>

namespace vorn {

class VornKRMQUI;

class VORN_CONTROLS_EXPORT VornUiLoader : public QUiLoader {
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
