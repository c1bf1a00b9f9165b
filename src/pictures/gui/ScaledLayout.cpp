/*
 * Keeps a design rectangle for each item and maps it to the real window with one scale and one
 * origin. setGeometry() computes both whenever the layout is given its room, then places the
 * items; place() uses the latest values for a single widget. Changing the design size or smallest
 * size only invalidates the layout, so a caller that needs the new scale at once activates it
 * before place().
 */
#include "pictures/gui/ScaledLayout.h"

#include <QWidget>

#include <algorithm>

ScaledLayout::ScaledLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

ScaledLayout::~ScaledLayout()
{
    // Deletes the layout items only; the widgets belong to their parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ScaledLayout::setDesignSize(const QSize &size)
{
    m_design = size;
    invalidate();
}

void ScaledLayout::setSmallestSize(const QSize &size)
{
    m_smallest = size;
    invalidate();
}

QSize ScaledLayout::minimumSize() const
{
    // Until a smallest size is set it is invalid, and the design size is the limit.
    return m_smallest.isValid() ? m_smallest.boundedTo(m_design) : m_design;
}

void ScaledLayout::place(QWidget *widget, const QRectF &rect, bool keepHeight)
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
        [widget](const Entry &entry) { return entry.item->widget() == widget; });
    if (found == m_entries.end()) {
        // This gives the widget the layout's parent but creates no item, so the item is made by
        // hand below.
        addChildWidget(widget);
        m_entries.append({ new QWidgetItem(widget), rect, keepHeight });
        found = m_entries.end() - 1;
    } else {
        found->design = rect;
        found->keepHeight = keepHeight;
    }
    // Hidden widgets are placed too, so one shown later is where it belongs at once.
    widget->setGeometry(mapped(*found));
}

void ScaledLayout::addItem(QLayoutItem *item)
{
    // An item added without a design rectangle takes its present geometry as one.
    const QRect at = item->widget() ? item->widget()->geometry() : item->geometry();
    m_entries.append({ item, QRectF(at), false });
}

QLayoutItem *ScaledLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

QLayoutItem *ScaledLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    // The caller now owns the item.
    return m_entries.takeAt(index).item;
}

Qt::Orientations ScaledLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

QRect ScaledLayout::mapped(const Entry &entry) const
{
    const QRectF &d = entry.design;
    double top = m_origin.y() + d.y() * m_scale;
    double height = d.height() * m_scale;
    if (entry.keepHeight) {
        // Centres the unscaled height in the scaled band: a 20 pixel line drawn at y 100 and
        // scaled by 2 has the band 200 to 240, so it starts at 210.
        top += (height - d.height()) / 2;
        height = d.height();
    }
    return QRect(qRound(m_origin.x() + d.x() * m_scale), qRound(top), qRound(d.width() * m_scale),
        qRound(height));
}

void ScaledLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // An empty design would mean dividing by zero, so the scale falls back to 1.
    if (m_design.isEmpty() || rect.isEmpty()) {
        m_scale = 1.0;
        m_origin = rect.topLeft();
    } else {
        // The tighter side decides: a 400 x 300 design in 1000 x 600 allows 2.5 and 2, so the
        // scale is 2 and 100 pixels stay free left and right.
        m_scale = std::min(
            double(rect.width()) / m_design.width(), double(rect.height()) / m_design.height());
        m_origin = QPointF(rect.x() + (rect.width() - m_design.width() * m_scale) / 2,
            rect.y() + (rect.height() - m_design.height() * m_scale) / 2);
    }
    for (const Entry &entry : std::as_const(m_entries)) {
        // The widget is set directly because its item would skip it while hidden.
        if (QWidget *widget = entry.item->widget())
            widget->setGeometry(mapped(entry));
        else
            entry.item->setGeometry(mapped(entry));
    }
}
