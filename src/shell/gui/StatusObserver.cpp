/*
 * Shows status texts in a label and maps nested busy calls onto the application's override-cursor
 * stack, counting its own pushes.
 */
#include "shell/gui/StatusObserver.h"

#include <QApplication>
#include <QLabel>

StatusObserver::StatusObserver(QLabel *label)
    : m_label(label)
{
}

StatusObserver::~StatusObserver()
{
    // Cursors still pushed here would outlast this object and leave the hourglass showing.
    while (m_busyDepth > 0) {
        QApplication::restoreOverrideCursor();
        --m_busyDepth;
    }
}

void StatusObserver::showStatus(const QString &text)
{
    if (!m_label)
        return;
    m_label->setText(text);
    // Paint now: the caller goes on working before the event loop runs again.
    if (m_label->isVisible())
        m_label->repaint();
}

void StatusObserver::setBusy(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_busyDepth;
    } else if (m_busyDepth > 0) {
        // An unmatched false pops nothing, sparing cursors pushed elsewhere.
        QApplication::restoreOverrideCursor();
        --m_busyDepth;
    }
}
