/*
 * Presents a file to the import readers as a QIODevice, making each read a point where the import
 * can be cancelled and its progress reported.
 */
#include "import/ImportSource.h"

QString ImportCancelled()
{
    return QStringLiteral("The import was cancelled.");
}

ImportFile::ImportFile(const QString &path, const ImportControl &control)
    : m_source(path)
    , m_control(control)
{
    // Without a descriptor the device stays closed, which callers see through isOpen().
    if (m_source.fd() < 0)
        return;
    // Unbuffered: the QFile below already buffers.
    if (m_file.open(m_source.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

ImportFile::~ImportFile()
{
    close();
    m_file.close();
}

bool ImportFile::seek(qint64 pos)
{
    // The file and the QIODevice each keep a position, and the two must move together.
    return m_file.seek(pos) && QIODevice::seek(pos);
}

qint64 ImportFile::readData(char *data, qint64 maxSize)
{
    if (m_control.cancelled()) {
        setErrorString(ImportCancelled());
        return -1;
    }
    const qint64 got = m_file.read(data, maxSize);
    if (got < 0) {
        setErrorString(m_file.errorString());
        return -1;
    }
    const qint64 total = m_file.size();
    // A size of 0 would make the share a division by zero, so none is reported.
    if (total > 0)
        m_control.report(double(m_file.pos()) / double(total));
    return got;
}
