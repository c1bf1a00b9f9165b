// Times Reeldex's catalogue operations at collection scale against standard tools doing the
// same raw work on the same file, in the same run, and prints the ratios.
#include "BenchData.h"

#include "catalogue/BackupCatalogue.h"
#include "catalogue/ListBuilding.h"
#include "engine/Class_myDB.h"
#include "engine/CodePage.h"
#include "engine/FileReading.h"
#include "engine/TextEncoding.h"
#include "export/ExportFormats.h"
#include "export/ExportRun.h"
#include "import/ImportRun.h"
#include "platform/CoreServices.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "ui/Form_Main.h"
#include "web/TitlePage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Shared by the code that prints the table. The import and startup modes print with printf
// instead, because the parent process splits their standard output into exactly three numbers.
QTextStream out(stdout);

// Takes the vector by value, so sorting leaves the caller's samples in the order they were
// measured. With an even count it picks the upper of the two middle values: 1, 2, 3, 4 gives index
// 2, so 3. No samples gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Median wall time in milliseconds of `runs` calls.
double timeIt(int runs, const std::function<void()> &fn)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // A fresh timer per call keeps the samples separate. Checks that callers put inside fn are
        // timed along with the operation.
        QElapsedTimer t;
        t.start();
        fn();
        // Nanoseconds become milliseconds as a double, so operations well under a millisecond
        // still show.
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// Median wall times of `runs` calls of each of two operations made in turn (A B A B ...), and
// the median of the ratios A/B of each pair, which holds when the machine's speed drifts.
struct PairedTimes
{
    double a = 0;
    double b = 0;
    // Not the same as a / b. Pairs (10, 5), (12, 12) and (40, 10) have ratios 2, 1 and 4, so this
    // is 2, while the medians 12 and 10 would give 1.2.
    double ratio = 0;
};

// Takes one sample of a and one of b per round, so the two halves of a pair run right after each
// other and meet nearly the same machine conditions.
PairedTimes timePaired(int runs, const std::function<void()> &a, const std::function<void()> &b)
{
    std::vector<double> as, bs, ratios;
    for (int i = 0; i < runs; ++i) {
        as.push_back(timeIt(1, a));
        bs.push_back(timeIt(1, b));
        // A baseline that measured 0 gives a ratio of 0 rather than a division by zero.
        ratios.push_back(bs.back() > 0 ? as.back() / bs.back() : 0);
    }
    return { median(as), median(bs), median(ratios) };
}

// Runs a command with LC_ALL=C, output to `outFile` (or discarded); fails loudly.
void command(const QString &program, const QStringList &args,
    const QString &outFile = QStringLiteral("/dev/null"))
{
    QProcess p;
    // Starts from the whole system environment, so PATH and the rest still reach the program, and
    // replaces only the locale. The C locale makes tools such as sort and cut work on plain bytes.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    // Must be set before start(). Sending the output to a file keeps it out of this process's
    // memory, so a baseline that prints a lot is not charged for piping it here.
    p.setStandardOutputFile(outFile);
    p.start(program, args);
    // -1 switches off the default 30 second limit, which a slow baseline on a large catalogue
    // could exceed. A program that cannot be started also ends up here, since the wait then
    // returns false.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        qFatal("baseline command failed: %s", qPrintable(program));
}

