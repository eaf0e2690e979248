#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/input_dialogs.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/sprachen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The start-up changes process-wide state once per process, so it is checked in a child run of this
// executable: a fresh home, a German regional setting, and the disabled test below as its only test.
TEST(FoundationStartup, StartsOnAFreshAccountWithAGermanRegionalSetting)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TOVRA_TEST_HOME", home.path());
    environment.insert("LC_ALL", "de_DE.UTF-8");
    environment.insert("LANG", "de_DE.UTF-8");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=FoundationStartupChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();

    // Nothing but the per-user folder was written into the fresh home.
    EXPECT_EQ(QDir(home.path() + "/.local/share").entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{application_name()});
}

TEST(FoundationStartupChild, DISABLED_RunsInItsFixedOrder)
{
    // Undo steps left behind by an earlier run of this instance's folder.
    ASSERT_TRUE(QDir().mkpath(undo_directory()));
    QFile left_over(undo_file(1));
    ASSERT_TRUE(left_over.open(QIODevice::WriteOnly));
    left_over.close();
    decimalseparator = QChar(',');
    ASSERT_FALSE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));

    start_foundation();

    for (const char* sub : {"downloads", "uploads", "undo_history"})
        EXPECT_TRUE(QDir(application_directory() + sub).exists()) << sub;
    EXPECT_TRUE(QDir(undo_directory()).isEmpty());

    EXPECT_EQ(windows_decimalseparator, QChar(','));
    EXPECT_EQ(decimalseparator, QChar('.'));
    EXPECT_EQ(program_format_settings.decimal_separator, QChar('.'));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    EXPECT_TRUE(view_dialog_temporary_filename.isEmpty());
    EXPECT_EQ(float_to_text_general(1.5L, 15), "1.5");
    EXPECT_EQ(single_to_string(1.5f, 0, 1), "1.5");

    // No default_values.ini: the "no file" values, and the file is written at the first regular end.
    EXPECT_TRUE(automatic_update_after_loading);
    EXPECT_EQ(thickness_slider_range, 5.0f);
    EXPECT_TRUE(store_default_values);

    ASSERT_NE(translations, nullptr);
    EXPECT_FALSE(message_board.isNull());
    EXPECT_FALSE(message_board->isVisible());
    EXPECT_TRUE(show_error_message_popups);

    start_foundation();  // a second start does nothing
    EXPECT_EQ(windows_decimalseparator, QChar(','));

    view_dialog_temporary_string = "typed";
    view_dialog_temporary_filename = "scratch.spc";
    stop_foundation();
    EXPECT_TRUE(view_dialog_temporary_string.isEmpty());
    EXPECT_TRUE(view_dialog_temporary_filename.isEmpty());
    EXPECT_EQ(translations, nullptr);
    EXPECT_TRUE(message_board.isNull());
}
