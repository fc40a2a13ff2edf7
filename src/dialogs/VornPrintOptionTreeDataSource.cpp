/*
 * Presents the panes tree to a QTreeView and marks the items whose settings differ from the
 * defaults. setOutlineView() comes first: it gets the plug-in manager and picks the part of the
 * tree to show, but builds no nodes. updatePrintOption() and updateProfilePath() store their
 * input, and a call with finish set rebuilds the nodes and opens the branches that hold a
 * difference. The model functions then answer from those nodes, which the model indexes point to
 * directly.
 */
#include "dialogs/VornPrintOptionTreeDataSource.h"

#include "favorites/VornAppPreference.h"
#include "favorites/VornNamedException.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>

namespace vorn {

namespace {

constexpr const char* kCurrentSetting = "CurrentSetting";
// Panes shown as one item of their parent rather than as a folder.
constexpr const char* kItemLikeBundleSuffixes[]
    = { "ColorDetailsCommon_", "ColorDetailsRGB_", "ColorDetailsSpotColor_", "TwoColorPrintingSimulation_" };
// A panes tree is a handful of levels; a deeper one is a loop in the data.
constexpr int kMaxDepth = 32;

// Empty for a missing key and for a value that is not a string. An empty string counts as a value,
// so an empty "mainAlias" stops the search for another title.
std::optional<std::string> stringOf(const PlistDict& dict, std::string_view key)
{
    const PlistValue* value = dict.find(key);
    if (!value || !value->asString())
        return std::nullopt;
    return std::string(*value->asString());
}

bool endsWith(const std::string& text, std::string_view suffix)
{
    // The length test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Null means no array; an empty array is returned as such, so an item with one can still count as
// a folder.
const PlistArray* itemsOf(const PlistDict& dict)
{
    const PlistValue* items = dict.find("items");
    return items ? items->asArray() : nullptr;
}

} // namespace

// Nodes are held by unique_ptr so that their addresses stay the same while the vector grows: the
// parent pointers and the model indexes rely on it. row is the node's place in its parent's
// children.
struct VornPrintOptionTreeDataSource::Node {
    Node* parent = nullptr;
    int row = 0;
    QString text;
    QIcon icon;
    bool differedWithDefault = false;
    bool grey = false;
    bool selectable = true;
    std::vector<std::unique_ptr<Node>> children;
};

VornPrintOptionTreeDataSource::VornPrintOptionTreeDataSource(QObject* parent)
    : QAbstractItemModel(parent)
    , m_root(std::make_unique<Node>())
{
}

VornPrintOptionTreeDataSource::~VornPrintOptionTreeDataSource() = default;

void VornPrintOptionTreeDataSource::setOutlineView(QTreeView* outlineView, bool expandDependency)
{
    m_outlineView = outlineView;
    m_isExpandDependency = expandDependency;
    m_panePlugInMgr = VornPanePlugInMgr::sharedInstance();
    m_panePlugInMgr->loadPlugIns();

    m_treeDictionary.reset();
    if (const PlistDict* tree = m_panePlugInMgr->panesTreeDictionary()) {
        const PlistArray* items = itemsOf(*tree);
        const PlistDict* first = items && !items->empty() ? items->front().asDictionary() : nullptr;
        const PlistDict* last = items && !items->empty() ? items->back().asDictionary() : nullptr;
        // With items CurrentSetting, A, B the tree shows what is inside CurrentSetting; with A, B,
        // CurrentSetting it shows A and B. Otherwise the tree is taken whole.
        if (first && stringOf(*first, "itemName") == kCurrentSetting) {
            m_treeDictionary = *first;
        } else if (last && stringOf(*last, "itemName") == kCurrentSetting) {
            // The entry is removed from a copy, which leaves the manager's own tree as it is.
            PlistDict copy = *tree;
            copy.find("items")->asArray()->pop_back();
            m_treeDictionary = std::move(copy);
        } else {
            m_treeDictionary = *tree;
        }
    }

    QStyle* style = QApplication::style();
    m_folderIcon = style->standardIcon(QStyle::SP_DirIcon);
    m_normalItemIcon = style->standardIcon(QStyle::SP_FileIcon);
    m_differWithDefaultIcon = style->standardIcon(QStyle::SP_MessageBoxInformation);

    if (m_outlineView) {
        // The model is set before the header is adjusted: section 0 exists only once the header
        // has a model with a column.
        m_outlineView->setModel(this);
        m_outlineView->setHeaderHidden(true);
        m_outlineView->setIconSize(QSize(16, 16));
        m_outlineView->setUniformRowHeights(true);
        // A long setting widens the column; the view scrolls sideways.
        m_outlineView->header()->setStretchLastSection(false);
        m_outlineView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    }
}

void VornPrintOptionTreeDataSource::updatePrintOption(
    const std::optional<PlistDict>& printOption, bool finish)
{
    // No value keeps the option of the last call. With finish false, several inputs can be changed
    // at the cost of one rebuild.
    if (printOption)
        m_currentPrintOption = printOption;
    if (finish)
        finishUpdate();
}

void VornPrintOptionTreeDataSource::updateProfilePath(const std::optional<std::string>& path, bool finish)
{
    if (path) {
        // No path keeps the profile and an empty path clears it. As the reset comes before the
        // reading, a file that fails leaves no profile rather than the old one.
        m_profileDictionary.reset();
        if (!path->empty()) {
            try {
                m_profileDictionary = VornAppPreference::profileDictionaryWithContentsOfFile(*path);
            } catch (const VornNamedException& e) {
                Log::writef("###%s: %s", e.name().c_str(), e.reason().c_str());
            }
        }
    }
    if (finish)
        finishUpdate();
}

void VornPrintOptionTreeDataSource::finishUpdate()
{
    // Cleared ahead of the reset, while the old nodes still exist for whoever handles the
    // selection change.
    if (m_outlineView && m_outlineView->selectionModel())
        m_outlineView->selectionModel()->clearSelection();
    // rebuild() frees the nodes that existing indexes point to, so it must stay between these two
    // calls, which tell the view to drop them.
    beginResetModel();
    rebuild();
    endResetModel();
    if (!m_outlineView)
        return;
    m_outlineView->collapseAll();
    expandDiffering(QModelIndex());
}

// Returns whether anything below parent differs, and opens each child for which that holds. If C
// differs in A > B > C, then A and B are opened but not C. The loop does not stop at the first
// hit, since later branches need opening too. Needs a view, which finishUpdate() checks.
bool VornPrintOptionTreeDataSource::expandDiffering(const QModelIndex& parent)
{
    bool contains = false;
    for (int row = 0; row < rowCount(parent); ++row) {
        const QModelIndex child = index(row, 0, parent);
        if (expandDiffering(child)) {
            m_outlineView->expand(child);
            contains = true;
        }
        if (nodeOf(child)->differedWithDefault)
            contains = true;
    }
    return contains;
}

void VornPrintOptionTreeDataSource::rebuild()
{
    m_root = std::make_unique<Node>();
    if (!m_treeDictionary || !m_panePlugInMgr)
        return;
    // Without default settings an empty dictionary stands in, and the tree is still built.
    const PlistDict defaults = m_panePlugInMgr->defaultSettings().value_or(PlistDict());
    buildChildren(*m_root, *m_treeDictionary, defaults, 0);
}

void VornPrintOptionTreeDataSource::buildChildren(
    Node& node, const PlistDict& item, const PlistDict& defaults, int depth)
{
    if (depth > kMaxDepth)
        return;
    // Until a print option is given, the defaults are shown.
    const PlistDict shown = m_currentPrintOption.value_or(defaults);
    const PlistDict resolved = m_panePlugInMgr->resolveItem(item, shown, defaults);
    const PlistArray* items = itemsOf(resolved);
    if (!items)
        return;
    for (const PlistValue& entry : *items) {
        const PlistDict* childItem = entry.asDictionary();
        if (!childItem)
            continue;
        auto child = std::make_unique<Node>();
        child->parent = &node;
        // Counted from the nodes made, not from the entries: if the second of three entries is not
        // a dictionary, the others get rows 0 and 1 without a gap.
        child->row = int(node.children.size());
        const PlistDict childResolved = m_panePlugInMgr->resolveItem(*childItem, shown, defaults);

        const std::optional<std::string> bundleName = stringOf(childResolved, "bundleName");
        // The title is the first found of "mainAlias", the panel name, the localized "itemName"
        // and the localized bundle name, the last in grey. An item without a bundle has no panel
        // name or bundle name to try.
        std::optional<std::string> text = stringOf(childResolved, "mainAlias");
        bool folder = false;
        if (bundleName) {
            // A bundle counts as a folder whether or not it has items, unless its name ends in one
            // of the suffixes.
            folder = std::none_of(std::begin(kItemLikeBundleSuffixes), std::end(kItemLikeBundleSuffixes),
                [&](const char* suffix) { return endsWith(*bundleName, suffix); });
            const std::optional<std::string> panelName = m_panePlugInMgr->panelNameOfBundleName(*bundleName);
            // Depends on the panel name even when the title came from "mainAlias".
            child->selectable = panelName.has_value();
            if (!text)
                text = panelName;
            if (!text) {
                text = stringOf(childResolved, "itemName");
                if (text)
                    text = BSLocalizedString(*text);
            }
            if (!text) {
                text = BSLocalizedString(*bundleName);
                child->grey = true;
            }
        } else if (!text) {
            text = stringOf(childResolved, "itemName");
            folder = text && itemsOf(childResolved);
            if (text)
                text = BSLocalizedString(*text);
        }
        // Reached only by items without a bundle, as a bundle ends up with its own name at the
        // latest.
        if (!text) {
            // Named after the first entry's plug-in: its name before "_".
            const PlistArray* grandChildren = itemsOf(childResolved);
            const PlistDict* first
                = grandChildren && !grandChildren->empty() ? grandChildren->front().asDictionary() : nullptr;
            const std::optional<std::string> plugInName
                = first ? stringOf(*first, "plugInName") : std::nullopt;
            // "Layout_Basic" gives the localized "Layout" after two spaces. Without a "_" the
            // title stays empty.
            if (plugInName && plugInName->find('_') != std::string::npos)
                text = "  " + BSLocalizedString(plugInName->substr(0, plugInName->find('_')));
            folder = true;
        }
        const PlistValue* differ = childResolved.find("differedWithDefault");
        // A missing or non-boolean value counts as no difference.
        child->differedWithDefault = differ && differ->asBoolean() && *differ->asBoolean();
        child->text = QString::fromStdString(text.value_or(std::string()));
        // The difference icon takes precedence over the folder icon.
        child->icon = child->differedWithDefault ? m_differWithDefaultIcon
            : folder                             ? m_folderIcon
                                                 : m_normalItemIcon;
        // Passes on the resolved child, which the call resolves once more, so resolveItem() has to
        // accept its own result.
        buildChildren(*child, childResolved, defaults, depth + 1);
        node.children.push_back(std::move(child));
    }
}

VornPrintOptionTreeDataSource::Node* VornPrintOptionTreeDataSource::nodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the hidden root, which is how the view asks for the top level.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex VornPrintOptionTreeDataSource::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    if (column != 0 || row < 0 || row >= int(node->children.size()))
        return {};
    return createIndex(row, column, node->children[std::size_t(row)].get());
}

QModelIndex VornPrintOptionTreeDataSource::parent(const QModelIndex& child) const
{
    const Node* node = child.isValid() ? nodeOf(child) : nullptr;
    // A top-level node reports no parent: the root must not appear as an index, or the view would
    // not find its top.
    if (!node || !node->parent || node->parent == m_root.get())
        return {};
    return createIndex(node->parent->row, 0, node->parent);
}

int VornPrintOptionTreeDataSource::rowCount(const QModelIndex& parent) const
{
    // In Qt's tree models children hang from column 0.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int VornPrintOptionTreeDataSource::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant VornPrintOptionTreeDataSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return node->text;
    case Qt::DecorationRole:
        return node->icon;
    case Qt::ForegroundRole:
        return node->grey ? QVariant(QBrush(Qt::gray)) : QVariant();
    case Qt::FontRole:
        if (node->differedWithDefault) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case kDifferedWithDefaultRole:
        return node->differedWithDefault;
    default:
        return {};
    }
}

Qt::ItemFlags VornPrintOptionTreeDataSource::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // An item without a panel stays enabled, so it is not drawn as disabled though it cannot be
    // selected.
    return nodeOf(index)->selectable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

} // namespace vorn
