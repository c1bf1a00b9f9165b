/*
 * Builds the version caption from numbers fixed at compile time.
 */
#include "shell/AppState.h"

namespace Version {

QString caption()
{
    return QStringLiteral("Reeldex v%1.%2 (build %3)").arg(Major).arg(Minor).arg(Revision);
}

} // namespace Version
