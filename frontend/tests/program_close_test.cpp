// Closing a program's main window ends the program, with the windows a user opened beside it still
// open. Each program runs as a process of its own on a virtual X screen and is worked with keys and
// clicks through the X server; its main window gets the close request a desktop sends. The process
// must end by itself, cleanly and without a sanitizer report.

#include "test_support/virtual_screen.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

// Starting under the sanitizers on a loaded machine is slow; what a user's action opens comes soon.
constexpr int start_limit_ms = 180000;
constexpr int window_limit_ms = 30000;
// The time the program has to end after the user answered its close question.
constexpr int end_limit_ms = 2000;
// The leak check at the end of a sanitizer build reads the whole heap; the program's own part
// has ended when its windows are gone.
constexpr int leak_check_limit_ms = 60000;

QStringList keys_down(int times)
{
    QStringList keys;
    for (int i = 0; i < times; ++i)
        keys << QStringLiteral("Down");
    return keys;
}

class program_close_test : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(screen.failure().isEmpty()) << screen.failure().toStdString(); }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    void start(const QString& executable, const QStringList& arguments = {})
    {
        program.setProcessEnvironment(screen.environment());
        program.setWorkingDirectory(QFileInfo(executable).path());
        program.start(executable, arguments);
        ASSERT_TRUE(program.waitForStarted()) << program.errorString().toStdString();
    }
    // The program's visible window whose title contains title, once it is there; 0 when it does
    // not come within the limit.
    uint32_t window_titled(const QString& title, int limit_ms = window_limit_ms)
    {
        uint32_t found = 0;
        (void)QTest::qWaitFor(
            [&] {
                const QList<uint32_t> windows = screen.windows_of(program.processId(), title);
                found = windows.isEmpty() ? 0 : windows.front();
                return found != 0 || program.state() == QProcess::NotRunning;
            },
            limit_ms);
        return found;
    }
    QStringList window_titles()
    {
        QStringList titles;
        for (const uint32_t window : screen.windows_of(program.processId()))
            titles << screen.title_of(window);
        return titles;
    }
    // The window that the program shows next, beside those it shows now.
    uint32_t next_window(const QList<uint32_t>& before)
    {
        uint32_t found = 0;
        (void)QTest::qWaitFor(
            [&] {
                for (const uint32_t window : screen.windows_of(program.processId()))
                    if (!before.contains(window))
                        found = window;
                return found != 0;
            },
            window_limit_ms);
        return found;
    }
    // Opens a menu of the window by open (a click on its title or its key), then walks it with the
    // keys, each next key once the menu (or the submenu "Right" opens) is up, and chooses the item.
    void choose(uint32_t window, const std::function<bool()>& open, const QStringList& keys)
    {
        QList<uint32_t> before = screen.windows_of(program.processId());
        ASSERT_TRUE(open());
        ASSERT_NE(next_window(before), 0u) << "no menu came";
        for (const QString& key : keys) {
            before = screen.windows_of(program.processId());
            ASSERT_TRUE(screen.press(window, {key}));
            if (key == QStringLiteral("Right"))
                ASSERT_NE(next_window(before), 0u) << "no submenu came";
        }
        ASSERT_TRUE(screen.press(window, {QStringLiteral("Return")}));
    }
    // After the user's last answer: the windows go and the process ends within the limits, with
    // exit code 0 and no sanitizer report.
    void expect_program_ends()
    {
        QElapsedTimer clock;
        clock.start();
        const bool windows_gone = QTest::qWaitFor(
            [&] { return program.state() == QProcess::NotRunning || screen.windows_of(program.processId()).isEmpty(); },
            end_limit_ms);
        EXPECT_TRUE(windows_gone) << "still open after " << clock.elapsed()
                                  << " ms: " << window_titles().join(u'|').toStdString();
        const bool ended = program.waitForFinished(leak_check_limit_ms);
        ASSERT_TRUE(ended) << "the process still runs " << clock.elapsed() << " ms after the close: "
                           << window_titles().join(u'|').toStdString();
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
        for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
            EXPECT_FALSE(errors.contains(QLatin1String(report))) << errors.toStdString();
    }

    virtual_screen screen;
    QProcess program;
};

