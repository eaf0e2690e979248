// Work lets the event loop run only through the wait helper (foundation/timing.h), which makes it
// announce what it holds. This test reads the program's sources and fails on any other place that
// runs the event loop by hand: processEvents, a QEventLoop, a window made modal by hand or a
// dialog's own exec(), outside the few places listed here with their reasons.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace {

struct allowed_place {
    const char* file;
    const char* reason;
};

// Paths relative to the source root.
const allowed_place allowed_places[] = {
    {"foundation/timing.cpp", "the wait helper itself: Delay and handle_pending_events"},
    {"foundation/modal_window.h", "show_window_modally: a window shown application-modal until it is hidden"},
    {"foundation/modal_dialog.cpp", "run_modal: every modal dialog, through the runner that tests replace"},
    {"foundation/user_dialogs.cpp", "the message boxes and questions behind the service that tests answer"},
    {"frontend/main.cpp", "the splash screen drawn at start-up, before any model or work exists"},
    {"engine/fit_routine.cpp",
     "events served after each model evaluation of the fit, which is announced as the running fit holding its "
     "parameters, their targets and every spectrum"},
    {"platform/tinkerforge/ip_connection.cpp",
     "the brick daemon's connect and answer waits, in 5-ms slices on the GUI thread: every caller on that thread is "
     "a device window or script word that announced the wait for the brick daemon holding itself and its device"},
};

// Folders that hold no program code.
const QSet<QString> skipped_folders{"tests", "test_support", "bench", "fuzz", "build"};

// The program's source files under folder, as paths relative to root.
void add_program_files(const QDir& root, const QString& folder, QStringList& files)
{
    const QDir here(root.filePath(folder));
    for (const QFileInfo& entry : here.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString relative = folder.isEmpty() ? entry.fileName() : folder + u'/' + entry.fileName();
        if (entry.isDir()) {
            if (!skipped_folders.contains(entry.fileName()) && !entry.fileName().startsWith(u'.'))
                add_program_files(root, relative, files);
        } else if (entry.suffix() == QStringLiteral("cpp") || entry.suffix() == QStringLiteral("h")) {
            files << relative;
        }
    }
}

// The event-loop places of one file's text, as "line: text".
QStringList event_loop_lines(const QString& text)
{
    static const QRegularExpression loop_runner(
        QStringLiteral(R"(\bprocessEvents\b|\bQEventLoop\b|\bQt::(ApplicationModal|WindowModal)\b)"));
    static const QRegularExpression exec_call(QStringLiteral(R"((\w+)\s*(\.|->)\s*exec\s*\(\s*\))"));
    QStringList found;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        bool runs_loop = loop_runner.match(line).hasMatch();
        // A query's exec() runs its statement, not an event loop.
        for (auto calls = exec_call.globalMatch(line); calls.hasNext() && !runs_loop;) {
            const QString receiver = calls.next().captured(1);
            const QRegularExpression query_declared(QStringLiteral(R"(\bQSqlQuery\s+%1\b)").arg(receiver));
            runs_loop = !query_declared.match(text).hasMatch();
        }
        if (runs_loop)
            found << QString::number(i + 1) + QStringLiteral(": ") + line.trimmed();
    }
    return found;
}

TEST(EventLoopPlaces, only_the_wait_helper_and_the_listed_places_run_the_event_loop)
{
    const QString root = QStringLiteral(TOVRA_SOURCE_ROOT);
    ASSERT_TRUE(QFileInfo(root + QStringLiteral("/foundation/timing.cpp")).exists()) << root.toStdString();
    std::map<QString, QString> allowed;
    for (const allowed_place& place : allowed_places)
        allowed[QString::fromUtf8(place.file)] = QString::fromUtf8(place.reason);

    QStringList files;
    add_program_files(QDir(root), QString(), files);
    QSet<QString> allowed_seen;
    QStringList unlisted;
    for (const QString& relative : files) {
        QFile file(root + u'/' + relative);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        const QStringList places = event_loop_lines(QString::fromUtf8(file.readAll()));
        if (places.isEmpty())
            continue;
        if (allowed.contains(relative)) {
            allowed_seen.insert(relative);
            continue;
        }
        for (const QString& place : places)
            unlisted << relative + u':' + place;
    }
    EXPECT_GT(files.size(), 500);
    EXPECT_TRUE(unlisted.isEmpty()) << "The event loop runs outside the wait helper (Delay, handle_pending_events "
                                       "in foundation/timing.h) at:\n"
                                    << unlisted.join(u'\n').toStdString();
    // A listed place that no longer runs the event loop leaves the list.
    for (const auto& [file, reason] : allowed)
        EXPECT_TRUE(allowed_seen.contains(file)) << file.toStdString() << " (" << reason.toStdString()
                                                 << ") no longer runs the event loop";
}

TEST(EventLoopPlaces, the_reader_finds_each_kind_of_place_and_passes_queries)
{
    struct sample {
        const char* text;
        int places;
    };
    const sample samples[] = {
        {"QCoreApplication::processEvents();", 1},
        {"QEventLoop loop;\nloop.exec();", 2},
        {"window.setWindowModality(Qt::ApplicationModal);", 1},
        {"dialog->exec();", 1},
        {"QSqlQuery marking(db);\nmarking.exec();", 0},
        {"connection.exec(statement);", 0},
        {"Delay(25, sliding);\nhandle_pending_events(work);", 0},
    };
    for (const sample& each : samples)
        EXPECT_EQ(event_loop_lines(QString::fromUtf8(each.text)).size(), each.places) << each.text;
}

}  // namespace
