/*
 * Feeds a video file to MediaInfo piece by piece and turns the stream fields it reports into the
 * short words of TechnicalData. ReadTechnicalData opens and checks the file, then loops: read a
 * chunk, hand it over, go where the reader wants to read next. Once the buffer is finalized, the
 * small helpers translate codec, picture and audio fields. CombineParts then merges the results of
 * a film kept in several files. The byte count of the latest read is kept per thread and also
 * limits the loop.
 */
#include "scan/TechnicalData.h"

#include <MediaInfo/MediaInfo.h>

#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using MediaInfoLib::MediaInfo;
using MediaInfoLib::stream_t;

namespace {

// Per thread, so readers running side by side do not mix their counts. It is also the running
// total that the read loop checks against MaxReadBytes.
thread_local qint64 lastReadBytes = 0;

// The reader reads at most this much of one file, whatever its container asks for: a file
// whose index is spread all over it gives what the first bytes tell.
constexpr qint64 MaxReadBytes = 32 * 1024 * 1024;
// The cap is checked before each read, so the total can pass MaxReadBytes by less than one chunk.
constexpr size_t ChunkBytes = 64 * 1024;

QString fromMi(const MediaInfoLib::String &text)
{
    return QString::fromStdWString(text);
}

QString field(MediaInfo &mi, stream_t kind, size_t stream, const wchar_t *name)
{
    return fromMi(mi.Get(kind, stream, name)).trimmed();
}

// "H.264", "HEVC", "XviD", "DivX", "MPEG-2", ... for the video format MediaInfo names.
QString codecName(MediaInfo &mi)
{
    const QString format = field(mi, MediaInfoLib::Stream_Video, 0, L"Format");
    const QString codecId = field(mi, MediaInfoLib::Stream_Video, 0, L"CodecID").toUpper();
    if (format == u"AVC")
        return QStringLiteral("H.264");
    if (format == u"HEVC")
        return QStringLiteral("HEVC");
    // One format covers several encoders, so the codec id tells them apart. It was upper-cased
    // above, so "divx" and "DIVX" match alike.
    if (format == u"MPEG-4 Visual") {
        if (codecId == u"XVID")
            return QStringLiteral("XviD");
        if (codecId == u"DIVX" || codecId == u"DX50" || codecId == u"DIV3" || codecId == u"DIV4")
            return QStringLiteral("DivX");
        return QStringLiteral("MPEG-4");
    }
    if (format == u"MPEG Video") {
        // A version ending in 1 gives MPEG-1; a missing version counts as MPEG-2.
        const QString version = field(mi, MediaInfoLib::Stream_Video, 0, L"Format_Version");
        return version.endsWith(u'1') ? QStringLiteral("MPEG-1") : QStringLiteral("MPEG-2");
    }
    return format;
}

// "1080p" for a picture of 1080 lines, or a wide one cropped to fewer ("1920x800" is a
// 1080p release); other pictures by their lines ("576p", "480i").
QString resolutionName(int width, int height, bool interlaced)
{
    int lines = height;
    // Either side is enough, and the limits lie a little under the nominal sizes to allow for
    // cropping: 1920x800 passes by its width and 1440x1080 by its height, both as 1080. A 720x576
    // picture meets no limit and keeps its own 576.
    if (width >= 3800 || height >= 2000)
        lines = 2160;
    else if (width >= 1900 || height >= 1000)
        lines = 1080;
    else if (width >= 1260 || height >= 700)
        lines = 720;
    return QString::number(lines) + (interlaced ? u'i' : u'p');
}

// "AC-3", "AAC", "DTS", "TrueHD", "MP3", ... for an audio format.
QString audioName(MediaInfo &mi, size_t stream)
{
    const QString format = field(mi, MediaInfoLib::Stream_Audio, stream, L"Format");
    // Without a profile that says Layer 2, the track is named MP3.
    if (format == u"MPEG Audio") {
        const QString layer = field(mi, MediaInfoLib::Stream_Audio, stream, L"Format_Profile");
        return layer == u"Layer 2" ? QStringLiteral("MP2") : QStringLiteral("MP3");
    }
    if (format == u"MLP FBA")
        return QStringLiteral("TrueHD");
    return format;
}

// "5.1" for six channels with a low-frequency one, "2.0" for two.
QString channelName(MediaInfo &mi, size_t stream)
{
    // Takes what stands before the first space, so extra text after the number does no harm. Text
    // that is no number gives 0 and so an empty name.
    const int channels
        = field(mi, MediaInfoLib::Stream_Audio, stream, L"Channel(s)").section(u' ', 0, 0).toInt();
    if (channels <= 0)
        return {};
    const QString layout = field(mi, MediaInfoLib::Stream_Audio, stream, L"ChannelLayout");
    // With no layout to look in, six channels or more are taken to include the low-frequency one:
    // 6 gives "5.1" and 8 gives "7.1".
    const bool lfe = layout.contains(QStringLiteral("LFE")) || (layout.isEmpty() && channels >= 6);
    return lfe ? QStringLiteral("%1.1").arg(channels - 1) : QStringLiteral("%1.0").arg(channels);
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)).toLower();
}

