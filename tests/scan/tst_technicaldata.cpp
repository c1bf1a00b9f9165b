// Technical data read from clips made here with ffmpeg, checked against what the mediainfo
// command reports for the same files.
#include "ScanFixture.h"
#include "support/OrdinaryUser.h"

#include "scan/FolderScan.h"
#include "scan/TechnicalData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Reads generated clips back through ReadTechnicalData, one file at a time, and through
// ScanFolder, where parts are joined and files change during the scan. Data-driven tests take
// their rows from the matching _data slot, make the file, then compare fields or the exact error
// text. Expected values come both from constants in the rows and from a second reading by
// mediainfoReport. The tests write into one temporary directory, under names or subfolders that
// keep them apart. Both command line tools are checked before any test runs.
const QStringList Video = { "-f", "lavfi", "-i" };

// The general and video values the mediainfo command reports for a file.
struct Reported
{
    // In seconds, while bitrate is in bits per second. Zero also stands for a report that could
    // not be parsed, so a caller should check seconds before comparing.
    double seconds = 0;
    double bitrate = 0;
    QString aspect;
};

// Asks for one line of fields joined by bars, such as 2000|1234567|16:9, and splits it. Duration
// comes in milliseconds, so 2000 becomes 2.0 seconds. The bar closing the General section keeps
// the aspect ratio apart from the bitrate.
Reported mediainfoReport(const QString &path)
{
    const QByteArray out = ScanFixture::run("mediainfo",
        { "--Inform=General;%Duration%|%OverallBitRate%|\nVideo;%DisplayAspectRatio/String%",
            path });
    // Trimming removes the line end that would otherwise stay on the aspect ratio and break the
    // exact string comparison.
    const QList<QByteArray> parts = out.trimmed().split('|');
    // With fewer than three fields nothing can be assigned reliably, so the zeroed default is
    // returned instead of indexing past the end.
    if (parts.size() < 3)
        return {};
    return { parts[0].toDouble() / 1000.0, parts[1].toDouble(), QString::fromUtf8(parts[2]) };
}

} // namespace

