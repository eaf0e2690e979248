/*
 * Checks where the automatic actions put their folders under database_path and what they store
 * there. Each test first points database_path at a directory inside the temporary folder, or
 * empties it, then calls the window and reads the result back through local_path, because the
 * stored paths may use another separator than Qt does. The sample description goes out to a text
 * file and comes back through the same window members, so a test changes those members between
 * storing and loading.
 */
#include "engine/tests/engine_window_fixture.h"

#include "foundation/default_values.h"

namespace {

class automatic_folders_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        // Kept after the base set-up and before a test assigns its own path, so TearDown can put
        // back the value the base class left.
        kept_database_path = database_path;
        for (const char* name : {"db", "db1", "db2"})
            QDir(folder.path()).mkdir(QString::fromLatin1(name));
    }
    void TearDown() override
    {
        database_path = kept_database_path;
        engine_window_test::TearDown();
    }
    QString kept_database_path;
};

TEST_F(automatic_folders_test, folders_below_the_database_folder_with_either_separator)
{
    // Without a database path there is no place for the folder, so its name must stay empty.
    database_path.clear();
    window->generate_folders_for_automatic_actions();
    EXPECT_TRUE(window->automatic_spectrum_folder.isEmpty());

    // The second base has backslashes and a closing separator, as in "...\db2\", and must still
    // give a path ending in "/spectra/automatic".
    for (const QString& base : {path(QStringLiteral("db1")), path(QStringLiteral("db2")).replace(QLatin1Char('/'), QLatin1Char('\\')) + QLatin1Char('\\')}) {
        SCOPED_TRACE(base.toStdString());
        database_path = base;
        window->generate_folders_for_automatic_actions();
        const QString local = local_path(window->automatic_spectrum_folder);
        EXPECT_TRUE(local.endsWith(QStringLiteral("/spectra/automatic")));
        EXPECT_TRUE(QFileInfo(local).isDir());
        EXPECT_TRUE(QFileInfo(local_path(window->path_for_automatic_substrate_update)).isDir());
        EXPECT_EQ(window->path_for_automatic_spectrum_export(), local);
    }
}

TEST_F(automatic_folders_test, the_sample_information_file_round_trip_and_its_absence)
{
    database_path = path(QStringLiteral("db"));
    window->generate_folders_for_automatic_actions();
    window->sample_description_text = QStringLiteral("Glass A000017");
    window->sample_x = 1.1f;
    window->sample_y = -250.0f;
    window->sample_z = 0.0f;
    window->store_sample_description_in_automatic_folder();
    const QString file = local_path(window->automatic_spectrum_folder) + QStringLiteral("/_____last_sample_info.txt");
    // Order and format are fixed: text, x, y, z, each closed by CR LF. 1.1f appears as "1.1" and
    // -250.0f as "-250", without float noise or trailing zeros.
    EXPECT_EQ(file_bytes(file), QByteArray("Glass A000017\r\n1.1\r\n-250\r\n0\r\n"));

    window->sample_description_text.clear();
    window->sample_x = window->sample_y = 7.0f;
    window->load_sample_description_from_automatic_folder();
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Glass A000017"));
    EXPECT_EQ(window->sample_x, 1.1f);
    EXPECT_EQ(window->sample_y, -250.0f);

    // The x line is no number and the y and z lines are absent. The text is still taken and x
    // falls back to 0 instead of keeping 1.1.
    write_file_bytes(file, "S\r\nabc\r\n");
    window->load_sample_description_from_automatic_folder();
    EXPECT_EQ(window->sample_description_text, QStringLiteral("S"));
    EXPECT_EQ(window->sample_x, 0.0f);

    QFile::remove(file);
    window->sample_x = 3.0f;
    window->load_sample_description_from_automatic_folder();
    EXPECT_EQ(window->sample_description_text, QStringLiteral("---"));
    EXPECT_EQ(window->sample_x, 0.0f);
    EXPECT_EQ(window->sample_z, 0.0f);
}

TEST_F(automatic_folders_test, an_automatic_export_names_the_files_after_the_sample)
{
    build_demo_configuration(*window);
    window->update_data();
    database_path = path(QStringLiteral("db"));
    window->sample_description_text = QStringLiteral("Pane");
    window->sample_x = 10.4f;
    window->automatic_export_of_measured_spectra();
    const QDir folder(local_path(window->automatic_spectrum_folder));
    const QStringList files = folder.entryList(QDir::Files);
    EXPECT_TRUE(files.contains(QStringLiteral("_____last_sample_info.txt")));
    // x = 10.4 appears in the name as 10; y and z, not set here, appear as 0. The wildcard leaves
    // the middle part of the name open.
    EXPECT_FALSE(files.filter(QRegularExpression(QStringLiteral("^Pane___.*___10___0___0\\.xy$"))).isEmpty());
}

}  // namespace
