#pragma once

#include <QLayout>
#include <QList>
#include <QRectF>

// Lays widgets out at the rectangles drawn for one design size of their window, scaled alike in
// both directions to the room the window has and centred in it, so at the design size every
// widget lies exactly where it was drawn and a larger window shows everything larger, in the
// same proportions. A line of text may keep its drawn height while its place and width scale.
// The design size is the window's smallest size.
class ScaledLayout : public QLayout
{
public:
    explicit ScaledLayout(QWidget *parent);
    ~ScaledLayout() override;

    void setDesignSize(const QSize &size);
    QSize designSize() const { return m_design; }
    // The smallest size the window may take, when it is not the design size (the picture
    // viewer, whose design can be as large as the screen).
    void setSmallestSize(const QSize &size);
    // Places `widget` (taking it into the layout when new) at `rect` of the design, in pixels.
    // Its geometry is set at once, also while it is hidden.
    void place(QWidget *widget, const QRectF &rect, bool keepHeight = false);
    // The scale the widgets are shown at (1 at the design size).
    double scale() const { return m_scale; }

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return int(m_entries.size()); }
    QSize sizeHint() const override { return m_design; }
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry
    {
        QLayoutItem *item;
        QRectF design;
        bool keepHeight;
    };
    QRect mapped(const Entry &entry) const;

    QList<Entry> m_entries;
    QSize m_design;
    QSize m_smallest;
    double m_scale = 1.0;
    QPointF m_origin;
};