// The file's name for messages.
QString shown(const QByteArray &path)
{
    return QString::fromUtf8(path);
}

} // namespace

qint64 LastTechnicalReadBytes()
{
    return lastReadBytes;
}

Result<TechnicalData> ReadTechnicalData(const QString &path)
{
    return ReadTechnicalData(QFile::encodeName(path));
}

Result<TechnicalData> ReadTechnicalData(const QByteArray &path)
{
    // Reset before anything can fail, so a file that cannot be opened reports 0 bytes and not the
    // count of the file before it.
    lastReadBytes = 0;
    auto failure = [&](const QString &reason) {
        return Status::failure(shown(path) + QStringLiteral(": ") + reason);
    };
    // Opened without waiting, so a FIFO put in a file's place cannot stop the scan; only a
    // regular file is read.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failure(errnoText(errno));
    // Closes the descriptor on every way out, the early failures included.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer { fd };
    struct stat st
    {
    };
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read even if the name is given to another one meanwhile.
    if (::fstat(fd, &st) != 0)
        return failure(errnoText(errno));
    if (!S_ISREG(st.st_mode))
        return failure(QStringLiteral("not a regular file"));
    const qint64 size = st.st_size;
    if (size == 0)
        return failure(QStringLiteral("the file is empty"));

    MediaInfo mi;
    // The lowest parse speed makes the reader settle for as little of the file as it can.
    mi.Option(L"ParseSpeed", L"0");
    mi.Open_Buffer_Init(ZenLib::int64u(size), 0);
    std::vector<ZenLib::int8u> buffer(ChunkBytes);
    qint64 offset = 0;
    bool accepted = false;
    while (lastReadBytes < MaxReadBytes) {
        // Reads at a given offset without using the file position, so following a jump takes no
        // more than changing `offset`.
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), off_t(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failure(errnoText(errno));
        }
        if (got == 0)
            break; // the end, or a file shorter than it was (being written)
        lastReadBytes += got;
        offset += got;
        // Bit 0 says the format was recognised, and is remembered for the error message below; bit
        // 3 says the reader has finished.
        const size_t state = mi.Open_Buffer_Continue(buffer.data(), size_t(got));
        accepted = accepted || (state & 0x01);
        if (state & 0x08)
            break; // the reader has all it needs
        // The value -1 means the reader wants to go on with the bytes that follow.
        const ZenLib::int64u jump = mi.Open_Buffer_Continue_GoTo_Get();
        if (jump != ZenLib::int64u(-1)) {
            // A jump to the end or past it leaves nothing to read, so the loop ends with what was
            // gathered.
            if (jump >= ZenLib::int64u(size))
                break;
            offset = qint64(jump);
            // The reader must be told the new offset, or it would take the next chunk as following
            // straight on from the last.
            mi.Open_Buffer_Init(ZenLib::int64u(size), jump);
        }
    }
    mi.Open_Buffer_Finalize();

    // A file cut short (or still being written) says so before it lacks its streams.
    if (field(mi, MediaInfoLib::Stream_General, 0, L"IsTruncated")
            .compare(u"yes", Qt::CaseInsensitive)
        == 0)
        return failure(QStringLiteral("the file is truncated"));
    if (mi.Count_Get(MediaInfoLib::Stream_Video) == 0) {
        return failure(accepted && mi.Count_Get(MediaInfoLib::Stream_Audio) > 0
                ? QStringLiteral("no video in the file")
                : QStringLiteral("not a video file"));
    }

    TechnicalData data;
    data.size = size;
    // MediaInfo gives milliseconds: 5400000 becomes 5400 seconds and a length of 90 minutes.
    const double ms = field(mi, MediaInfoLib::Stream_General, 0, L"Duration").toDouble();
    data.seconds = ms / 1000.0;
    data.length = int(std::lround(data.seconds / 60.0));
    data.bitrate = int(std::lround(
        field(mi, MediaInfoLib::Stream_General, 0, L"OverallBitRate").toDouble() / 1000.0));
    const int width = field(mi, MediaInfoLib::Stream_Video, 0, L"Width").toInt();
    const int height = field(mi, MediaInfoLib::Stream_Video, 0, L"Height").toInt();
    const bool interlaced = field(mi, MediaInfoLib::Stream_Video, 0, L"ScanType") == u"Interlaced";
    const QString codec = codecName(mi);
    if (height > 0)
        data.quality = resolutionName(width, height, interlaced);
    if (!codec.isEmpty())
        data.quality += (data.quality.isEmpty() ? QString() : QStringLiteral(" ")) + codec;
    data.aspectRatio = field(mi, MediaInfoLib::Stream_Video, 0, L"DisplayAspectRatio/String");

    QStringList tracks;
    const size_t audioCount = mi.Count_Get(MediaInfoLib::Stream_Audio);
    for (size_t i = 0; i < audioCount; ++i) {
        QStringList parts { audioName(mi, i), channelName(mi, i),
            field(mi, MediaInfoLib::Stream_Audio, i, L"Language/String3") };
        // Unknown parts are dropped before joining, so no double spaces appear, and a track of
        // which nothing is known is left out of the list.
        parts.removeAll(QString());
        if (!parts.isEmpty())
            tracks.append(parts.join(u' '));
    }
    data.audio = tracks.join(QStringLiteral(", "));
    // Either one is enough: a file with a known picture but no running time is accepted, with
    // length 0.
    if (data.seconds <= 0 && data.quality.isEmpty())
        return failure(QStringLiteral("the file is truncated or damaged"));
    return data;
}

TechnicalData CombineParts(const QList<TechnicalData> &parts)
{
    if (parts.isEmpty())
        return {};
    // Starts from the first part for the fields that are not summed.
    TechnicalData all = parts.front();
    all.seconds = 0;
    all.size = 0;
    for (const TechnicalData &part : parts) {
        all.seconds += part.seconds;
        all.size += part.size;
    }
    // Rounded once from the total, not added up from rounded minutes: two parts of 2724 seconds
    // are 90.8 minutes and give 91, where 45 + 45 would give 90.
    all.length = int(std::lround(all.seconds / 60.0));
    // A single part keeps the bitrate its file reported. For several it comes from the totals:
    // 1400000000 bytes over 5600 seconds is 2000 kbit/s.
    if (parts.size() > 1 && all.seconds > 0)
        all.bitrate = int(std::lround(double(all.size) * 8.0 / all.seconds / 1000.0));
    return all;
}
