/*
 * Forwards the random and process interfaces to Qt, keeping one generator per random service.
 */
#pragma once

#include "platform/Services.h"

#include <QRandomGenerator>

// Real implementations that need nothing beyond QtCore.
class SystemRandom final : public RandomService
{
public:
    void seed(quint32 value) override { m_generator.seed(value); }
    // Bound 0 gives 0 without asking the generator; bound 6 gives 0 to 5.
    quint32 bounded(quint32 bound) override { return bound ? m_generator.bounded(bound) : 0; }

private:
    QRandomGenerator m_generator;
};

class SystemProcess final : public ProcessService
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
};
