/*
 * Builds the print dialog and keeps three parties in step: its own controls, the session's host
 * with its PPD marks, and the panels. A control the user changes writes to the host and, for paper
 * size and two-sided, tells the panels; a mark reported by the host comes back through showMark(),
 * which blocks signals so that it is not taken for a new choice. Panel pointers, views and the
 * pop-up share one index and are rebuilt together when the printer changes: releasePanelViews()
 * has to run before the session goes, showPrinter() and showPanels() after the new one is in
 * place.
 */
#include "host/PrintDialog.h"

#include "host/ConstraintCheck.h"
#include "host/CupsPrintHost.h"
#include "host/HostStrings.h"
#include "host/PrinterSession.h"
#include "platform/AlertSeam.h"
#include "platform/qt/PDEInterfaces.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vorn {

namespace {

constexpr const char* kPageSize = "PageSize";

QString text(std::string_view english, std::initializer_list<std::string_view> arguments = {})
{
    return QString::fromStdString(hostText(english, arguments));
}

// The standard keyword, or the press's own with the same choices.
std::string duplexKeyword(const HostPpd& ppd)
{
    // Duplex is also the answer when the PPD has neither option; showPrinter() then finds no such
    // option and disables the check box. DuplexMode is used just when the PPD has it and lacks
    // Duplex.
    return ppd.hasOption("Duplex") || !ppd.hasOption("DuplexMode") ? "Duplex" : "DuplexMode";
}

// Top of a frame given with its origin at the bottom left of its parent.
int flippedTop(int parentHeight, int y, int height)
{
    // Qt counts y downwards from the top. In a parent 100 high, a frame with y 36 and height 18
    // has its upper edge at 54 from the bottom, so its top is 100 - 54 = 46.
    return parentHeight - (y + height);
}

} // namespace

