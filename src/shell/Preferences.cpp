#include "shell/Preferences.h"

std::unique_ptr<QSettings> openPreferences()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
        QStringLiteral("Reeldex"), QStringLiteral("Reeldex"));
}
