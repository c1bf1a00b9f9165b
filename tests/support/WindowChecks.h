#pragma once

#include <QStringList>
#include <QWidget>

// The object names of the controls Tab moves through in a window, in order, starting at the
// first control of its focus chain that takes the Tab key. Hidden and disabled controls are
// skipped, as Tab skips them.
inline QStringList tabChain(QWidget *window)
{
    QStringList names;
    QWidget *first = nullptr;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w == first)
            break;
        if (w->window() != window || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window)
            || !w->isEnabled() || w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"))
            continue;
        if (!first)
            first = w;
        names.append(w->objectName());
    }
    return names;
}
