// A table cell that draws a 16 x 16 swatch in its provider's colour 3 points
// from the left edge, then the text 3 points further on: black, or white
// while the row is highlighted in a focused table.
#pragma once

#include <QStyledItemDelegate>

namespace vorn {

class VornIconProperty;

class VornIconedCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kSwatchSize = 16;
    static constexpr int kMargin = 3;

    // The provider is not owned and outlives the cell.
    explicit VornIconedCell(const VornIconProperty* iconProperty, QObject* parent = nullptr);

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    const VornIconProperty* iconProperty() const { return m_iconProperty; }

private:
    const VornIconProperty* m_iconProperty;
};

} // namespace vorn
