#pragma once

#include "engine/Class_myDB.h"

#include <QPointer>

class QLabel;

// Shows the engine's progress: its status texts in the main window's status label and its
// busy state as the hourglass pointer.
class StatusObserver final : public EngineObserver
{
public:
    explicit StatusObserver(QLabel *label);
    ~StatusObserver() override;

    void showStatus(const QString &text) override;
    void setBusy(bool busy) override;

private:
    QPointer<QLabel> m_label;
    int m_busyDepth = 0;
};