// Takes over the session, which must not be null; panels to be shown at once have to be in it
// already. The slots for printer, paper size, orientation and panel are connected after the first
// fills, because the first addItem() makes item 0 current and would call them too early. The
// printer and its panels are shown last, when the controls they write to exist.
PrintDialog::PrintDialog(std::unique_ptr<PrinterSession> session, const QString& document,
    PrinterSwitching switching, std::function<bool(PrinterSession&)> print, QWidget* parent)
    : QDialog(parent)
    , m_session(std::move(session))
    , m_switching(std::move(switching))
    , m_print(std::move(print))
{
    setWindowTitle(text("Print"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    outer->addWidget(m_contentView);

    auto* layout = new QVBoxLayout(m_contentView);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    // The printer the session opened is in the pop-up, also when the list
    // does not name it (a PPD given on the command line).
    auto& printers = m_switching.printers;
    auto found = std::find(printers.begin(), printers.end(), m_session->printer());
    // The list and the pop-up use the same index: a session printer missing from the list goes in
    // at index 0 and pushes the others up by one. insert() may move the storage, so found takes
    // the iterator it returns.
    if (found == printers.end())
        found = printers.insert(printers.begin(), m_session->printer());
    m_printerIndex = static_cast<int>(found - printers.begin());
    m_printerPopUp = new QComboBox(m_contentView);
    m_printerPopUp->setObjectName(QStringLiteral("printerPopUp"));
    for (const PrinterChoice& printer : printers)
        m_printerPopUp->addItem(QString::fromStdString(printer.text));
    m_printerPopUp->setCurrentIndex(m_printerIndex);
    form->addRow(text("Printer:"), m_printerPopUp);
    m_printerLine = new QLabel(m_contentView);
    m_printerLine->setObjectName(QStringLiteral("printerLine"));
    m_printerLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_printerLine->setWordWrap(true);
    form->addRow(QString(), m_printerLine);

    auto* documentLine = new QLabel(QFileInfo(document).fileName(), m_contentView);
    documentLine->setObjectName(QStringLiteral("documentLine"));
    documentLine->setToolTip(document);
    documentLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(text("Document:"), documentLine);

    m_paperSize = new QComboBox(m_contentView);
    m_paperSize->setObjectName(QStringLiteral("paperSizePopUp"));
    form->addRow(text("Paper Size:"), m_paperSize);
    m_orientation = new QComboBox(m_contentView);
    m_orientation->setObjectName(QStringLiteral("orientationPopUp"));
    m_orientation->addItem(text("Portrait"));
    m_orientation->addItem(text("Landscape"));
    form->addRow(text("Orientation:"), m_orientation);
    layout->addLayout(form);
    layout->addWidget(makeCopiesAndPages());
    layout->addWidget(makePresets());

    m_panelPopUp = new QComboBox(m_contentView);
    m_panelPopUp->setObjectName(QStringLiteral("panelPopUp"));
    m_panelStack = new QStackedWidget(m_contentView);
    layout->addWidget(m_panelPopUp, 0, Qt::AlignHCenter);
    layout->addWidget(m_panelStack, 1);

    auto* buttons = new QDialogButtonBox(m_contentView);
    QPushButton* cancelButton = buttons->addButton(text("Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* printButton = buttons->addButton(text("Print"), QDialogButtonBox::AcceptRole);
    printButton->setObjectName(QStringLiteral("printButton"));
    printButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Print is tied to the click and not to the box's accepted signal, because print() may refuse;
    // it calls accept() itself once the print function reports success.
    connect(printButton, &QPushButton::clicked, this, &PrintDialog::print);
    layout->addWidget(buttons);

    connect(m_printerPopUp, &QComboBox::currentIndexChanged, this, &PrintDialog::selectPrinter);
    connect(m_paperSize, &QComboBox::currentIndexChanged, this, &PrintDialog::paperSizeSelected);
    connect(m_orientation, &QComboBox::currentIndexChanged, this, &PrintDialog::orientationSelected);
    connect(m_panelPopUp, &QComboBox::currentIndexChanged, this, &PrintDialog::selectPanel);
    showPrinter();
    showPanels();
}

PrintDialog::~PrintDialog()
{
    // The observer and the mark listener capture this, so both are removed before the widgets go.
    // The session is a member and still alive here, which releasePanelViews() needs to hide the
    // shown panel.
    if (m_favoritesPanel)
        m_favoritesPanel->setFavoritesObserver({});
    releasePanelViews();
    m_session->host().setMarkListener({});
}

QWidget* PrintDialog::makeCopiesAndPages()
{
    // A plain container with frames in points, like the print dialog's own
    // view, so that an extension finds the controls where it looks for them.
    auto* container = new QWidget(m_contentView);
    container->setObjectName(QStringLiteral("copiesAndPages"));
    container->setFixedSize(kCopiesContainerWidth, kCopiesContainerHeight);
    const int h = kCopiesContainerHeight;

    auto* pagesLabel = new QLabel(text("Pages:"), container);
    pagesLabel->setGeometry(10, flippedTop(h, 36, 18), 82, 18);
    pagesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_allPages = new QRadioButton(text("All"), container);
    m_allPages->setObjectName(QStringLiteral("allPages"));
    m_allPages->setGeometry(kCopiesX, flippedTop(h, 34, 22), 80, 22);
    m_pageRangeButton = new QRadioButton(text("Range:"), container);
    m_pageRangeButton->setObjectName(QStringLiteral("pageRangeButton"));
    m_pageRangeButton->setGeometry(180, flippedTop(h, 34, 22), 80, 22);
    m_pageRange = new QLineEdit(container);
    m_pageRange->setObjectName(QStringLiteral("pageRange"));
    m_pageRange->setPlaceholderText(text("e.g. 1-3,5"));
    m_pageRange->setGeometry(262, flippedTop(h, 34, 22), 188, 22);
    auto* pages = new QButtonGroup(container);
    pages->addButton(m_allPages);
    pages->addButton(m_pageRangeButton);
    // textEdited comes from the user's typing alone, so showPrinter() can write the field with
    // setText() without switching from All to Range.
    connect(m_pageRange, &QLineEdit::textEdited, this, [this] { m_pageRangeButton->setChecked(true); });

    auto* copiesLabel = new QLabel(text("Copies:"), container);
    copiesLabel->setGeometry(10, flippedTop(h, 6, 18), 82, 18);
    copiesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_copies = new QLineEdit(container);
    m_copies->setObjectName(QStringLiteral("copies"));
    m_copies->setGeometry(kCopiesX, flippedTop(h, kCopiesY, kCopiesHeight), kCopiesWidth, kCopiesHeight);
    m_copies->setValidator(new QIntValidator(1, 9999, m_copies));
    connect(m_copies, &QLineEdit::textChanged, this, &PrintDialog::copiesChanged);

    m_collate = new QCheckBox(text("Collated"), container);
    m_collate->setObjectName(QStringLiteral("collatedSelected:"));
    m_collate->setGeometry(180, flippedTop(h, 4, 22), 120, 22);
    connect(m_collate, &QCheckBox::toggled, this, &PrintDialog::collatedSelected);

    m_twoSided = new QCheckBox(text("Two-Sided"), container);
    m_twoSided->setObjectName(QStringLiteral("twoSidedSelected:"));
    m_twoSided->setGeometry(310, flippedTop(h, 4, 22), 140, 22);
    connect(m_twoSided, &QCheckBox::toggled, this, &PrintDialog::twoSidedSelected);
    return container;
}

QWidget* PrintDialog::makePresets()
{
    auto* row = new QWidget(m_contentView);
    row->setObjectName(QStringLiteral("presets"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(text("Presets:"), row));
    m_presetsPopUp = new QComboBox(row);
    m_presetsPopUp->setObjectName(QStringLiteral("presetsPopUp"));
    m_presetsPopUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_presetsPopUp->setMinimumContentsLength(18);
    layout->addWidget(m_presetsPopUp, 1);
    m_saveFavoriteButton = new QPushButton(text("Save as Favourite…"), row);
    m_saveFavoriteButton->setObjectName(QStringLiteral("saveFavoriteButton"));
    layout->addWidget(m_saveFavoriteButton);
    m_manageFavoritesButton = new QPushButton(text("Manage Favourites…"), row);
    m_manageFavoritesButton->setObjectName(QStringLiteral("manageFavoritesButton"));
    layout->addWidget(m_manageFavoritesButton);
    // activated comes from a choice by the user, also of the item already shown, so the same
    // favourite can be applied again; refilling the pop-up in showPresets() does not trigger it.
    connect(m_presetsPopUp, &QComboBox::activated, this, &PrintDialog::choosePreset);
    connect(m_saveFavoriteButton, &QPushButton::clicked, this, &PrintDialog::saveAsFavorite);
    connect(m_manageFavoritesButton, &QPushButton::clicked, this, &PrintDialog::manageFavorites);
    return row;
}

void PrintDialog::setFavoriteDialogs(FavoritePresets::DialogFunctions dialogs)
{
    m_favoriteDialogs = dialogs;
    showPresets();
}

// The pop-up follows the panel's favourites, including the changed state.
void PrintDialog::showPresets()
{
    const QSignalBlocker blocker(m_presetsPopUp);
    m_presetsPopUp->clear();
    int selected = -1;
    const std::vector<PDEPanelFavorites::Item> items = m_favoritesPanel
        ? m_favoritesPanel->favoriteItems(&selected)
        : std::vector<PDEPanelFavorites::Item>();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The default favourite first, then the files.
        if (i == 1)
            m_presetsPopUp->insertSeparator(m_presetsPopUp->count());
        m_presetsPopUp->addItem(
            QString::fromStdString(items[i].title), QString::fromStdString(items[i].path));
        // The separator takes a place of its own: item 0 sits at pop-up index 0, item 1 at 2 and
        // item 2 at 3. The item just added is therefore found by count() - 1, not by i.
        if (static_cast<int>(i) == selected)
            m_presetsPopUp->setCurrentIndex(m_presetsPopUp->count() - 1);
    }
    m_presetsPopUp->setEnabled(!items.empty());
    m_saveFavoriteButton->setEnabled(m_favoritesPanel && m_favoriteDialogs.saveFavorite);
    m_manageFavoritesButton->setEnabled(m_favoritesPanel && m_favoriteDialogs.favorites);
}

void PrintDialog::choosePreset(int index)
{
    if (!m_favoritesPanel || index < 0)
        return;
    const std::string path = m_presetsPopUp->itemData(index).toString().toStdString();
    // The changed item stands for the settings as they are.
    int selected = -1;
    const std::vector<PDEPanelFavorites::Item> items = m_favoritesPanel->favoriteItems(&selected);
    // Compared by title since the separator shifts the pop-up's indices against those of items.
    if (selected >= 0 && items[static_cast<std::size_t>(selected)].changed
        && m_presetsPopUp->itemText(index)
            == QString::fromStdString(items[static_cast<std::size_t>(selected)].title)) {
        return;
    }
    std::string error;
    if (!m_favoritesPanel->chooseFavorite(path, &error))
        AlertSeam::current().runModal(
            { hostText("The favourite cannot be used."), error, {}, AlertStyle::Warning });
    showPresets();
}

void PrintDialog::saveAsFavorite()
{
    if (!m_favoritesPanel)
        return;
    std::string error;
    if (!FavoritePresets::saveAsFavorite(*m_favoritesPanel, m_favoriteDialogs.saveFavorite, &error)
        && !error.empty())
        AlertSeam::current().runModal(
            { hostText("The favourite was not saved."), error, {}, AlertStyle::Warning });
    showPresets();
}

void PrintDialog::manageFavorites()
{
    if (m_favoritesPanel)
        FavoritePresets::manageFavorites(*m_favoritesPanel, m_favoriteDialogs.favorites);
    showPresets();
}

// The dialog's own controls from the current printer's host.
void PrintDialog::showPrinter()
{
    // The pop-ups, copies and check boxes are filled under signal blockers, because their slots
    // write to the host: without them, showing a printer would change its settings. The mark
    // listener belongs to one host and has to be set anew for the next.
    CupsPrintHost& host = m_session->host();
    m_printerLine->setText(QString::fromStdString(host.printer().description()));
    {
        const QSignalBlocker blocker(m_paperSize);
        m_paperSize->clear();
        // clear() and the first addItem() change the current index; unblocked, paperSizeSelected()
        // would mark the PPD's first size. The label is what the user sees, the choice is the item
        // data that showMark() and paperSizeSelected() work with.
        for (const auto& [choice, label] : host.ppd().choices(kPageSize))
            m_paperSize->addItem(QString::fromStdString(label), QString::fromStdString(choice));
        m_paperSize->setEnabled(m_paperSize->count() > 0);
    }
    showMark(kPageSize, host.ppd().markedChoice(kPageSize));
    {
        const QSignalBlocker blocker(m_orientation);
        m_orientation->setCurrentIndex(host.orientation() == CupsPrintHost::Orientation::Landscape ? 1 : 0);
    }
    {
        const QSignalBlocker blocker(m_copies);
        m_copies->setText(QString::number(host.copies()));
    }
    {
        const QSignalBlocker blocker(m_collate);
        m_collate->setChecked(host.printSettings()->collate());
    }
    const std::string keyword = duplexKeyword(host.ppd());
    m_twoSided->setEnabled(host.ppd().hasOption(keyword));
    showMark(keyword, host.ppd().markedChoice(keyword));
    m_pageRange->setText(QString::fromStdString(host.pageRanges().value_or("")));
    (host.pageRanges() ? m_pageRangeButton : m_allPages)->setChecked(true);
    host.setMarkListener(
        [this](const std::string& keyword, const std::string& choice) { showMark(keyword, choice); });
}

void PrintDialog::showMark(const std::string& keyword, const std::string& choice)
{
    // Called for marks from the host, for changes by the constraint check and by showPrinter().
    // Other keywords have no control here and are ignored. The blockers stop a shown mark from
    // coming back as a user's choice through willChangePPDOptionKeyValue() and tellPanels().
    if (keyword == kPageSize) {
        const QSignalBlocker blocker(m_paperSize);
        // findData() gives -1 for a choice that is not in the list, which leaves the pop-up
        // without a selection.
        m_paperSize->setCurrentIndex(m_paperSize->findData(QString::fromStdString(choice)));
    } else if (keyword == duplexKeyword(m_session->host().ppd())) {
        const QSignalBlocker blocker(m_twoSided);
        m_twoSided->setChecked(!choice.empty() && choice != "None");
    }
}

void PrintDialog::showPanels()
{
    // The session keeps the panels, so these pointers must be dropped before it goes. m_panels,
    // m_views and m_viewOwnedByPanel run parallel to the pop-up and the stack, one entry per
    // panel.
    m_panels = m_session->panelPointers();
    m_views.assign(m_panels.size(), {});
    m_viewOwnedByPanel.assign(m_panels.size(), false);
    {
        const QSignalBlocker blocker(m_panelPopUp);
        for (PDEPanel* panel : m_panels) {
            m_panelPopUp->addItem(QString::fromStdString(panel->panelName()));
            // An empty widget holds the place of a view until selectPanel() asks the panel for it,
            // so stack index and panel index agree from the start.
            m_panelStack->addWidget(new QWidget(m_panelStack));
        }
    }
    m_panelPopUp->setEnabled(!m_panels.empty());
    // The blocked pop-up has not reported its first item, so panel 0 is selected by hand.
    // m_current has to be -1 here, or selectPanel() could take index 0 for the panel already
    // shown.
    if (!m_panels.empty())
        selectPanel(0);
    m_favoritesPanel = FavoritePresets::favoritesPanel(m_panels);
    if (m_favoritesPanel)
        m_favoritesPanel->setFavoritesObserver([this] { showPresets(); });
    showPresets();
}

// The panels are about to go: the shown one hides, and each panel gets the
// view it owns back instead of losing it with the window.
void PrintDialog::releasePanelViews()
{
    // Has to run while the session still holds the panels, as it calls shouldHide() and detaches
    // their views. A second call finds empty lists and m_current at -1, so no panel is hidden
    // twice.
    if (m_favoritesPanel)
        m_favoritesPanel->setFavoritesObserver({});
    m_favoritesPanel = nullptr;
    if (m_current >= 0)
        m_panels[m_current]->shouldHide();
    m_current = -1;
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        // m_views holds null for panels that were not opened. removeWidget() leaves the view a
        // child of the stack, so the parent is cleared too; otherwise the view would be deleted
        // with the stack.
        if (m_views[i] && m_viewOwnedByPanel[i]) {
            m_panelStack->removeWidget(m_views[i]);
            m_views[i]->setParent(nullptr);
        }
    }
    // What is left are placeholders and the dialog's own labels for panels without a view; these
    // belong to the dialog and are deleted.
    while (QWidget* rest = m_panelStack->widget(0)) {
        m_panelStack->removeWidget(rest);
        delete rest;
    }
    // Undoes the growth from selectPanel(), so the next printer's panels are not held to the size
    // of the old ones.
    m_panelStack->setMinimumSize(0, 0);
    m_views.clear();
    m_viewOwnedByPanel.clear();
    m_panels.clear();
    const QSignalBlocker blocker(m_panelPopUp);
    m_panelPopUp->clear();
}

void PrintDialog::selectPrinter(int index)
{
    if (index < 0 || index >= static_cast<int>(m_switching.printers.size()) || index == m_printerIndex)
        return;
    const PrinterChoice choice = m_switching.printers[static_cast<std::size_t>(index)];
    std::string error = "this dialog cannot change printers";
    // The new host is opened while the current session is still in place, so after a failure the
    // dialog goes on with the old printer and its panels.
    std::unique_ptr<CupsPrintHost> host
        = m_switching.openHost ? m_switching.openHost(choice, m_session->host(), &error) : nullptr;
    if (!host) {
        {
            const QSignalBlocker blocker(m_printerPopUp);
            m_printerPopUp->setCurrentIndex(m_printerIndex);
        }
        AlertSeam::current().runModal({ hostText("The printer \"%1\" cannot be used.", { choice.text }),
            error, {}, AlertStyle::Warning });
        return;
    }
    // The old panels go before the new ones are made.
    releasePanelViews();
    m_session->host().setMarkListener({});
    // The old session ends before the new one is constructed; a plain assignment would build the
    // new one first and destroy the old one after it.
    m_session.reset();
    m_session = std::make_unique<PrinterSession>(choice, std::move(host));
    if (m_switching.makePanels)
        m_session->setPanels(m_switching.makePanels(m_session->host()));
    m_printerIndex = index;
    {
        const QSignalBlocker blocker(m_printerPopUp);
        m_printerPopUp->setCurrentIndex(index);
    }
    showPrinter();
    showPanels();
}

void PrintDialog::paperSizeSelected(int index)
{
    // An index of -1 gives no item data and so an empty choice, which is not sent.
    const std::string choice = m_paperSize->itemData(index).toString().toStdString();
    if (choice.empty())
        return;
    m_session->host().willChangePPDOptionKeyValue(kPageSize, choice);
    m_session->tellPanels(kPageSize, choice);
}

void PrintDialog::orientationSelected(int index)
{
    m_session->host().setOrientation(
        index == 1 ? CupsPrintHost::Orientation::Landscape : CupsPrintHost::Orientation::Portrait);
}

void PrintDialog::collatedSelected(bool checked)
{
    m_session->host().printSettings()->setCollate(checked);
}

// The panels hear of the mark as of any change from outside, so that a
// panel with its own two-sided control saves the same choice.
void PrintDialog::twoSidedSelected(bool checked)
{
    CupsPrintHost& host = m_session->host();
    const std::string keyword = duplexKeyword(host.ppd());
    std::string choice = "None";
    if (checked) {
        choice.clear();
        // The first choice the PPD offers wins, long edge before short: a PPD with DuplexTumble
        // alone gets DuplexTumble.
        for (const char* twoSided : { "DuplexNoTumble", "DuplexTumble" }) {
            if (host.ppd().hasChoice(keyword, twoSided)) {
                choice = twoSided;
                break;
            }
        }
        if (choice.empty())
            return;
    }
    host.willChangePPDOptionKeyValue(keyword, choice);
    m_session->tellPanels(keyword, choice);
}

void PrintDialog::copiesChanged(const QString& value)
{
    bool ok = false;
    const int copies = value.toInt(&ok);
    // Half-typed text leaves the host at the last valid number: deleting 12 character by character
    // sets 1 and then nothing. print() refuses the empty field, so that leftover 1 is not printed
    // with.
    if (ok && copies >= 1 && copies <= 9999)
        m_session->host().setCopies(copies);
}

void PrintDialog::selectPanel(int index)
{
    if (index < 0 || index >= static_cast<int>(m_panels.size()) || index == m_current)
        return;
    // The shown panel hears shouldHide() before the next one is asked for its view, and willShow()
    // comes last, when that view is in the stack.
    if (m_current >= 0)
        m_panels[m_current]->shouldHide();
    m_current = index;
    if (!m_views[index]) {
        QWidget* view = m_panels[index]->panelView();
        // Records who must delete the view: one from the panel is handed back by
        // releasePanelViews(), the label made below is deleted there.
        m_viewOwnedByPanel[index] = view != nullptr;
        if (!view) {
            auto* empty = new QLabel(text("This panel has nothing to show."));
            empty->setAlignment(Qt::AlignCenter);
            view = empty;
        }
        // A view laid out in points by its interface file has no layout to
        // ask: its own size is what it needs.
        const QSize wanted
            = (view->layout() ? view->sizeHint() : view->size()).expandedTo(view->minimumSize());
        // The minimum grows and does not shrink while this printer's panels are shown: 300x200
        // followed by 250x400 gives 300x400.
        m_panelStack->setMinimumSize(m_panelStack->minimumSize().expandedTo(wanted));
        // Fetched before the insertion, which moves it up: with placeholders p0 and p1 and index 1
        // the stack becomes p0, view, p1, and p1 has to go to restore the count.
        QWidget* placeholder = m_panelStack->widget(index);
        m_panelStack->insertWidget(index, view);
        m_panelStack->removeWidget(placeholder);
        delete placeholder;
        m_views[index] = view;
    }
    m_panelStack->setCurrentIndex(index);
    {
        const QSignalBlocker blocker(m_panelPopUp);
        m_panelPopUp->setCurrentIndex(index);
    }
    m_panels[index]->willShow();
}

bool PrintDialog::takePageRange()
{
    CupsPrintHost& host = m_session->host();
    std::string error;
    // All pages is stored as no ranges at all, so a text left in the range field has no effect.
    if (m_allPages->isChecked())
        return host.setPageRanges(std::nullopt, &error);
    if (!host.setPageRanges(m_pageRange->text().toStdString(), &error)) {
        AlertSeam::current().runModal({ hostText("The pages to print are not valid."),
            hostText("Give pages as 1-3,5: page numbers from 1, ranges in ascending order.") + "\n(" + error
                + ")",
            {}, AlertStyle::Warning });
        m_pageRange->setFocus();
        return false;
    }
    m_pageRange->setText(QString::fromStdString(*host.pageRanges()));
    return true;
}

void PrintDialog::print()
{
    // Each step can stop the job and leave the dialog open: first the fields, then saving the
    // panels, their consistency and the PPD's constraints. The panels are saved before the last
    // two checks, so that these come after the panels' settings are taken over.
    if (!m_copies->hasAcceptableInput()) {
        AlertSeam::current().runModal(
            { hostText("The number of copies must be from 1 to 9999."), {}, {}, AlertStyle::Warning });
        m_copies->setFocus();
        return;
    }
    if (!takePageRange())
        return;
    if (const auto refusal = m_session->savePanels()) {
        AlertSeam::current().runModal(
            { hostText("The settings of \"%1\" were not accepted.", { refusal->panelName }),
                refusal->why.empty() ? hostText("Check the panel's settings and try again.") : refusal->why,
                {}, AlertStyle::Warning });
        return;
    }
    // The panel's alert says what is missing; the dialog stays open.
    if (!m_session->checkConsistency())
        return;
    // A choice changed by the check is carried to the dialog's control and to the panels, so that
    // neither goes on showing the old one.
    const ConstraintCheck::Outcome check
        = ConstraintCheck::run(m_session->host().ppd(), [this](const ConstraintCheck::Choice& changed) {
              showMark(changed.first, changed.second);
              m_session->tellPanels(changed.first, changed.second);
          });
    if (!check.mayPrint)
        return;
    if (m_print(*m_session))
        accept();
}

} // namespace vorn