TEST_F(program_close_test, the_engine_ends_with_its_workbook_message_board_and_device_list_open)
{
    start(QStringLiteral(KELDO_PROGRAM));
    const uint32_t main_window = window_titled(QStringLiteral("start.kq2"), start_limit_ms);
    ASSERT_NE(main_window, 0u) << program.readAllStandardError().toStdString();

    // The tool bar's "Workbook" button, fifth from the left.
    ASSERT_TRUE(screen.click(main_window, 417, 29));
    ASSERT_NE(window_titled(QStringLiteral("Workbook")), 0u) << window_titles().join(u'|').toStdString();
    // "Objects" (its first item selected): its last item "Spectrometers", and its tenth "Message board".
    const auto objects = [&] { return screen.press(main_window, {QStringLiteral("alt+o")}); };
    choose(main_window, objects, {QStringLiteral("Up")});
    ASSERT_NE(window_titled(QStringLiteral("Spectrometer list")), 0u) << window_titles().join(u'|').toStdString();
    choose(main_window, objects, keys_down(9));
    ASSERT_NE(window_titled(QStringLiteral("Message board")), 0u) << window_titles().join(u'|').toStdString();

    const QList<uint32_t> open = screen.windows_of(program.processId());
    ASSERT_TRUE(screen.request_close(main_window));
    // "Are you sure to close the program?": "Yes", the default button.
    const uint32_t question = next_window(open);
    ASSERT_NE(question, 0u) << window_titles().join(u'|').toStdString();
    ASSERT_TRUE(screen.press(question, {QStringLiteral("Return")}));
    expect_program_ends();
}

// The demonstration installation in a folder of its own, with the operator program beside it (a
// hard link: the program takes its base folder from where it lies). No module is started.
class operator_installation {
public:
    operator_installation()
    {
        const QString demo = QStringLiteral(QT_TESTCASE_SOURCEDIR) + QStringLiteral("/../data/demo");
        QDirIterator files(demo, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString target = folder.filePath(QDir(demo).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::copy(file, target))
                failure = QStringLiteral("could not copy ") + file;
        }
        QFile autostart(folder.filePath(QStringLiteral("tovra_autostart.ini")));
        if (!autostart.open(QIODevice::WriteOnly | QIODevice::Truncate))
            failure = QStringLiteral("could not empty the module list");
        if (::link(QFile::encodeName(QStringLiteral(TOVRA_PROGRAM)).constData(),
                   QFile::encodeName(program()).constData()) != 0)
            failure = QStringLiteral("could not link the program into ") + folder.path();
    }
    QString program() const { return folder.filePath(QStringLiteral("tovra")); }

    QTemporaryDir folder;
    QString failure;
};

// Menu titles of the operator window, clicked: it has no mnemonics.
constexpr QPoint actions_menu(166, 8);
constexpr QPoint settings_menu(354, 8);

TEST_F(program_close_test, the_operator_window_ends_with_its_workbook_message_board_and_device_list_open)
{
    const operator_installation installation;
    ASSERT_TRUE(installation.failure.isEmpty()) << installation.failure.toStdString();
    start(installation.program());
    const uint32_t main_window = window_titled(QStringLiteral("operator window"), start_limit_ms);
    ASSERT_NE(main_window, 0u) << program.readAllStandardError().toStdString();
    // A menu opened by a click on its title, nothing selected in it.
    const auto menu = [&](QPoint title) {
        return [this, main_window, title] { return screen.click(main_window, title.x(), title.y()); };
    };

    // "Actions": "Open workbook", "Show messages", and "Login to modify product" with the password.
    choose(main_window, menu(actions_menu), keys_down(12));
    ASSERT_NE(window_titled(QStringLiteral("Workbook")), 0u) << window_titles().join(u'|').toStdString();
    choose(main_window, menu(actions_menu), keys_down(3));
    ASSERT_NE(window_titled(QStringLiteral("Message board")), 0u) << window_titles().join(u'|').toStdString();
    choose(main_window, menu(actions_menu), keys_down(9));
    const uint32_t password = window_titled(QStringLiteral("Password Dialog"));
    ASSERT_NE(password, 0u) << window_titles().join(u'|').toStdString();
    ASSERT_TRUE(screen.type(password, QStringLiteral("7k8w2p9d4x")));
    ASSERT_TRUE(screen.press(password, {QStringLiteral("Return")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.windows_of(program.processId(), QStringLiteral("Password")).isEmpty(); },
                                window_limit_ms));
    // "Settings" > "Prediction" > "ZUNA configuration": the coating-design window; its "Objects" >
    // "Spectrometers", third from the end.
    choose(main_window, menu(settings_menu), keys_down(19) << QStringLiteral("Right") << QStringLiteral("Down"));
    const uint32_t design = window_titled(QStringLiteral("prediction.mvd"));
    ASSERT_NE(design, 0u) << window_titles().join(u'|').toStdString();
    choose(design, [&] { return screen.press(design, {QStringLiteral("alt+o")}); },
           {QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up")});
    ASSERT_NE(window_titled(QStringLiteral("Spectrometer list")), 0u) << window_titles().join(u'|').toStdString();

    ASSERT_TRUE(screen.request_close(main_window));
    expect_program_ends();
}

}  // namespace
