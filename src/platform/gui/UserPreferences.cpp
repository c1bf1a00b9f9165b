/*
 * Opens the per-user settings anew on each call; the caller owns them.
 */
#include "platform/gui/UserPreferences.h"

std::unique_ptr<QSettings> userPreferences()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
        QStringLiteral("Reeldex"), QStringLiteral("Reeldex"));
}
