#include "shell/Preferences.h"

#include "engine/FileIO.h"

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
    // On Linux the native format is an INI file named ".conf" in the same folder.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, Organisation, Application)
        .fileName();
}

void Preferences::takeOverFormerFile()
{
    const QString former = formerFileName();
    if (former == fileName() || !FileIO::exists(former))
        return;
    QSettings old(former, QSettings::IniFormat);
    // A file that cannot be read or understood is left where it is: its values may still be
    // read by hand, and nothing is lost by not taking them.
    if (old.status() != QSettings::NoError)
        return;
    for (const QString &key : old.allKeys()) {
        if (!m_settings.contains(key))
            m_settings.setValue(key, old.value(key));
    }
    m_settings.sync();
    // The former file goes only once its values are safely in the new one; until then the
    // next start takes them over again (values already taken are kept as they are).
    if (m_settings.status() == QSettings::NoError)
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
