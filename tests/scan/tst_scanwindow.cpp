// The scan window's review and store flow, and the DivX window's "Read from file...", over a
// program in a temporary folder with scripted services, a small invented movie index and video
// clips made here with ffmpeg.
#include "ScanFixture.h"

#include "catalogue/MovieRecord.h"
#include "divx/gui/Form_DivX.h"
#include "engine/Class_myDB.h"
#include "scan/TechnicalData.h"
#include "scan/gui/Form_Scan.h"
#include "scan/gui/ScanRunner.h"
#include "scan/gui/ScanTableModel.h"
#include "shell/AppState.h"
#include "support/ScriptedServices.h"
#include "support/TempProgram.h"
#include "ui/Form_Main.h"
#include "ui/ScanWiring.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A record of 26 fields with the given values.
QByteArray record(const QList<std::pair<int, QString>> &values)
{
    QStringList fields(MovieField::Count);
    for (const auto &[field, value] : values)
        fields[field] = value;
    return fields.join(u'|').toUtf8() + "\r\n";
}

// Each stored record's fields, by line.
QList<QStringList> records(const QByteArray &file)
{
    QList<QStringList> lines;
    QByteArray bytes = file;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.mid(3);
    for (const QByteArray &line : bytes.split('\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(QString::fromUtf8(line.trimmed()).split(u'|'));
    }
    return lines;
}

// A clip of `seconds` with H.264 video at 320 x 240 and AAC sound.
bool makeClip(const QString &path, int seconds)
{
    const QString duration = QString::number(seconds);
    return ScanFixture::makeClip(path,
        { u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=size=320x240:rate=5:duration="_s + duration,
            u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=duration="_s + duration },
        { u"-c:v"_s, u"libx264"_s, u"-preset"_s, u"ultrafast"_s, u"-c:a"_s, u"aac"_s,
            u"-shortest"_s });
}

// The program started over a catalogue holding one DivX copy, with the scan command wired.
struct Program
{
    TempProgram dir;
    ScriptedServices scripted;
    AppState state;
    Class_myDB db;
    std::unique_ptr<Form_Main> main;
    ScanWiring *wiring = nullptr;

    explicit Program(const QByteArray &catalogue
        = record({ { MovieField::Support, u"DivX"_s }, { MovieField::Movie, u"Known Film"_s },
            { MovieField::FileName, u"Known.Film.2000.avi"_s } }),
        bool withIndex = true)
    {
        dir.write(u"Movie_Data.db"_s, catalogue);
        state.programFolder = dir.folder();
        if (withIndex)
            state.MovieIndexPath = ScanFixture::buildIndex(dir.path(u"index"_s));
        main = std::make_unique<Form_Main>(state, db, scripted.services());
        main->start();
        main->waitForBackup();
        wiring = new ScanWiring(*main);
    }

    // "Scan folder..." on `folder`, waiting for the scan to end.
    Form_Scan *scan(const QString &folder)
    {
        scripted.fileDialogs.paths = QStringList { folder };
        main->findChild<QAbstractButton *>(u"Command_ScanFolder"_s)->click();
        Form_Scan *window = wiring->scanWindow();
        // The scan runs on a thread of its own: wait for it to end, at most a minute.
        if (window)
            (void)QTest::qWaitFor([window] { return !window->isRunning(); }, 60000);
        return window;
    }

    template <typename T = QWidget> T *in(QWidget *window, const QString &name) const
    {
        T *w = window->findChild<T *>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
};

QString cell(const ScanTableModel *model, int row, int column, int role = Qt::DisplayRole)
{
    return model->data(model->index(row, column), role).toString();
}

int rowOf(const ScanTableModel *model, const QString &firstFile)
{
    for (int r = 0; r < model->rowCount(); ++r) {
        if (cell(model, r, ScanTableModel::Files).startsWith(firstFile))
            return r;
    }
    return -1;
}

} // namespace

class TestScanWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!ScanFixture::run(u"ffmpeg"_s, { u"-version"_s }).isNull(),
            "ffmpeg is needed (scripts/setup.sh installs it)");
    }

    // The whole review: every copy listed with its film and confidence (low ones unticked,
    // known ones not offered, an unreadable file with its message); another film found in the
    // index, a title edited, a row unticked; Store adds exactly the ticked copies in one
    // rewrite and says how many, in the window and in the main window.
    void reviewAndStore()
    {
        Program p;
        const QString root = p.dir.path(u"films"_s);
        const QString matrix
            = u"The.Matrix.1999.1080p.BluRay.x264-SPARKS/The.Matrix.1999.1080p.BluRay.x264-SPARKS.mkv"_s;
        QVERIFY(makeClip(root + u'/' + matrix, 3));
        QVERIFY(ScanFixture::writeFile(root + u"/Psycho.DVDRip.avi"_s));
        QVERIFY(ScanFixture::writeFile(root + u"/Night.Harbour.1987.mkv"_s));
        QVERIFY(ScanFixture::writeFile(root + u"/Solyaris.1972.mkv"_s));
        QVERIFY(ScanFixture::writeFile(root + u"/old/Known.Film.2000.avi"_s));

        Form_Scan *window = p.scan(root);
        QVERIFY(window && window->isVisible());
        const ScanTableModel *model = window->model();
        QVERIFY2(model->rowCount() == 5,
            qPrintable(p.in<QLabel>(window, u"Scan_Status"_s)->text() + u'\n'
                + p.in<QPlainTextEdit>(window, u"Text_ScanReport"_s)->toPlainText()));
        const int night = rowOf(model, u"Night.Harbour"_s), psycho = rowOf(model, u"Psycho"_s),
                  solyaris = rowOf(model, u"Solyaris"_s), film = rowOf(model, u"The.Matrix"_s),
                  known = rowOf(model, u"Known.Film"_s);
        QCOMPARE(known, 4); // copies the catalogue holds come last
        QCOMPARE(cell(model, night, ScanTableModel::Confidence), u"low"_s);
        QVERIFY(!model->isTicked(night));
        QCOMPARE(cell(model, psycho, ScanTableModel::Confidence), u"medium"_s);
        QVERIFY(model->isTicked(psycho));
        QCOMPARE(cell(model, film, ScanTableModel::Film), u"The Matrix (1999)"_s);
        QCOMPARE(cell(model, film, ScanTableModel::Confidence), u"high"_s);
        QCOMPARE(cell(model, film, ScanTableModel::Quality), u"240p H.264"_s);
        QVERIFY(!(model->flags(model->index(known, 0)) & Qt::ItemIsUserCheckable));
        QCOMPARE(cell(model, known, ScanTableModel::Note), u"In the catalogue already"_s);
        // A file that cannot be read is listed with its message, which names it.
        QVERIFY2(cell(model, psycho, ScanTableModel::Note).contains(u"Psycho.DVDRip.avi"_s),
            qPrintable(cell(model, psycho, ScanTableModel::Note)));
        auto *status = p.in<QLabel>(window, u"Scan_Status"_s);
        QCOMPARE(status->text(), u" Found 4 copies (3 ticked), 1 in the catalogue already"_s);

        auto *table = p.in<QTableView>(window, u"Table_Scan"_s);
        auto *films = p.in<QComboBox>(window, u"Combo_ScanFilm"_s);
        // Another candidate of the Psycho copy: the remake.
        table->selectRow(psycho);
        const int remake = films->findText(u"Psycho (1998)"_s, Qt::MatchStartsWith);
        QVERIFY(remake >= 0);
        films->setCurrentIndex(remake);
        QCOMPARE(cell(model, psycho, ScanTableModel::Film), u"Psycho (1998)"_s);
        // The right film of the low guess is found in the index, which ticks it.
        table->selectRow(night);
        auto *search = p.in<QLineEdit>(window, u"Text_ScanSearch"_s);
        QCOMPARE(search->text(), u"Night Harbour 1987"_s);
        search->setText(u"The Long Night Harbour 1987"_s);
        QTest::mouseClick(p.in(window, u"Command_ScanSearch"_s), Qt::LeftButton);
        QCOMPARE(cell(model, night, ScanTableModel::Film), u"The Long Night Harbour (1987)"_s);
        QCOMPARE(cell(model, night, ScanTableModel::Confidence), u"high"_s);
        QVERIFY(model->isTicked(night));
        // The film's title, edited, is the one stored.
        table->selectRow(film);
        auto *title = p.in<QLineEdit>(window, u"Text_ScanTitle"_s);
        title->setFocus();
        QTest::keyClicks(title, u"Matrix, The"_s);
        QCOMPARE(cell(model, film, ScanTableModel::Title), u"Matrix, The"_s);
        // A ticked copy unticked in the list is not stored.
        QVERIFY(const_cast<ScanTableModel *>(model)->setData(
            model->index(solyaris, ScanTableModel::Store), Qt::Unchecked, Qt::CheckStateRole));

        // The picture for the README: the list reviewed, ready to store, at the size the
        // window asks for on a screen of 1920 by 1080 (the offscreen screen is smaller).
        window->resize(1360, 640);
        table->selectRow(psycho);
        QCoreApplication::processEvents();
        // Every header is shown whole, and so are the short values; the note takes the room
        // the other columns leave and shows a long text whole in its tooltip, so nothing
        // needs sideways scrolling.
        auto *header = table->horizontalHeader();
        QFont bold = header->font();
        bold.setBold(true);
        for (int c = 0; c < ScanTableModel::ColumnCount; ++c) {
            const QString text = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            QVERIFY2(header->sectionSize(c) >= QFontMetrics(bold).horizontalAdvance(text),
                qPrintable(text));
        }
        QVERIFY(header->sectionSize(ScanTableModel::Confidence)
            >= table->fontMetrics().horizontalAdvance(u"medium"_s));
        QVERIFY2(header->length() <= table->viewport()->width(),
            qPrintable(u"%1 > %2"_s.arg(header->length()).arg(table->viewport()->width())));
        QVERIFY(header->sectionSize(ScanTableModel::Note)
            >= table->fontMetrics().horizontalAdvance(u"In the catalogue already"_s));
        // The note names the file; its tooltip holds the whole message with the folder.
        QCOMPARE(
            cell(model, psycho, ScanTableModel::Note), u"Psycho.DVDRip.avi: not a video file"_s);
        QCOMPARE(cell(model, psycho, ScanTableModel::Note, Qt::ToolTipRole),
            root + u"/Psycho.DVDRip.avi: not a video file"_s);
        QCOMPARE(cell(model, known, ScanTableModel::Note, Qt::ToolTipRole),
            u"In the catalogue already"_s);
        QVERIFY(window->grab().save(
            QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshot-scan.png"_s)));

        const QByteArray before = p.dir.read(u"Movie_Data.db"_s);
        QTest::mouseClick(p.in(window, u"Command_Store"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 30000);
        QCOMPARE(status->text(), u" Stored 3 copies"_s);
        QCOMPARE(p.in<QLabel>(p.main.get(), u"Reeldex_Status"_s)->text(), u" Stored 3 copies"_s);
        const QList<QStringList> stored = records(p.dir.read(u"Movie_Data.db"_s));
        QCOMPARE(stored.size(), 4);
        QCOMPARE(p.dir.read(u"Movie_Data.db"_s).left(before.size()), before);
        QStringList keys;
        for (const QStringList &fields : stored)
            keys.append(fields[MovieField::Support] + u"  " + fields[MovieField::Movie]);
        QCOMPARE(keys,
            QStringList({ u"DivX  Known Film"_s, u"DivX  The Long Night Harbour"_s,
                u"DivX  Psycho"_s, u"DivX  Matrix, The"_s }));
        QCOMPARE(stored[2][MovieField::Year], u"1998"_s);
        QCOMPARE(stored[2][MovieField::FileName], u"Psycho.DVDRip.avi"_s);
        QCOMPARE(stored[3][MovieField::Quality], u"240p H.264"_s);
        QCOMPARE(
            stored[3][MovieField::FileName], u"The.Matrix.1999.1080p.BluRay.x264-SPARKS.mkv"_s);
        QCOMPARE(stored[3][MovieField::TotalCd], u"1"_s);
        // The main window lists them; the window keeps them listed as stored.
        auto *tree = p.in<QListView>(p.main.get(), u"MovieList"_s);
        QCOMPARE(tree->model()->rowCount(), 4);
        QCOMPARE(cell(model, psycho, ScanTableModel::Note), u"Stored"_s);
        QVERIFY(!p.in(window, u"Command_Store"_s)->isEnabled());
    }

    // Cancel in the middle of a job: a scan stops with the copies it had read, each whole; a
    // store either stops before its rewrite with the catalogue as it was, or has written
    // every copy. The runner then takes the next job.
    void runnerCancels()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Hard links to one clip under 400 names: reading them all takes seconds, so the
        // cancel comes while the scan is under way.
        const QString clip = dir.path() + u"/clip.mp4"_s;
        QVERIFY(makeClip(clip, 1));
        for (int i = 0; i < 400; ++i) {
            const QString path
                = dir.path() + u"/Films/%1/Heat.1995.mp4"_s.arg(i, 3, 10, QChar(u'0'));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QVERIFY(::link(QFile::encodeName(clip).constData(), QFile::encodeName(path).constData())
                == 0);
        }
        const QString index = ScanFixture::buildIndex(dir.path() + u"/index"_s);

        ScanRunner runner;
        bool cancelAsked = false;
        connect(&runner, &ScanRunner::progress, this, [&](int percent, const QString &) {
            if (percent >= 0 && !cancelAsked) {
                cancelAsked = true;
                runner.cancel();
            }
        });
        std::optional<Result<ScanResult>> scanned;
        connect(&runner, &ScanRunner::scanFinished, this,
            [&](const Result<ScanResult> &result) { scanned = result; });
        QVERIFY(runner.startScan(dir.path() + u"/Films"_s, index, QString()));
        QVERIFY(!runner.startScan(dir.path() + u"/Films"_s, index, QString()));
        QVERIFY(QTest::qWaitFor([&] { return scanned.has_value(); }, 120000));
        QVERIFY(cancelAsked);
        QVERIFY(!runner.isRunning());
        QVERIFY2(*scanned, qPrintable(scanned->error()));
        const ScanResult &partial = scanned->value();
        QVERIFY(partial.cancelled);
        QVERIFY2(partial.copies.size() < 400, qPrintable(QString::number(partial.copies.size())));
        for (const ScannedCopy &copy : partial.copies) {
            QCOMPARE(copy.title, u"Heat"_s);
            QVERIFY(copy.chosenFilm() && copy.chosenFilm()->id == u"tt9000001"_s);
            QVERIFY(copy.technical && copy.technical->quality == u"240p H.264"_s);
        }

        // The whole folder's copies, stored under their own titles so that none is a
        // duplicate of another; each record reads its film's data from the index.
        ScanOptions options;
        options.readTechnical = false;
        auto all = ScanFolder(dir.path() + u"/Films"_s, options);
        QVERIFY(all);
        QList<ScannedCopy> copies = all->copies;
        QCOMPARE(copies.size(), 400);
        for (qsizetype i = 0; i < copies.size(); ++i) {
            copies[i].candidates = { FilmCandidate {
                u"tt9000001"_s, u"Heat"_s, QString(), 1995, u"movie"_s, MatchConfidence::High } };
            copies[i].chosen = 0;
            copies[i].storeTitle = u"Heat %1"_s.arg(i);
        }
        const QString catalogue = dir.path() + u"/Films.db"_s;
        const QByteArray before
            = record({ { MovieField::Support, u"DVD"_s }, { MovieField::Movie, u"Psycho"_s } });
        for (const bool late : { false, true }) {
            // Cancelled at the first report, or once the rewrite has begun.
            QVERIFY(ScanFixture::writeFile(catalogue, before));
            cancelAsked = false;
            QObject::disconnect(&runner, &ScanRunner::progress, this, nullptr);
            connect(&runner, &ScanRunner::progress, this, [&](int percent, const QString &) {
                if (percent >= (late ? 51 : 0) && !cancelAsked) {
                    cancelAsked = true;
                    runner.cancel();
                }
            });
            std::optional<Result<ScanStoreReport>> stored;
            connect(&runner, &ScanRunner::storeFinished, this,
                [&](const Result<ScanStoreReport> &result) { stored = result; });
            QVERIFY(runner.startStore({ catalogue, copies, u"DivX"_s, DuplicateChoice::Skip,
                Class_myDB::Conversion::Refuse, index }));
            QVERIFY(QTest::qWaitFor([&] { return stored.has_value(); }, 120000));
            QObject::disconnect(&runner, &ScanRunner::storeFinished, this, nullptr);
            QVERIFY(!runner.isRunning());
            QVERIFY2(*stored, qPrintable(stored->error()));
            QFile file(catalogue);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray after = file.readAll();
            const QList<QStringList> lines = records(after);
            if (stored->value().cancelled) {
                QCOMPARE(after, before);
                continue;
            }
            // Nothing half done: every copy is in the catalogue, with its film's data.
            QCOMPARE(stored->value().report.imported, 400);
            QCOMPARE(lines.size(), 401);
            for (int i = 1; i <= 400; ++i) {
                QCOMPARE(lines[i][MovieField::Movie], u"Heat %1"_s.arg(i - 1));
                QCOMPARE(lines[i][MovieField::Director], u"Mara Quill"_s);
            }
        }
    }

    // A folder that cannot be read is named in the report; nothing is listed.
    void missingFolder()
    {
        Program p;
        const QString gone = p.dir.path(u"no-such-folder"_s);
        Form_Scan *window = p.scan(gone);
        QVERIFY(window);
        QCOMPARE(window->model()->rowCount(), 0);
        QCOMPARE(
            p.in<QLabel>(window, u"Scan_Status"_s)->text(), u" The folder cannot be scanned"_s);
        QVERIFY(p.in<QPlainTextEdit>(window, u"Text_ScanReport"_s)
                    ->toPlainText()
                    .contains(u"no-such-folder"_s));
        QVERIFY(!p.in(window, u"Command_Store"_s)->isEnabled());
    }

    // Without an index the names still give the copies, unticked; a title the Windows-1252
    // catalogue cannot hold is stored only after the user agrees to convert it to UTF-8.
    void unstorableTitleAsksToConvert()
    {
        Program p(
            record({ { MovieField::Support, u"DVD"_s }, { MovieField::Movie, u"Old"_s } }), false);
        const QString root = p.dir.path(u"films"_s);
        QVERIFY(ScanFixture::writeFile(root + u"/東京物語.1953.mkv"_s));
        Form_Scan *window = p.scan(root);
        ScanTableModel *model = window->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(cell(model, 0, ScanTableModel::Recognised), u"東京物語 (1953)"_s);
        QVERIFY(!model->isTicked(0));
        QVERIFY(!p.in(window, u"Command_ScanSearch"_s)->isEnabled());
        model->setTicked(0, true);
        p.in<QComboBox>(window, u"Combo_ScanSupport"_s)->setEditText(u"Blu-ray"_s);

        const QByteArray before = p.dir.read(u"Movie_Data.db"_s);
        p.scripted.messages.answers = { false };
        QTest::mouseClick(p.in(window, u"Command_Store"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 30000);
        QCOMPARE(p.scripted.messages.shown.size(), 1);
        QCOMPARE(p.scripted.messages.shown[0].second, QChar(u'Q'));
        QVERIFY(p.scripted.messages.shown[0].first.contains(u"東"_s));
        QCOMPARE(p.dir.read(u"Movie_Data.db"_s), before);
        QCOMPARE(p.in<QLabel>(window, u"Scan_Status"_s)->text(),
            u" Not stored: the catalogue was not converted"_s);

        p.scripted.messages.answers = { true };
        QTest::mouseClick(p.in(window, u"Command_Store"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 30000);
        const QByteArray after = p.dir.read(u"Movie_Data.db"_s);
        QVERIFY(after.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> stored = records(after);
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[1][MovieField::Support], u"Blu-ray"_s);
        QCOMPARE(stored[1][MovieField::Movie], u"東京物語"_s);
        QCOMPARE(stored[1][MovieField::Year], u"1953"_s);
    }

    // "Read from file..." fills the DivX boxes and the editor's length, quality and aspect
    // ratio from the file's data, keeping the CD label and the number of CDs; a file that
    // cannot be read is reported by name and changes nothing.
    void divxReadsFromFile()
    {
        Program p(QByteArray(), false);
        const QString clip = p.dir.path(u"clips/Night.Train.avi.mp4"_s);
        QVERIFY(makeClip(clip, 95));
        const auto expected = ReadTechnicalData(clip);
        QVERIFY2(expected, qPrintable(expected.error()));

        auto *divx = p.main->findChild<Form_DivX *>(u"Form_DivX"_s);
        QVERIFY(divx);
        divx->setFieldText(MovieField::CdLabel, u"NIGHT_1"_s);
        divx->setFieldText(MovieField::TotalCd, u"2"_s);
        p.scripted.fileDialogs.paths = QStringList { clip };
        QTest::mouseClick(p.in(divx, u"Command_ReadFile"_s), Qt::LeftButton);
        QVERIFY(p.scripted.messages.shown.isEmpty());
        QCOMPARE(divx->fieldText(MovieField::FileName), u"Night.Train.avi.mp4"_s);
        QCOMPARE(divx->fieldText(MovieField::Bitrate), QString::number(expected->bitrate));
        QCOMPARE(divx->fieldText(MovieField::Audio), expected->audio);
        QVERIFY(!expected->audio.isEmpty());
        QCOMPARE(divx->fieldText(MovieField::CdLabel), u"NIGHT_1"_s);
        QCOMPARE(divx->fieldText(MovieField::TotalCd), u"2"_s);
        const MovieFields shown = p.main->editorTexts();
        QCOMPARE(shown[MovieField::Length], u"2"_s);
        QCOMPARE(shown[MovieField::Quality], u"240p H.264"_s);
        QCOMPARE(shown[MovieField::AspectRatio], u"4:3"_s);
        QVERIFY(p.state.MovieModified);

        const QString text = p.dir.path(u"clips/notes.avi"_s);
        QVERIFY(ScanFixture::writeFile(text, "not a video at all"));
        p.scripted.fileDialogs.paths = QStringList { text };
        QTest::mouseClick(p.in(divx, u"Command_ReadFile"_s), Qt::LeftButton);
        QCOMPARE(p.scripted.messages.shown.size(), 1);
        QVERIFY2(p.scripted.messages.last().contains(u"notes.avi"_s),
            qPrintable(p.scripted.messages.last()));
        QCOMPARE(divx->fieldText(MovieField::FileName), u"Night.Train.avi.mp4"_s);
        QCOMPARE(p.main->editorTexts()[MovieField::Length], u"2"_s);
    }
};

QTEST_MAIN(TestScanWindow)
#include "tst_scanwindow.moc"
