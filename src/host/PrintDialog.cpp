#include "host/PrintDialog.h"

#include "host/CupsPrintHost.h"
#include "platform/AlertSeam.h"
#include "platform/qt/PDEInterfaces.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vorn {

namespace {

// The standard keyword, or the press's own with the same choices.
std::string duplexKeyword(const HostPpd& ppd)
{
    return ppd.hasOption("Duplex") || !ppd.hasOption("DuplexMode") ? "Duplex" : "DuplexMode";
}

// Top of a frame given with its origin at the bottom left of its parent.
int flippedTop(int parentHeight, int y, int height)
{
    return parentHeight - (y + height);
}

} // namespace

PrintDialog::PrintDialog(CupsPrintHost& host, const QString& document, std::vector<PDEPanel*> panels,
    std::function<bool()> print, QWidget* parent)
    : QDialog(parent)
    , m_host(host)
    , m_panels(std::move(panels))
    , m_print(std::move(print))
{
    setWindowTitle(tr("Print"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    outer->addWidget(m_contentView);

    auto* layout = new QVBoxLayout(m_contentView);
    auto* form = new QFormLayout;
    auto* printerLine = new QLabel(QString::fromStdString(host.printer().description()), m_contentView);
    printerLine->setObjectName(QStringLiteral("printerLine"));
    printerLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Printer:"), printerLine);
    auto* documentLine = new QLabel(document, m_contentView);
    documentLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Document:"), documentLine);
    layout->addLayout(form);
    layout->addWidget(makeCopiesAndPages());

    m_panelPopUp = new QComboBox(m_contentView);
    m_panelPopUp->setObjectName(QStringLiteral("panelPopUp"));
    m_panelStack = new QStackedWidget(m_contentView);
    m_views.resize(m_panels.size());
    m_viewOwnedByPanel.resize(m_panels.size(), false);
    for (PDEPanel* panel : m_panels) {
        m_panelPopUp->addItem(QString::fromStdString(panel->panelName()));
        m_panelStack->addWidget(new QWidget(m_panelStack));
    }
    m_panelPopUp->setEnabled(!m_panels.empty());
    layout->addWidget(m_panelPopUp, 0, Qt::AlignHCenter);
    layout->addWidget(m_panelStack, 1);

    auto* buttons = new QDialogButtonBox(m_contentView);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton* printButton = buttons->addButton(tr("Print"), QDialogButtonBox::AcceptRole);
    printButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(printButton, &QPushButton::clicked, this, &PrintDialog::print);
    layout->addWidget(buttons);

    connect(m_panelPopUp, &QComboBox::currentIndexChanged, this, &PrintDialog::selectPanel);
    if (!m_panels.empty())
        selectPanel(0);
}

PrintDialog::~PrintDialog()
{
    if (m_current >= 0)
        m_panels[m_current]->shouldHide();
    // A panel owns its view: it gets the view back instead of losing it with the window.
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        if (m_views[i] && m_viewOwnedByPanel[i]) {
            m_panelStack->removeWidget(m_views[i]);
            m_views[i]->setParent(nullptr);
        }
    }
}

QWidget* PrintDialog::makeCopiesAndPages()
{
    // A plain container with frames in points, like the print dialog's own
    // view, so that an extension finds the controls where it looks for them.
    auto* container = new QWidget(m_contentView);
    container->setObjectName(QStringLiteral("copiesAndPages"));
    container->setFixedSize(kCopiesContainerWidth, kCopiesContainerHeight);
    const int h = kCopiesContainerHeight;

    auto* copiesLabel = new QLabel(tr("Copies:"), container);
    copiesLabel->setGeometry(20, flippedTop(h, 6, 18), 72, 18);
    m_copies = new QLineEdit(container);
    m_copies->setObjectName(QStringLiteral("copies"));
    m_copies->setGeometry(kCopiesX, flippedTop(h, kCopiesY, kCopiesHeight), kCopiesWidth, kCopiesHeight);
    m_copies->setValidator(new QIntValidator(1, 9999, m_copies));
    m_copies->setText(QString::number(m_host.copies()));
    connect(m_copies, &QLineEdit::textChanged, this, &PrintDialog::copiesChanged);

    m_collate = new QCheckBox(tr("Collated"), container);
    m_collate->setObjectName(QStringLiteral("collatedSelected:"));
    m_collate->setGeometry(180, flippedTop(h, 4, 22), 120, 22);
    m_collate->setChecked(m_host.printSettings()->collate());
    connect(m_collate, &QCheckBox::toggled, this, &PrintDialog::collatedSelected);

    m_twoSided = new QCheckBox(tr("Two-Sided"), container);
    m_twoSided->setObjectName(QStringLiteral("twoSidedSelected:"));
    m_twoSided->setGeometry(310, flippedTop(h, 4, 22), 140, 22);
    const std::string keyword = duplexKeyword(m_host.ppd());
    const std::string duplex = m_host.ppd().markedChoice(keyword);
    m_twoSided->setEnabled(m_host.ppd().hasOption(keyword));
    m_twoSided->setChecked(!duplex.empty() && duplex != "None");
    connect(m_twoSided, &QCheckBox::toggled, this, &PrintDialog::twoSidedSelected);

    auto* pagesLabel = new QLabel(tr("Pages: All"), container);
    pagesLabel->setGeometry(20, flippedTop(h, 32, 18), 200, 18);
    return container;
}

void PrintDialog::collatedSelected(bool checked)
{
    m_host.printSettings()->setCollate(checked);
}

void PrintDialog::twoSidedSelected(bool checked)
{
    const std::string keyword = duplexKeyword(m_host.ppd());
    if (!checked) {
        m_host.willChangePPDOptionKeyValue(keyword, "None");
        return;
    }
    for (const char* choice : { "DuplexNoTumble", "DuplexTumble" }) {
        if (m_host.ppd().hasChoice(keyword, choice)) {
            m_host.willChangePPDOptionKeyValue(keyword, choice);
            return;
        }
    }
}

void PrintDialog::copiesChanged(const QString& text)
{
    bool ok = false;
    const int copies = text.toInt(&ok);
    if (ok && copies >= 1 && copies <= 9999)
        m_host.setCopies(copies);
}

void PrintDialog::selectPanel(int index)
{
    if (index < 0 || index >= static_cast<int>(m_panels.size()) || index == m_current)
        return;
    if (m_current >= 0)
        m_panels[m_current]->shouldHide();
    m_current = index;
    if (!m_views[index]) {
        QWidget* view = m_panels[index]->panelView();
        m_viewOwnedByPanel[index] = view != nullptr;
        if (!view) {
            view = new QLabel(tr("This panel has nothing to show."));
            static_cast<QLabel*>(view)->setAlignment(Qt::AlignCenter);
        }
        QWidget* placeholder = m_panelStack->widget(index);
        m_panelStack->insertWidget(index, view);
        m_panelStack->removeWidget(placeholder);
        delete placeholder;
        m_views[index] = view;
    }
    m_panelStack->setCurrentIndex(index);
    m_panelPopUp->setCurrentIndex(index);
    m_panels[index]->willShow();
}

void PrintDialog::print()
{
    if (!m_copies->hasAcceptableInput()) {
        AlertSeam::current().runModal({ tr("The number of copies must be from 1 to 9999.").toStdString(), {},
            {}, AlertStyle::Warning });
        m_copies->setFocus();
        return;
    }
    for (PDEPanel* panel : m_panels) {
        bool saved = false;
        try {
            saved = panel->saveValues(nullptr);
        } catch (...) {
            saved = false;
        }
        if (!saved) {
            AlertSeam::current().runModal({ tr("The settings of \"%1\" were not accepted.")
                                                .arg(QString::fromStdString(panel->panelName()))
                                                .toStdString(),
                tr("Check the panel's settings and try again.").toStdString(), {}, AlertStyle::Warning });
            return;
        }
    }
    if (m_print())
        accept();
}

} // namespace vorn