// A Tellico .tc file: the document zipped as "tellico.xml" (by Python's zipfile).
void zipTellico(const QString &xml, const QString &zip)
{
    // With -c, the arguments after the script start at sys.argv[1], so xml is the file read and
    // zip the archive written.
    command(QStringLiteral("python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import sys, zipfile\n"
                           "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                           "    z.write(sys.argv[1], 'tellico.xml')"),
            xml, zip });
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // Truncating means that shorter content leaves no tail of an older file behind. An empty array
    // is valid and produces an empty file, which importOnce() uses to start from an empty
    // catalogue. A short write ends the program.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readBytes(const QString &path)
{
    // The result holds either the bytes or an error text. An error ends the program here, so
    // callers can use the returned bytes without a check.
    auto data = FileIO::readAll(path);
    if (!data)
        qFatal("%s", qPrintable(data.error()));
    return data.value();
}

// One line of the table. Rows are built with brace lists that rely on the order of the fields, so
// a new field belongs at the end, with a default value.
struct Row
{
    QString operation;
    double reeldex;
    double baseline;
    // The highest ratio that still counts as met: 2 allows Reeldex twice the baseline's figure.
    double target;
    QString unit = QStringLiteral("ms");
    double pairedRatio = -1; // the median ratio of paired runs, when they were paired

    // Prefers the paired ratio when one was given. Otherwise it divides the two figures, so 30 ms
    // against 20 ms is 1.5, and a baseline of 0 or less yields 0.
    double ratio() const
    {
        if (pairedRatio >= 0)
            return pairedRatio;
        return baseline > 0 ? reeldex / baseline : 0;
    }
};

// Filled by report() and read again at the end of run() for the tally that decides the exit
// status.
std::vector<Row> g_rows;

// Stores the row before printing it, so whatever appears in the table also takes part in the final
// count.
void report(const Row &row)
{
    g_rows.push_back(row);
    const double ratio = row.ratio();
    // A QTextStream field width stays in force until it is changed. It is set back to 0 after the
    // name, or the text that follows would be padded to 44 characters too.
    out << qSetFieldWidth(44) << Qt::left << row.operation << qSetFieldWidth(0)
        << QString::asprintf("%10.2f %s %10.2f %s   ratio %5.2f  (target <= %.1f) %s\n",
               row.reeldex, qPrintable(row.unit), row.baseline, qPrintable(row.unit), ratio,
               row.target, ratio <= row.target ? "met" : "MISSED");
    // Shows a row as soon as it is measured, as the next group may run for a long time. It also
    // keeps finished rows visible if a later qFatal() ends the program.
    out.flush();
}

// The catalogue's records written as the other programs' files: a Tellico document, a GCstar
// collection and an Ant Movie Catalog export (the CSV file is Reeldex's own CSV export).
void writeForeignFiles(const QList<QByteArrayView> &lines, const QString &dir)
{
    // The values 0 to 2 double as indexes into names and as the loop range below, so the enum and
    // the array must keep the same order.
    enum Kind { Tellico, Gcstar, Amc };
    const QString names[] = { QStringLiteral("/tellico.xml"), QStringLiteral("/films.gcs"),
        QStringLiteral("/amc.xml") };
    // Goes through all the records once per format, so a single writer and file are open at a
    // time.
    for (int kind = Tellico; kind <= Amc; ++kind) {
        QFile file(dir + names[kind]);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        QXmlStreamWriter xml(&file);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        if (kind == Tellico) {
            xml.writeStartElement(QStringLiteral("tellico"));
            xml.writeStartElement(QStringLiteral("collection"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("3"));
        } else if (kind == Gcstar) {
            xml.writeStartElement(QStringLiteral("collection"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("GCfilms"));
        } else {
            xml.writeStartElement(QStringLiteral("AntMovieCatalog"));
            xml.writeStartElement(QStringLiteral("Catalog"));
            xml.writeStartElement(QStringLiteral("Contents"));
        }
        int id = 0;
        for (const QByteArrayView line : lines) {
            // Records are fields separated by '|'. The code reads them with value(), which returns
            // an empty string for an index past the end, so a short record gives empty elements
            // instead of an out-of-range access.
            const QStringList f = CodePage::toUnicode(line).split(u'|');
            // The cast field holds its items separated by backslashes. Empty parts are dropped, so
            // a movie without a cast gives an empty list.
            const QStringList cast = f.value(11).split(u'\\', Qt::SkipEmptyParts);
            ++id;
            if (kind == Tellico) {
                xml.writeStartElement(QStringLiteral("entry"));
                xml.writeAttribute(QStringLiteral("id"), QString::number(id));
                xml.writeTextElement(QStringLiteral("title"), f.value(1));
                xml.writeTextElement(QStringLiteral("medium"), f.value(0));
                xml.writeTextElement(QStringLiteral("year"), f.value(9));
                xml.writeStartElement(QStringLiteral("directors"));
                xml.writeTextElement(QStringLiteral("director"), f.value(3));
                xml.writeEndElement();
                xml.writeStartElement(QStringLiteral("genres"));
                // "Drama, Crime" becomes two genre elements. An empty field still splits into one
                // empty string, so it gives one empty element.
                for (const QString &g : f.value(7).split(QStringLiteral(", ")))
                    xml.writeTextElement(QStringLiteral("genre"), g);
                xml.writeEndElement();
                xml.writeStartElement(QStringLiteral("casts"));
                for (const QString &item : cast) {
                    const CastItem c = SplitCastItem(item);
                    xml.writeStartElement(QStringLiteral("cast"));
                    // Both columns are written even when the item has no character name, which
                    // keeps the actor in the first column and the character in the second.
                    xml.writeTextElement(QStringLiteral("column"), c.actor);
                    xml.writeTextElement(QStringLiteral("column"), c.character);
                    xml.writeEndElement();
                }
                xml.writeEndElement();
                xml.writeTextElement(QStringLiteral("running-time"), f.value(5));
                xml.writeTextElement(QStringLiteral("plot"), f.value(13));
                xml.writeEndElement();
            } else if (kind == Gcstar) {
                xml.writeStartElement(QStringLiteral("item"));
                // The writer accepts attributes only directly after the start tag, so they must
                // all come before the synopsis and actors elements.
                xml.writeAttribute(QStringLiteral("id"), QString::number(id));
                xml.writeAttribute(QStringLiteral("title"), f.value(1));
                xml.writeAttribute(QStringLiteral("format"), f.value(0));
                xml.writeAttribute(QStringLiteral("date"), f.value(9));
                xml.writeAttribute(QStringLiteral("director"), f.value(3));
                xml.writeAttribute(QStringLiteral("time"), f.value(5));
                xml.writeTextElement(QStringLiteral("synopsis"), f.value(13));
                xml.writeStartElement(QStringLiteral("actors"));
                for (const QString &item : cast) {
                    const CastItem c = SplitCastItem(item);
                    xml.writeStartElement(QStringLiteral("line"));
                    xml.writeTextElement(QStringLiteral("col"), c.actor);
                    xml.writeTextElement(QStringLiteral("col"), c.character);
                    xml.writeEndElement();
                }
                xml.writeEndElement();
                xml.writeEndElement();
            } else {
                // This format keeps the cast in one attribute, so the items are joined as text: an
                // actor with a character becomes "Ann (Eve)", one without stays "Bob", and the
                // result is "Ann (Eve), Bob".
                QStringList actors;
                for (const QString &item : cast) {
                    const CastItem c = SplitCastItem(item);
                    actors.append(c.character.isEmpty()
                            ? c.actor
                            : c.actor + QStringLiteral(" (") + c.character + u')');
                }
                xml.writeStartElement(QStringLiteral("Movie"));
                xml.writeAttribute(QStringLiteral("Number"), QString::number(id));
                xml.writeAttribute(QStringLiteral("MediaType"), f.value(0));
                xml.writeAttribute(QStringLiteral("OriginalTitle"), f.value(1));
                xml.writeAttribute(QStringLiteral("Director"), f.value(3));
                xml.writeAttribute(QStringLiteral("Year"), f.value(9));
                xml.writeAttribute(QStringLiteral("Length"), f.value(5));
                xml.writeAttribute(QStringLiteral("Category"), f.value(7));
                xml.writeAttribute(QStringLiteral("Actors"), actors.join(QStringLiteral(", ")));
                xml.writeAttribute(QStringLiteral("Description"), f.value(13));
                xml.writeEndElement();
            }
        }
        // Closes the elements still open, which is why the branches above end their own entries
        // but not the collection elements around them.
        xml.writeEndDocument();
    }
}

int generate(const QString &dir, int movies, int people)
{
    QDir().mkpath(dir);
    // Both movie catalogues are built from the same count and the same last argument. run()
    // compares them with each other and stops if their record counts differ.
    writeBytes(dir + QStringLiteral("/movies.db"), BenchData::movieCatalogue(movies, 1));
    writeBytes(dir + QStringLiteral("/movies-utf8.db"), BenchData::movieCatalogueUtf8(movies, 1));
    writeBytes(dir + QStringLiteral("/people.db"), BenchData::peopleCatalogue(people, 2));
    return 0;
}

// Peak resident memory of this process so far, in KiB.
long peakResidentKb()
{
    // Stays 0 if the status file cannot be opened or has no such line.
    long peakKb = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // Reads the whole file at once, because files under /proc report a size of 0 and a loop
        // that relies on the size would stop early.
        for (const QByteArray &line : status.readAll().split('\n')) {
            // For a line "VmHWM:   123456 kB", mid(6) drops the label, trimming leaves "123456
            // kB", and the part before the space is 123456.
            if (line.startsWith("VmHWM:"))
                peakKb = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return peakKb;
}

// One import in a process of its own, into an empty catalogue: prints milliseconds, the peak
// resident memory in KiB and the number of movies stored.
int importOnce(const QString &file, const QString &format, const QString &target)
{
    QElapsedTimer timer;
    timer.start();
    // Empties the target left by the previous run. Otherwise the movies stored then would be found
    // again as duplicates, and the import would have little to store.
    writeBytes(target, QByteArray());
    const auto data = ReadCollection(file, importFormatNamed(format).value());
    if (!data)
        qFatal("%s", qPrintable(data.error()));
    Class_myDB engine;
    // Duplicates are skipped, so the number stored can be below the number read. run() allows for
    // that by asking for nine tenths of the records.
    const auto report = StoreImport(engine, target, data.value(), DuplicateChoice::Skip);
    if (!report)
        qFatal("%s", qPrintable(report.error()));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // The importProcess helper in run() reads this line and expects three values separated by
    // single spaces. Other text on standard output would make the run fail.
    std::printf("%.3f %ld %lld\n", ms, peakResidentKb(), qlonglong(report->imported));
    return 0;
}

// Start-up of the main window offscreen until the tree is filled; prints milliseconds and the
// peak resident memory in KiB.
int startup(int argc, char **argv, const QString &programFolder)
{
    // Started before the QApplication exists, so the cost of setting up Qt is part of the figure.
    QElapsedTimer timer;
    timer.start();
    // Must come before the QApplication is created, since the platform plugin is chosen in its
    // constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppState state;
    state.programFolder = programFolder;
    Class_myDB db;
    PrimaryScreenService screen;
    MessageWindowService messages(state, &screen);
    DialogFileService dialogs;
    DesktopShellService shell;
    SystemProcess process;
    SystemRandom random;
    // The struct holds pointers to the locals above. They are declared before the form and so are
    // destroyed after it, which keeps the pointers valid for the form's whole life.
    Services services { &messages, &dialogs, &shell, &process, &random, &screen, nullptr };
    Form_Main form(state, db, services);
    form.start();
    // Handles the events already waiting, so work that start() posted is included in the time,
    // without entering an event loop that would not return by itself.
    QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const auto *tree = form.findChild<QAbstractItemView *>(QStringLiteral("MovieList"));
    // -1 marks a missing tree or model. It can't equal a record count, so run() reports it as a
    // failed start-up of a filled catalogue.
    const int rows = tree && tree->model() ? tree->model()->rowCount() : -1;
    std::printf("%.3f %ld %d\n", ms, peakResidentKb(), rows);
    return 0;
}

// The time and the peak are medians over the runs. The row count is that of the last run.
struct StartupFigures
{
    double ms = 0;
    double peakKb = 0;
    int rows = 0;
};

StartupFigures measureStartup(const QString &folder, int runs)
{
    std::vector<double> times, peaks;
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        // Runs this same program in its startup mode. A new process per run is needed because peak
        // resident memory only grows within a process, and because a second start-up in one
        // process would find the libraries already loaded.
        p.start(QCoreApplication::applicationFilePath(), { QStringLiteral("startup"), folder });
        p.waitForFinished(-1);
        const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
        // A run that crashed before printing leaves empty output, which splits into one part
        // instead of three and is caught here.
        if (parts.size() != 3)
            qFatal("start-up run failed: %s", p.readAllStandardError().constData());
        times.push_back(parts[0].toDouble());
        peaks.push_back(parts[1].toDouble());
        rows = parts[2].toInt();
    }
    return { median(times), median(peaks), rows };
}

int run(const QString &dir, int runs, const QString &only)
{
    // `only` names one group of rows to time (search, change, list, export, import, page,
    // startup).
    auto wanted
        = [&](const char *group) { return only.isEmpty() || only == QLatin1StringView(group); };
    // The generated files directly under dir are only read. Anything that changes a catalogue
    // works on the copy in the work folder, so the benchmark can be repeated without generating
    // again.
    const QString master = dir + QStringLiteral("/movies.db");
    const QString db = dir + QStringLiteral("/work/Movie_Data.db");
    QDir().mkpath(dir + QStringLiteral("/work"));
    const QByteArray catalogue = readBytes(master);
    writeBytes(db, catalogue);
    // The lines are views into catalogue, not copies. That array must stay alive and unchanged for
    // as long as lines is used, which is to the end of this function.
    const QList<QByteArrayView> lines = FileIO::splitLines(catalogue);
    const qsizetype records = lines.size();
    // The same movies in a UTF-8 catalogue, titles in several scripts: its rows are judged
    // against the Windows-1252 rows.
    const QString dbUtf8 = dir + QStringLiteral("/work/Movie_Data_utf8.db");
    const QByteArray catalogueUtf8 = readBytes(dir + QStringLiteral("/movies-utf8.db"));
    writeBytes(dbUtf8, catalogueUtf8);
    const QList<QByteArrayView> linesUtf8 = FileIO::splitLines(TextEncoding::body(catalogueUtf8));
    out << "catalogue: " << records << " records, " << catalogue.size() / 1024 << " KiB; people: "
        << FileIO::splitLines(readBytes(dir + QStringLiteral("/people.db"))).size()
        << " records\n\n";
    out << qSetFieldWidth(44) << Qt::left << "operation" << qSetFieldWidth(0)
        << "   reeldex       baseline\n";

    Class_myDB engine;
    // The key columns passed to Search, Add and Delete: the first two fields, which are the same
    // ones keyOf joins.
    const QString key = QStringLiteral("0,1");
    // Builds the key text from a raw line: "DVD|Alien|..." gives "DVD|Alien".
    auto keyOf = [](QByteArrayView line) -> QString {
        const QStringList f = CodePage::toUnicode(line).split(u'|');
        return f.value(0) + u'|' + f.value(1);
    };

    // Search of the last record.
    const QString lastKey = keyOf(lines.last());
    if (wanted("search")) {
        const double search = timeIt(runs, [&] {
            if (!engine.Search(db, lastKey, key).value())
                qFatal("last record not found");
        });
        const double grep = timeIt(runs, [&] {
            // -F matches the key as plain text, so dots or brackets in a title are not read as a
            // pattern, and -m1 stops at the first hit. The time includes starting the process.
            command(QStringLiteral("grep"),
                { QStringLiteral("-F"), QStringLiteral("-m1"),
                    QString::fromLatin1(CodePage::fromUnicode(lastKey)), db });
        });
        report({ QStringLiteral("Search, last record"), search, grep, 2 });
        const QStringList last = QString::fromUtf8(linesUtf8.last()).split(u'|');
        const QString lastKeyUtf8 = last.value(0) + u'|' + last.value(1);
        // Timed in turns with the Windows-1252 search, so a drift of the machine's speed
        // falls on both.
        const PairedTimes paired = timePaired(
            runs,
            [&] {
                if (!engine.Search(dbUtf8, lastKeyUtf8, key).value())
                    qFatal("last record of the UTF-8 catalogue not found");
            },
            [&] { (void)engine.Search(db, lastKey, key); });
        // No paired ratio is passed, so the row shows the median of the UTF-8 runs divided by the
        // median of the others.
        report({ QStringLiteral("Search, last record, UTF-8"), paired.a, paired.b, 1.2 });
    }

    // Add replacing a middle record, Delete of one; baseline copies the file there and back.
    const QString tmp = dir + QStringLiteral("/work/copy.tmp");
    if (wanted("change")) {
        // Leaves db with the content it had, as it is copied out and back. The two sync calls make
        // the baseline wait until the data is on disk.
        const double copyBack = timeIt(runs, [&] {
            command(QStringLiteral("cp"), { db, tmp });
            command(QStringLiteral("sync"), { tmp });
            command(QStringLiteral("cp"), { tmp, db });
            command(QStringLiteral("sync"), { db });
        });
        // Taken from the catalogue in memory, so the record does not depend on what earlier runs
        // did to the file. With 100000 records this is index 50000.
        QString middle = CodePage::toUnicode(lines[records / 2]);
        int flip = 0;
        const double add = timeIt(runs, [&] {
            QStringList f = middle.split(u'|');
            // Alternates between two values so that consecutive runs really change the record.
            // Only the third field is touched: the first two are the key, and changing them would
            // turn the replacement into an addition.
            f[2] = (flip++ % 2) ? QStringLiteral("Changed A") : QStringLiteral("Changed B");
            if (!engine.Add(db, f.join(u'|'), key).ok())
                qFatal("add failed");
        });
        report({ QStringLiteral("Add, replacing a middle record"), add, copyBack, 1.5 });
        // Timed by hand and not with timeIt(), because each deletion is followed by an Add that
        // must stay out of the measurement.
        std::vector<double> deletes;
        for (int i = 0; i < runs; ++i) {
            // Takes a different record in each run, one after the other from a third of the way
            // in: with 100000 records and 7 runs, indexes 33333 to 33339.
            const QString victim = CodePage::toUnicode(lines[records / 3 + i]);
            QElapsedTimer t;
            t.start();
            if (!engine.Delete(db, keyOf(lines[records / 3 + i]), key).ok())
                qFatal("delete failed");
            // The sample is taken before the record is put back.
            deletes.push_back(double(t.nsecsElapsed()) / 1e6);
            (void)engine.Add(db, victim, key); // put it back (appended) for the next runs
        }
        report({ QStringLiteral("Delete of one record"), median(deletes), copyBack, 1.5 });
        // The runs above changed one record and moved others to the end. Restoring the file lets
        // the later groups measure the same catalogue whether or not this group ran.
        writeBytes(db, catalogue);
    }

    // List building for the movie tree; its time is also part of the start-up baseline.
    AppState state;
    // The calls to RefreshMovieTree() below take their catalogue path and filter from this state,
    // so changes made in one group carry over to the next.
    state.MovieCataloguePath = db;
    for (const QString &k : supportImageKeyList())
        state.SupportImageKeys += k + u'|';
    const double cut = timeIt(runs, [&] {
        command(QStringLiteral("cut"), { QStringLiteral("-d|"), QStringLiteral("-f1,2"), db });
    });
    qsizetype listed = 0;
    // Runs whichever group was chosen, because the start-up group adds listAll to its baseline.
    const double listAll
        = timeIt(runs, [&] { listed = RefreshMovieTree(engine, state).value().size(); });
    // Guards the timing: a list that left out records would be quicker and make the ratio look
    // better than it is.
    if (listed != records)
        qFatal("list building listed %lld of %lld", qlonglong(listed), qlonglong(records));
    if (wanted("list")) {
        report({ QStringLiteral("List building, no filter"), listAll, cut, 2 });
        // The UTF-8 rows are timed in turns with the Windows-1252 ones.
        AppState utf8 = state;
        // The copy shares all other settings with state, so the two lists differ only in the
        // catalogue they read.
        utf8.MovieCataloguePath = dbUtf8;
        qsizetype listedUtf8 = 0;
        const PairedTimes all = timePaired(
            runs, [&] { listedUtf8 = RefreshMovieTree(engine, utf8).value().size(); },
            [&] { (void)RefreshMovieTree(engine, state); });
        if (listedUtf8 != records)
            qFatal("UTF-8 list building listed %lld of %lld", qlonglong(listedUtf8),
                qlonglong(records));
        report({ QStringLiteral("List building, no filter, UTF-8"), all.a, all.b, 1.2 });
        // Changes the shared state, not a copy. The import group clears the filter again before it
        // builds its own list.
        state.MovieFilterText = QStringLiteral("night");
        state.MovieFilterField = 1;
        const double listTitle
            = timeIt(runs, [&] { listed = RefreshMovieTree(engine, state).value().size(); });
        report({ QStringLiteral("List building, title filter"), listTitle, cut, 2 });
        // Every title is decoded and compared in either encoding.
        utf8.MovieFilterText = QStringLiteral("night");
        utf8.MovieFilterField = 1;
        const PairedTimes filtered = timePaired(
            runs, [&] { (void)RefreshMovieTree(engine, utf8); },
            [&] { (void)RefreshMovieTree(engine, state); });
        report(
            { QStringLiteral("List building, title filter, UTF-8"), filtered.a, filtered.b, 1.2 });
    }

    // XML export of every movie, sort included; then each kind of export of the same records in
    // words of several scripts from a UTF-8 catalogue, against the Windows-1252 catalogue.
    if (wanted("export")) {
        const QString exportPath = dir + QStringLiteral("/work/export");
        // One export of every movie; the catalogue and the entries outlive the call.
        auto exportOf = [&](const QString &from, const QStringList &entries, ExportKind kind) {
            // from and entries are captured by reference and must therefore be named variables
            // that outlive the returned function; a temporary would dangle. kind is a by-value
            // parameter that ends with this call, so it is copied.
            return [&exportPath, &records, &from, &entries, kind] {
                ExportRequest request;
                request.entries = entries;
                request.kind = kind;
                request.cataloguePath = from;
                const auto written = ExportToFile(request, exportPath);
                // Each entry must be found in the catalogue, so an export that misses some movies
                // can't pass as a fast one.
                if (!written || written->found != records)
                    qFatal("export failed");
            };
        };
        // The movie tree's entries ("support  title") of every record of a catalogue.
        auto entriesOf = [](const QByteArray &bytes) {
            const auto encoding = TextEncoding::of(bytes);
            QStringList entries;
            for (const QByteArrayView line : FileIO::splitLines(TextEncoding::body(bytes))) {
                // Decodes with the encoding detected for the whole file, so one helper serves both
                // catalogues and the entries hold proper Unicode text.
                const QStringList f = TextEncoding::decode(line, encoding).split(u'|');
                entries.append(f.value(0) + QStringLiteral("  ") + f.value(1));
            }
            return entries;
        };
        const QStringList entries = entriesOf(catalogue);
        const PairedTimes xml = timePaired(runs, exportOf(db, entries, ExportKind::Xml), [&] {
            // Sorts the raw catalogue on the first two fields and writes the result to tmp, which
            // leaves db as it was.
            command(QStringLiteral("sort"),
                { QStringLiteral("-t|"), QStringLiteral("-k1,2"), db, QStringLiteral("-o"), tmp });
        });
        // Passes the median of the paired ratios explicitly. The unit has to be spelled out as
        // well, since it comes before pairedRatio in the brace list.
        report({ QStringLiteral("XML export of every movie"), xml.a, xml.b, 1.5,
            QStringLiteral("ms"), xml.ratio });

        const QString utf8Db = dir + QStringLiteral("/work/Movie_Data_utf8.db");
        const QByteArray utf8Catalogue = readBytes(dir + QStringLiteral("/movies-utf8.db"));
        // Writes the working copy afresh from the generated file, at the path dbUtf8 also names.
        writeBytes(utf8Db, utf8Catalogue);
        const QStringList utf8Entries = entriesOf(utf8Catalogue);
        out << "  (UTF-8 catalogue " << utf8Catalogue.size() / 1024 << " KiB)\n";
        const std::pair<ExportKind, const char *> kinds[] = { { ExportKind::PlainText, "Text" },
            { ExportKind::Html, "HTML" }, { ExportKind::Xml, "XML" } };
        for (const auto &[kind, name] : kinds) {
            // Here the baseline is Reeldex itself on the Windows-1252 catalogue, so the ratio
            // shows what the UTF-8 text adds: 1.2 allows a fifth more time.
            const PairedTimes paired = timePaired(
                runs, exportOf(utf8Db, utf8Entries, kind), exportOf(db, entries, kind));
            report({ QLatin1StringView(name) + QStringLiteral(" export, UTF-8 vs Windows-1252"),
                paired.a, paired.b, 1.2, QStringLiteral("ms"), paired.ratio });
        }
    }

    // Import of the whole catalogue from each format into an empty catalogue, against the time
    // Python's standard readers take only to parse the same file.
    if (wanted("import")) {
        // Undoes the title filter that the list group may have set. With it still in place, the
        // CSV file would hold only the matching movies and the import would fall below the
        // required count.
        state.MovieFilterText.clear();
        state.MovieFilterField = 0;
        QStringList entries;
        for (const ListEntry &e : RefreshMovieTree(engine, state).value())
            entries.append(e.text);
        const QString csvPath = dir + QStringLiteral("/work/movies.csv");
        ExportRequest request;
        request.entries = entries;
        request.kind = ExportKind::Csv;
        request.cataloguePath = db;
        if (!ExportToFile(request, csvPath))
            qFatal("CSV export failed");
        writeForeignFiles(lines, dir + QStringLiteral("/work"));
        const QString tellicoXml = dir + QStringLiteral("/work/tellico.xml");
        const QString tellicoZip = dir + QStringLiteral("/work/movies.tc");
        // Reeldex is given the zipped file, while Python parses the plain XML beside it, so
        // unzipping counts only in Reeldex's time.
        zipTellico(tellicoXml, tellicoZip);
        const QString target = dir + QStringLiteral("/work/Imported.db");
        struct Case
        {
            const char *name;
            QString file;
            // Differs from file only for Tellico, where file is the zip and this is the document
            // inside it.
            QString parsed; // the file Python parses
            ImportFormat format;
        };
        const Case cases[] = {
            { "CSV", csvPath, csvPath, ImportFormat::Csv },
            { "Tellico (.tc)", tellicoZip, tellicoXml, ImportFormat::Tellico },
            { "GCstar", dir + QStringLiteral("/work/films.gcs"),
                dir + QStringLiteral("/work/films.gcs"), ImportFormat::Gcstar },
            { "Ant Movie Catalog", dir + QStringLiteral("/work/amc.xml"),
                dir + QStringLiteral("/work/amc.xml"), ImportFormat::Amc },
        };
        // newline='' leaves line breaks inside quoted fields to the csv module, and utf-8-sig
        // drops a byte order mark if there is one. The rows are read and thrown away, so the
        // baseline is parsing alone.
        const QString csvParse
            = QStringLiteral("import csv, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                             "    for row in csv.reader(f): pass");
        // Each element is cleared once it is complete, so Python does not spend time and memory
        // keeping the contents of the whole document.
        const QString xmlParse
            = QStringLiteral("import sys, xml.etree.ElementTree as ET\n"
                             "for event, element in ET.iterparse(sys.argv[1]): element.clear()");
        // Each import is a process of its own, as a user's one-off import is, and is timed
        // from outside like the Python process beside it: start-up, reading, storing and the
        // first touch of every page the records take are all in the time.
        auto importProcess = [&](const QString &file, ImportFormat format) {
            QProcess p;
            // Starts this program in its import mode. The format travels as text:
            // importFormatName() writes it here and importFormatNamed() turns it back in the
            // child.
            p.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("import"), file, importFormatName(format), target });
            p.waitForFinished(-1);
            const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
            // importOnce() ends through qFatal() on an error, which shows as an abnormal exit. The
            // check on three parts also catches output that could not be indexed below.
            if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || parts.size() != 3)
                qFatal("import run failed: %s", p.readAllStandardError().constData());
            return parts;
        };
        for (const Case &c : cases) {
            qsizetype stored = 0;
            const PairedTimes paired = timePaired(
                runs,
                [&] { stored = importProcess(c.file, c.format)[2].toLongLong(); },
                [&] {
                    command(QStringLiteral("python3"),
                        { QStringLiteral("-c"),
                            c.format == ImportFormat::Csv ? csvParse : xmlParse, c.parsed });
                });
            // With 100000 records at least 90000 must have been stored. This catches an import
            // that is quick because it failed to read most of the file.
            if (stored < records * 9 / 10)
                qFatal("import of %s stored %lld of %lld", c.name, qlonglong(stored),
                    qlonglong(records));
            report({ QStringLiteral("Import, ") + QLatin1StringView(c.name), paired.a, paired.b,
                1, QStringLiteral("ms"), paired.ratio });
        }

        // Memory: the peak of an import in a process of its own, of all the movies against a
        // tenth of them. What it grows by is set against the records it holds: 5 times the
        // catalogue's growth, room for the records themselves (UTF-8 lines, the catalogue's
        // size) and the readers' and the engine's bookkeeping around them. A copy of the whole
        // file would add the file's growth on top (five times the catalogue's for a Tellico
        // document).
        const QString small = dir + QStringLiteral("/work/small");
        QDir().mkpath(small);
        // A tenth only for the default of 100000 movies, since the number is fixed at 10000. With
        // that many records or fewer, both sets would be the same and there would be no growth to
        // measure.
        const QList<QByteArrayView> fewer = lines.first(std::min<qsizetype>(lines.size(), 10000));
        writeForeignFiles(fewer, small);
        QByteArray fewerCsv = CsvHeader();
        QByteArray fewerCatalogue;
        // Builds the same records twice: as CSV to be imported, and as catalogue lines whose total
        // size alone is used, for growthMb.
        for (const QByteArrayView line : fewer) {
            CsvRecord(fewerCsv, splitMovieLine(line));
            fewerCatalogue += line + QByteArrayView("\r\n");
        }
        writeBytes(small + QStringLiteral("/movies.csv"), fewerCsv);
        zipTellico(small + QStringLiteral("/tellico.xml"), small + QStringLiteral("/movies.tc"));
        // The growth in the size of the catalogue file, in units of 1024 * 1024 bytes. It is the
        // yardstick for the four memory rows below.
        const double growthMb = double(catalogue.size() - fewerCatalogue.size()) / (1024 * 1024);
        // One run per figure, without a median. Index 1 is the child's peak in KiB, divided by
        // 1024 to match growthMb.
        auto peakOf = [&](const QString &file, ImportFormat format) {
            return importProcess(file, format)[1].toDouble() / 1024;
        };
        for (const Case &c : cases) {
            // Relies on the small folder using the same file names as the work folder:
            // work/movies.tc is matched with work/small/movies.tc.
            const QString fewerFile = small + u'/' + QFileInfo(c.file).fileName();
            const double all = peakOf(c.file, c.format);
            const double tenth = peakOf(fewerFile, c.format);
            // The file read: for Tellico the document inside the zip.
            const double fileGrowthMb
                = double(QFileInfo(c.parsed).size()
                      - QFileInfo(small + u'/' + QFileInfo(c.parsed).fileName()).size())
                / (1024 * 1024);
            // Subtracting the smaller import's peak removes what the program needs regardless of
            // size. If the catalogue grows by 40 MB, the limit is 200 MB, so a growth of 150 MB
            // gives 0.75 and meets the target of 1.
            report({ QStringLiteral("Import memory growth, ") + QLatin1StringView(c.name),
                all - tenth, 5 * growthMb, 1, QStringLiteral("MB") });
            out << "  (peak " << QString::number(tenth, 'f', 1) << " MB for " << fewer.size()
                << " movies, " << QString::number(all, 'f', 1) << " MB for " << records
                << "; catalogue grows " << QString::number(growthMb, 'f', 1) << " MB, the file "
                << QString::number(fileGrowthMb, 'f', 1) << " MB)\n";
        }
    }

    if (wanted("page")) {
        // Title page extraction: a 20 MB page must cost no more than ten 2 MB pages.
        const QString fixture = QString::fromUtf8(readBytes(QStringLiteral(REELDEX_BENCH_FIXTURE)));
        const QString page2 = BenchData::titlePage(fixture, 2'000'000);
        const QString page20 = BenchData::titlePage(fixture, 20'000'000);
        const QString row = QStringLiteral("The Lantern Keeper (1987)");
        QString director;
        const double t2 = timeIt(runs, [&] { director = ExtractTitlePage(page2, row).director; });
        // Overwrites director, so the check below is on the result for the 20 MB page.
        const double t20 = timeIt(runs, [&] { director = ExtractTitlePage(page20, row).director; });
        if (director.isEmpty())
            qFatal("the padded title page lost its director");
        out << "  (title page extraction of a 2 MB page: " << QString::number(t2, 'f', 2)
            << " ms)\n";
        // Tests that the time grows in line with the size. If the 2 MB page takes 3 ms, the
        // baseline is 30 ms and the limit 36 ms; a quadratic method would need about 300 ms.
        report({ QStringLiteral("Title page extraction, 20 MB vs 10 x 2 MB"), t20, 10 * t2, 1.2 });
    }

    // Start-up to a filled tree, against an empty start-up plus the list building.
    if (wanted("startup")) {
        const QString full = dir + QStringLiteral("/startup-full/");
        const QString empty = dir + QStringLiteral("/startup-empty/");
        // Removes what an earlier run left in these folders, so the full start-up sees only the
        // files written below and the empty one sees none.
        QDir(full).removeRecursively();
        QDir(empty).removeRecursively();
        QDir().mkpath(full);
        QDir().mkpath(empty);
        writeBytes(full + QStringLiteral("Movie_Data.db"), catalogue);
        writeBytes(
            full + QStringLiteral("Cast_Data.db"), readBytes(dir + QStringLiteral("/people.db")));
        // Start-ups are slow, so half the runs are made, but at least three to keep the median
        // useful: 7 runs give 3, and 10 give 5.
        const int startupRuns = std::max(3, runs / 2);
        const StartupFigures fullStart = measureStartup(full, startupRuns);
        const StartupFigures emptyStart = measureStartup(empty, startupRuns);
        // Also catches the -1 that startup() prints when it finds no tree.
        if (fullStart.rows != records)
            qFatal("start-up listed %d of %lld movies", fullStart.rows, qlonglong(records));
        // The baseline is a start-up with no catalogue plus the list building timed earlier, which
        // is the least work a filled start-up has to do.
        report({ QStringLiteral("Start-up to a filled tree"), fullStart.ms, emptyStart.ms + listAll,
            2 });
        const QString fullUtf8 = dir + QStringLiteral("/startup-utf8/");
        QDir(fullUtf8).removeRecursively();
        QDir().mkpath(fullUtf8);
        writeBytes(fullUtf8 + QStringLiteral("Movie_Data.db"), catalogueUtf8);
        writeBytes(fullUtf8 + QStringLiteral("Cast_Data.db"),
            readBytes(dir + QStringLiteral("/people.db")));
        // In turns with the Windows-1252 start-up, so a drift of the machine's speed falls on
        // both.
        std::vector<double> utf8Times, cp1252Times;
        for (int i = 0; i < startupRuns; ++i) {
            // Asks for a single run, so the medians returned are just that run's figures and the
            // two catalogues can be alternated here.
            const StartupFigures utf8Start = measureStartup(fullUtf8, 1);
            if (utf8Start.rows != records)
                qFatal(
                    "UTF-8 start-up listed %d of %lld movies", utf8Start.rows, qlonglong(records));
            utf8Times.push_back(utf8Start.ms);
            cp1252Times.push_back(measureStartup(full, 1).ms);
        }
        report({ QStringLiteral("Start-up to a filled tree, UTF-8"), median(utf8Times),
            median(cp1252Times), 1.2 });
        const double catalogueMb = double(catalogue.size()) / (1024 * 1024);
        // The limit is three times the catalogue's size on top of what an empty start-up needs: 30
        // MB of catalogue and a 60 MB empty start-up allow 150 MB.
        Row memory { QStringLiteral("Peak memory of that start-up"), fullStart.peakKb / 1024,
            3 * catalogueMb + emptyStart.peakKb / 1024, 1, QStringLiteral("MB") };
        report(memory);
        out << "  (catalogue " << QString::number(catalogueMb, 'f', 1) << " MB, empty start-up "
            << QString::number(emptyStart.peakKb / 1024, 'f', 1) << " MB)\n";
    }

    int met = 0;
    for (const Row &r : g_rows) {
        // A row without a positive baseline is not counted, because its ratio of 0 comes from
        // having nothing to compare with.
        if (r.baseline > 0 && r.ratio() <= r.target)
            ++met;
    }
    out << "\ntargets met: " << met << " of " << g_rows.size() << '\n';
    // The exit status is 1 when a target was missed, so a script can act on the result without
    // reading the table.
    return met == int(g_rows.size()) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Handled before the QCoreApplication below is created, because startup() makes its own
    // QApplication and a process may have only one application object.
    if (argc >= 3 && qstrcmp(argv[1], "startup") == 0)
        return startup(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    // Drops the program name, so args[0] is the mode.
    QStringList args = app.arguments().mid(1);
    // Looks for the name anywhere in the arguments and returns the number after it. If the name is
    // absent or is the last argument, the fallback is used.
    auto option = [&](const QString &name, int fallback) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
    };
    if (args.size() >= 2 && args[0] == u"generate")
        return generate(args[1], option(QStringLiteral("--movies"), 100000),
            option(QStringLiteral("--people"), 50000));
    // Needs the file, the format and the target catalogue, in the order importProcess passes them.
    if (args.size() >= 4 && args[0] == u"import")
        return importOnce(args[1], args[2], args[3]);
    if (args.size() >= 2 && args[0] == u"run") {
        const qsizetype only = args.indexOf(QStringLiteral("--only"));
        // Without a group name, the empty string makes run() time all the groups.
        return run(args[1], option(QStringLiteral("--runs"), 7),
            only >= 0 && only + 1 < args.size() ? args[only + 1] : QString());
    }
    std::fprintf(stderr,
        "usage: reeldex-bench generate DIR [--movies N] [--people N] | run DIR [--runs N] "
        "[--only search|change|list|export|import|page|startup] | import FILE FORMAT CATALOGUE\n");
    // Kept apart from 1, which run() returns for missed targets.
    return 2;
}