// The temporary directory belongs to the test object, so the clips last through all the test
// functions and are removed when the object is destroyed.
class TestTechnicalData : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Qt Test calls this before the other slots, and a failure here skips them all, so a machine
    // lacking a tool gives one clear message instead of many failed clips. A null result is taken
    // to mean the command could not be run.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!ScanFixture::run("ffmpeg", { "-version" }).isNull(),
            "ffmpeg is needed (scripts/setup.sh installs it)");
        QVERIFY2(!ScanFixture::run("mediainfo", { "--Version" }).isNull(),
            "mediainfo is needed (scripts/setup.sh installs it)");
    }

    // Each row gives ffmpeg its inputs and output options separately, then the three texts
    // expected back. The rows differ in container, codecs, channel count and pixel shape, so that
    // each label is derived from different evidence.
    void clips_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("aspect");

        // Video ends in "-i", so the next item must be the source description. The two sine inputs
        // become inputs 1 and 2, which the -map options below refer to.
        const QStringList twoAudio = Video
            + QStringList { "testsrc=size=720x576:rate=25:duration=2", "-f", "lavfi", "-i",
                  "sine=duration=2", "-f", "lavfi", "-i", "sine=frequency=300:duration=2" };
        // The explicit -map options are needed because ffmpeg would otherwise keep a single audio
        // stream. 720x576 is 1.25 in stored pixels, so 16:9 can come only from the aspect flag in
        // the file. Six channels must read as 5.1, and the language tag "fre" must come back as
        // "fra".
        QTest::newRow("Matroska, H.264, two languages")
            << "pal.mkv" << twoAudio
            << QStringList { "-map", "0", "-map", "1", "-map", "2", "-c:v", "libx264", "-preset",
                   "ultrafast", "-aspect", "16:9", "-c:a:0", "ac3", "-ac:a:0", "6", "-c:a:1", "aac",
                   "-ac:a:1", "2", "-metadata:s:a:0", "language=eng", "-metadata:s:a:1",
                   "language=fre" }
            << "576p H.264"
            << "AC-3 5.1 eng, AAC 2.0 fra"
            << "16:9";
        // The stream is MPEG-4 video tagged XVID, so the expected name follows the tag and not
        // just the codec. 640 / 272 is 2.353, shown as 2.35:1.
        QTest::newRow("AVI, XviD, MP3")
            << "xvid.avi"
            << Video
                + QStringList { "testsrc=size=640x272:rate=25:duration=2", "-f", "lavfi", "-i",
                      "sine=duration=2" }
            << QStringList { "-c:v", "mpeg4", "-vtag", "XVID", "-c:a", "libmp3lame", "-ac", "2" }
            << "272p XviD"
            << "MP3 2.0"
            << "2.35:1";
        // The height is 800, yet 1080p is expected: a picture 1920 wide counts as 1080p even with
        // its black bars cropped off. 1920 / 800 gives 2.40:1, with two decimals kept. No language
        // was set, so none may appear after the channels.
        QTest::newRow("MP4, HEVC cropped wide, mono")
            << "wide.mp4"
            << Video
                + QStringList { "testsrc=size=1920x800:rate=24:duration=1", "-f", "lavfi", "-i",
                      "sine=duration=1" }
            << QStringList { "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                   "log-level=error", "-c:a", "aac", "-ac", "1" }
            << "1080p HEVC"
            << "AAC 1.0"
            << "2.40:1";
        // 720x480 is 1.5 in stored pixels, so the 4:3 must be taken from the stream's own aspect
        // value.
        QTest::newRow("MPEG-2 program stream, 4:3")
            << "dvd.mpg"
            << Video
                + QStringList { "testsrc=size=720x480:rate=30:duration=2", "-f", "lavfi", "-i",
                      "sine=duration=2" }
            << QStringList { "-c:v", "mpeg2video", "-aspect", "4:3", "-c:a", "mp2", "-ac", "2" }
            << "480p MPEG-2"
            << "MP2 2.0"
            << "4:3";
        // With no audio stream the audio text must be empty, and that must not count as an error.
        // 1280 / 720 is 1.778, which is named 16:9.
        QTest::newRow("transport stream without sound")
            << "silent.ts" << Video + QStringList { "testsrc=size=1280x720:rate=25:duration=2" }
            << QStringList { "-c:v", "libx264", "-preset", "ultrafast" } << "720p H.264"
            << ""
            << "16:9";
    }

    // Checks the row's constants first, then mediainfo's figures for the same file, so a wrong
    // constant and a wrong reader both show up.
    void clips()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, input);
        QFETCH(QStringList, output);
        QFETCH(QString, quality);
        QFETCH(QString, audio);
        QFETCH(QString, aspect);
        const QString path = m_dir.path() + u'/' + file;
        QVERIFY(ScanFixture::makeClip(path, input, output));
        const auto data = ReadTechnicalData(path);
        QVERIFY2(data, qPrintable(data.error()));
        QCOMPARE(data->quality, quality);
        QCOMPARE(data->audio, audio);
        QCOMPARE(data->aspectRatio, aspect);
        QCOMPARE(data->size, QFileInfo(path).size());
        const Reported reported = mediainfoReport(path);
        // Catches a report that failed to parse, whose zeros would otherwise be compared as if
        // they were real values.
        QVERIFY(reported.seconds > 0);
        QCOMPARE(data->aspectRatio, reported.aspect);
        // Durations are fractions computed by two different readers, so they are compared within
        // two milliseconds and not for equality.
        QVERIFY2(std::abs(data->seconds - reported.seconds) < 0.002,
            qPrintable(QStringLiteral("%1 / %2").arg(data->seconds).arg(reported.seconds)));
        // The stored bitrate is whole kilobits per second: 1234567 bits per second is 1234.567,
        // which rounds to 1235.
        QCOMPARE(data->bitrate, int(std::lround(reported.bitrate / 1000.0)));
        // Length is whole minutes, rounded to nearest, so a two second clip gives 0.03 and a
        // length of 0.
        QCOMPARE(data->length, int(std::lround(reported.seconds / 60.0)));
    }

    // The parts are read first singly, to measure how much of a file is touched, and then as a
    // folder, to check that two files become one copy with combined figures.
    void partsAddUpAndLargeFilesAreNotReadWhole()
    {
        // Two parts of 30 seconds of noise at a high bitrate, so each file is megabytes.
        const QString folder = m_dir.path() + "/Heat (1995)";
        for (const char *part : { "/Heat.CD1.mkv", "/Heat.CD2.mkv" }) {
            // Moving noise compresses badly, so the encoder really uses the bitrate asked for: 2
            // Mbit/s over 30 seconds is about 7.5 MB, above the 5,000,000 bytes checked below.
            QVERIFY(ScanFixture::makeClip(folder + QLatin1String(part),
                Video
                    + QStringList { "testsrc=size=320x240:rate=25:duration=30,noise=alls=60:allf=t+"
                                    "u" },
                { "-c:v", "libx264", "-preset", "ultrafast", "-b:v", "2M" }));
        }
        const QString first = folder + "/Heat.CD1.mkv";
        const auto one = ReadTechnicalData(first);
        QVERIFY2(one, qPrintable(one.error()));
        QVERIFY(one->size > 5'000'000);
        // Less than a tenth of the file may be read. The counter concerns the latest read, so it
        // must be checked before ScanFolder reads more files.
        QVERIFY2(LastTechnicalReadBytes() * 10 < one->size,
            qPrintable(QString::number(LastTechnicalReadBytes())));

        ScanOptions options;
        const auto scanned = ScanFolder(folder, options);
        QVERIFY(scanned);
        QCOMPARE(scanned->copies.size(), 1);
        const ScannedCopy &copy = scanned->copies.front();
        QCOMPARE(copy.totalCd(), 2);
        QVERIFY(copy.technical);
        const Reported a = mediainfoReport(first);
        const Reported b = mediainfoReport(folder + "/Heat.CD2.mkv");
        QVERIFY(std::abs(copy.technical->seconds - (a.seconds + b.seconds)) < 0.01);
        // The sum is rounded, not the parts: 30 seconds is half a minute and would round up to 1
        // for each part, giving 2, while 60 seconds together give 1.
        QCOMPARE(copy.technical->length, 1);
        QCOMPARE(copy.technical->size,
            QFileInfo(first).size() + QFileInfo(folder + "/Heat.CD2.mkv").size());
        QCOMPARE(copy.technical->quality, "240p H.264");
        // The joint bitrate is total bits over total seconds: 15,000,000 bytes in 60 seconds would
        // be 2000 kilobits per second.
        const double kbits = double(copy.technical->size) * 8 / copy.technical->seconds / 1000;
        QCOMPARE(copy.technical->bitrate, int(std::lround(kbits)));
    }

    // The reason is the text after the path; the test puts the path and a colon in front of it.
    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing.mkv"
                                 << "no such file or directory";
        QTest::newRow("not a video") << "text.mkv"
                                     << "not a video file";
        QTest::newRow("empty") << "empty.avi"
                               << "the file is empty";
        QTest::newRow("sound only") << "sound.mkv"
                                    << "no video in the file";
        QTest::newRow("truncated") << "cut.mp4"
                                   << "the file is truncated";
        QTest::newRow("FIFO") << "pipe.mkv"
                              << "not a regular file";
        QTest::newRow("folder") << "folder.mkv"
                                << "not a regular file";
    }

    // The file name selects how the bad file is made. "missing.mkv" matches no branch, so nothing
    // is created for it.
    void unreadableFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const QString dir = m_dir.path() + "/bad";
        const QString path = dir + u'/' + file;
        QDir().mkpath(dir);
        if (file == u"text.mkv")
            QVERIFY(ScanFixture::writeFile(path, QByteArray(4000, 'a')));
        if (file == u"empty.avi")
            QVERIFY(ScanFixture::writeFile(path, QByteArray()));
        if (file == u"sound.mkv")
            QVERIFY(ScanFixture::makeClip(
                path, { "-f", "lavfi", "-i", "sine=duration=1" }, { "-c:a", "aac" }));
        if (file == u"cut.mp4") {
            // Half of a file whose index is written at its end: what a copy cut off or
            // still being written looks like.
            const QString whole = dir + "/whole.mp4";
            QVERIFY(ScanFixture::makeClip(whole,
                Video + QStringList { "testsrc=size=320x240:rate=25:duration=4" },
                { "-c:v", "libx264", "-preset", "ultrafast" }));
            QFile f(whole);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(ScanFixture::writeFile(path, f.read(f.size() / 2)));
        }
        // Opening a FIFO for reading normally waits for a writer, and there is none here, so the
        // reader must recognise the file type without getting stuck.
        if (file == u"pipe.mkv")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
        if (file == u"folder.mkv")
            QVERIFY(QDir().mkpath(path));
        const auto data = ReadTechnicalData(path);
        QVERIFY(!data);
        QCOMPARE(data.error(), path + QStringLiteral(": ") + reason);
    }

    // Root may read a file whatever its permission bits say, so the read goes through
    // runAsOrdinaryUser to make the refusal real.
    void noPermission()
    {
        const QString dir = m_dir.path() + "/closed";
        QVERIFY(ScanFixture::makeClip(dir + "/clip.mkv",
            Video + QStringList { "testsrc=size=320x240:rate=25:duration=1" },
            { "-c:v", "libx264", "-preset", "ultrafast" }));
        shareWithEveryone(dir);
        // Leaves only the owner's write bit, so not even the owner can read the clip. It is done
        // after sharing the folder, so that the sharing cannot undo it.
        QVERIFY(QFile::setPermissions(dir + "/clip.mkv", QFileDevice::WriteOwner));
        const QString error = runAsOrdinaryUser([&] {
            const auto data = ReadTechnicalData(dir + "/clip.mkv");
            // A successful read returns a word that cannot equal the expected message, so it fails
            // the comparison below.
            return data ? QStringLiteral("read") : data.error();
        });
        QCOMPARE(error, dir + "/clip.mkv: permission denied");
    }
    // Files that change between the walk and their reading: one still being written (its
    // head there, the rest arriving while the scan reads it), one cut short after the walk
    // saw it whole, one replaced by a FIFO, one removed. The scan ends, lists every copy with
    // what its name told and each problem with its file's name, and reads the clip beside
    // them as usual.
    void filesChangingWhileScanned()
    {
        const QString folder = m_dir.path() + "/changing";
        // Kept outside the scanned folder, so that it does not turn up as a sixth copy.
        const QString clip = m_dir.path() + "/four-seconds.mp4";
        QVERIFY(ScanFixture::makeClip(clip,
            Video + QStringList { "testsrc=size=320x240:rate=25:duration=4" },
            { "-c:v", "libx264", "-preset", "ultrafast" }));
        QFile source(clip);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray whole = source.readAll();
        const QByteArray head = whole.left(whole.size() / 4);
        const QString good = folder + "/Good.Film.2001.mp4";
        const QString growing = folder + "/Growing.Film.2002.mp4";
        const QString shrinking = folder + "/Shrinking.Film.2003.mp4";
        const QString piped = folder + "/Piped.Film.2004.mp4";
        const QString gone = folder + "/Gone.Film.2005.mp4";
        for (const QString &path : { good, shrinking, piped, gone })
            QVERIFY(ScanFixture::writeFile(path, whole));
        QVERIFY(ScanFixture::writeFile(growing, head));

        // The rest of the growing file arrives in small pieces from a thread of its own, as a
        // download or a copy writes it, from the moment the scan reaches it.
        std::thread writer;
        // Set by the test thread and read by the writer thread, hence atomic.
        std::atomic<bool> stop { false };
        // Alters each file when the scan names it, which is after the walk has listed it. It
        // returns true on every path, so the scan is never asked to stop.
        auto changeWhenReached = [&](const ScanProgress &at) {
            if (at.total == 0)
                return true; // still walking
            const QByteArray path = QFile::encodeName(at.current);
            if (at.current == growing) {
                // The path is captured by value because it is local to this call, which returns
                // while the thread still runs. The buffers and the stop flag are captured by
                // reference and outlive the thread, which is joined before the test function ends.
                writer = std::thread([&, path] {
                    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND);
                    for (qsizetype offset = head.size(); fd >= 0 && offset < whole.size() && !stop;
                         offset += 4096) {
                        // The last piece is shorter: with 10000 bytes and a head of 2500, the
                        // pieces are 4096 and then 3404.
                        const qsizetype piece = std::min<qsizetype>(4096, whole.size() - offset);
                        if (::write(fd, whole.constData() + offset, size_t(piece)) != piece)
                            break;
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    if (fd >= 0)
                        ::close(fd);
                });
            } else if (at.current == shrinking) {
                (void)::truncate(path.constData(), whole.size() / 2);
            } else if (at.current == piped) {
                ::unlink(path.constData());
                (void)::mkfifo(path.constData(), 0644);
            } else if (at.current == gone) {
                ::unlink(path.constData());
            }
            return true;
        };
        ScanOptions options;
        auto scanning = std::async(
            std::launch::async, [&] { return ScanFolder(folder, options, changeWhenReached); });
        // A reader that waits for the FIFO's writer would wait for ever: one is given to it
        // so the test can fail instead of hanging.
        const bool ended = scanning.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        if (!ended) {
            // Non-blocking, so this open returns at once even if nobody has the FIFO open for
            // reading.
            const int fd = ::open(QFile::encodeName(piped).constData(), O_WRONLY | O_NONBLOCK);
            scanning.wait();
            if (fd >= 0)
                ::close(fd);
        }
        // The scan has ended by now, so the writer variable is no longer being assigned. The
        // thread must be joined before any check can leave the function, since destroying a
        // joinable std::thread ends the process.
        stop = true;
        if (writer.joinable())
            writer.join();
        ::unlink(QFile::encodeName(piped).constData());
        QVERIFY2(ended, "the scan waited for a file");
        const auto result = scanning.get();
        QVERIFY2(result, qPrintable(result.error()));

        // Holds pointers into the result, which must stay alive and unchanged while they are used.
        // The map sorts its keys, so the titles compare in alphabetical order whatever order the
        // scan listed them in.
        QMap<QString, const ScannedCopy *> byTitle;
        for (const ScannedCopy &copy : result->copies)
            byTitle.insert(copy.title, &copy);
        QCOMPARE(byTitle.keys(),
            QStringList(
                { "Gone Film", "Good Film", "Growing Film", "Piped Film", "Shrinking Film" }));
        QCOMPARE(byTitle["Growing Film"]->year, 2002);
        QVERIFY(byTitle["Good Film"]->technical);
        QCOMPARE(byTitle["Good Film"]->technical->quality, "240p H.264");
        QCOMPARE(byTitle["Good Film"]->error, QString());
        // Read before its last pieces came it is truncated; read after, it is the clip.
        const ScannedCopy &grown = *byTitle["Growing Film"];
        if (grown.technical)
            QCOMPARE(grown.technical->quality, "240p H.264");
        else
            QCOMPARE(grown.error, growing + ": the file is truncated");
        QCOMPARE(byTitle["Shrinking Film"]->error, shrinking + ": the file is truncated");
        QCOMPARE(byTitle["Piped Film"]->error, piped + ": not a regular file");
        QCOMPARE(byTitle["Gone Film"]->error, gone + ": no such file or directory");
        // A copy whose file could not be read keeps its title and error but must carry no
        // technical data, not even a partial set.
        for (const char *title : { "Shrinking Film", "Piped Film", "Gone Film" })
            QVERIFY(!byTitle[QLatin1String(title)]->technical);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTechnicalData)
#include "tst_technicaldata.moc"
