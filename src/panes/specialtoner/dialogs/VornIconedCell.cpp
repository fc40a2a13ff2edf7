/*
 * Paints a table cell in three layers: the style's item background, a swatch in the colour the
 * provider gives for the cell's text, and the text itself. The provider is asked anew at each
 * paint, so the delegate holds no colours.
 */
#include "panes/specialtoner/dialogs/VornIconedCell.h"

#include "panes/specialtoner/dialogs/VornIconProperty.h"

#include <QApplication>
#include <QPainter>

namespace vorn {

VornIconedCell::VornIconedCell(const VornIconProperty* iconProperty, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_iconProperty(iconProperty)
{
}

void VornIconedCell::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The text is taken out before it is cleared, so the style draws only the background and not a
    // second text.
    const QString text = background.text;
    background.text.clear();
    background.icon = QIcon();
    const QStyle* style = background.widget ? background.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, background.widget);

    painter->save();
    const QRect cell = option.rect;
    // Centred vertically: a cell 30 high leaves (30 - 16) / 2 = 7 above.
    const QRect swatch(
        cell.left() + kMargin, cell.top() + (cell.height() - kSwatchSize) / 2, kSwatchSize, kSwatchSize);
    if (const std::optional<QColor> color
        = m_iconProperty ? m_iconProperty->iconColorWithString(text.toStdString()) : std::nullopt) {
        painter->fillRect(swatch, *color);
        painter->setPen(QColor(128, 128, 128));
        // A one-pixel outline extends past its rectangle by one, so shrinking it keeps the frame
        // within 16 x 16.
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    const bool highlighted = (option.state & QStyle::State_Selected) && (option.state & QStyle::State_Active);
    painter->setPen(highlighted ? Qt::white : Qt::black);
    painter->setFont(QApplication::font());
    // Text starts 3 + 16 + 3 = 22 in, swatch or not, so rows line up.
    const QRect textRect = cell.adjusted(kMargin + kSwatchSize + kMargin, 0, -kMargin, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(QApplication::font()).elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

QSize VornIconedCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += kSwatchSize + 2 * kMargin;
    // At least 20 high, leaving 2 above and below the swatch.
    size.setHeight(std::max(size.height(), kSwatchSize + 4));
    return size;
}

} // namespace vorn
