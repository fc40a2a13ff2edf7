// The settings of a print option as a tree for a QTreeView: one node per pane
// of the panes tree, below it the pane's settings with their values (aliases
// where the PPD has them). A setting that differs from the default is marked
// and its branch is expanded after each update.
#pragma once

#include "platform/PlistValue.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QPointer>
#include <QTreeView>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class VornPanePlugInMgr;

class VornPrintOptionTreeDataSource : public QAbstractItemModel {
    Q_OBJECT
public:
    // Role answering whether a node differs from the default (bool).
    static constexpr int kDifferedWithDefaultRole = Qt::UserRole + 1;

    explicit VornPrintOptionTreeDataSource(QObject* parent = nullptr);
    ~VornPrintOptionTreeDataSource() override;

    // Serves the view; reads the panes tree of the principal bundle.
    void setOutlineView(QTreeView* outlineView, bool expandDependency);
    // Replaces the print option (PPD keyword form) when one is given.
    void updatePrintOption(const std::optional<PlistDict>& printOption, bool finish);
    // A non-empty path reads that profile file, an empty one drops the
    // profile, none leaves it.
    void updateProfilePath(const std::optional<std::string>& path, bool finish);

    const std::optional<PlistDict>& profileDictionary() const { return m_profileDictionary; }
    QTreeView* outlineView() const { return m_outlineView; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node;
    void finishUpdate();
    void rebuild();
    bool expandDiffering(const QModelIndex& parent);
    Node* nodeOf(const QModelIndex& index) const;
    void buildChildren(Node& node, const PlistDict& item, const PlistDict& defaults, int depth);

    QPointer<QTreeView> m_outlineView;
    std::optional<PlistDict> m_treeDictionary;
    std::optional<PlistDict> m_currentPrintOption;
    std::optional<PlistDict> m_profileDictionary;
    bool m_isExpandDependency = false;
    QIcon m_folderIcon;
    QIcon m_normalItemIcon;
    QIcon m_differWithDefaultIcon;
    std::unique_ptr<Node> m_root;
    std::shared_ptr<VornPanePlugInMgr> m_panePlugInMgr;
};

} // namespace vorn
