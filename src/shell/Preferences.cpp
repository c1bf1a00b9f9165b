#include "shell/Preferences.h"

#include "engine/FileReading.h"
#include "engine/FileReplacement.h"
#include "engine/PathChecks.h"

#include <QTemporaryFile>

namespace {

const QString Organisation = QStringLiteral("Reeldex");
const QString Application = QStringLiteral("Reeldex");

const QString MainGeometryKey = QStringLiteral("MainWindow/geometry");
const QString MainSplitterKey = QStringLiteral("MainWindow/splitter");
const QString TreeOrderKey = QStringLiteral("MainWindow/treeOrder");
const QString ExportDestinationKey = QStringLiteral("Export/Destination");

} // namespace

Preferences::Preferences()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, Organisation, Application)
{
    takeOverFormerFile();
}

QString Preferences::fileName() const
{
    return m_settings.fileName();
}

QString Preferences::formerFileName()
{
    // The native format on Linux is an INI file named ".conf" beside the ".ini" one. The name
    // is made, not asked of a QSettings on that file: one would read it, and Qt keeps a file
    // it read for the next QSettings of that name, whose read then reports no error.
    const QString ini
        = QSettings(QSettings::IniFormat, QSettings::UserScope, Organisation, Application)
              .fileName();
    return ini.left(ini.size() - 3) + QStringLiteral("conf");
}

void Preferences::takeOverFormerFile()
{
    const QString former = formerFileName();
    if (former == fileName() || !FileIO::exists(former))
        return;
    // The file is read once, and parsed from a private copy of those bytes: no other read of
    // it (an earlier one in this process, cached by Qt) can stand in for this one.
    const auto bytes = FileIO::readAll(former);
    if (!bytes)
        return;
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes.value()) != bytes->size() || !copy.flush())
        return;
    QSettings old(copy.fileName(), QSettings::IniFormat);
    // A file that cannot be read or understood is left where it is: its values may still be
    // read by hand, and nothing is lost by not taking them.
    if (old.status() != QSettings::NoError)
        return;
    const QStringList keys = old.allKeys();
    for (const QString &key : keys) {
        if (!m_settings.contains(key))
            m_settings.setValue(key, old.value(key));
    }
    m_settings.sync();
    // The former file goes only once its values are safely in the new one (written, and the
    // new file there); until then the next start takes them over again (values already taken
    // are kept as they are).
    if (m_settings.status() != QSettings::NoError)
        return;
    if (!keys.isEmpty() && !FileIO::exists(fileName()))
        return;
    (void)FileIO::removeFile(former);
}

QByteArray Preferences::mainWindowGeometry() const
{
    return m_settings.value(MainGeometryKey).toByteArray();
}

void Preferences::setMainWindowGeometry(const QByteArray &geometry)
{
    m_settings.setValue(MainGeometryKey, geometry);
}

QByteArray Preferences::mainWindowSplitter() const
{
    return m_settings.value(MainSplitterKey).toByteArray();
}

void Preferences::setMainWindowSplitter(const QByteArray &state)
{
    m_settings.setValue(MainSplitterKey, state);
}

QString Preferences::treeOrder() const
{
    return m_settings.value(TreeOrderKey).toString();
}

void Preferences::setTreeOrder(const QString &name)
{
    m_settings.setValue(TreeOrderKey, name);
}

QString Preferences::exportDestination() const
{
    return m_settings.value(ExportDestinationKey).toString();
}

void Preferences::setExportDestination(const QString &path)
{
    m_settings.setValue(ExportDestinationKey, path);
}
