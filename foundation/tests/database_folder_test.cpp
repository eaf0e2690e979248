// Which folder becomes the database where none is set: the one the user chose and the program
// remembered, the program's own, or the user's, made on first use; on real folders of the user's
// home, each case starting without a remembered folder and without a database of the user's.

#include "foundation/database_folder.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/tests/file_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using file_fixture::scratch_folder;

class database_folder_test : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(create_startup_folders());
        ASSERT_TRUE(folder.valid());
        forget();
        create_message_board();
        message_board->clear();
    }
    void TearDown() override { forget(); }
    static void forget()
    {
        QFile::remove(local_path(remembered_database_file()));
        QDir(local_path(user_database_folder())).removeRecursively();
        QFile::remove(local_path(user_database_folder()));
    }
    QString database(const QString& name) const
    {
        const QString made = folder.file(name);
        EXPECT_TRUE(create_database_folder(made));
        return made;
    }

    scratch_folder folder;
};

TEST_F(database_folder_test, the_remembered_folder_comes_before_the_programs_and_the_users_last)
{
    const QString program = folder.path() + QStringLiteral("/program/");
    const QString beside_program = database(QStringLiteral("program/database"));
    ASSERT_EQ(program_database_folder(program), beside_program);
    const QString chosen = database(QStringLiteral("chosen by the user"));
    ASSERT_TRUE(remember_database_folder(chosen));
    EXPECT_EQ(remembered_database_folder(), chosen);

    EXPECT_EQ(standard_database_folder(program), chosen);
    // A remembered folder that lost its subfolders gives way.
    ASSERT_TRUE(QDir(chosen + QStringLiteral("/coatings")).removeRecursively());
    EXPECT_EQ(standard_database_folder(program), beside_program);
    // Neither: the user's own, made and said once.
    EXPECT_EQ(standard_database_folder(folder.file(QStringLiteral("elsewhere"))), user_database_folder());
    EXPECT_TRUE(is_database_folder(user_database_folder()));
    EXPECT_EQ(standard_database_folder(folder.file(QStringLiteral("elsewhere"))), user_database_folder());
    EXPECT_EQ(message_board->lines().filter(QStringLiteral("Material database created in ")),
              QStringList{QStringLiteral("Material database created in ") + user_database_folder()});
}

TEST_F(database_folder_test, a_users_database_that_cannot_be_made_is_said_and_gives_none)
{
    QFile blocking(local_path(user_database_folder()));
    ASSERT_TRUE(blocking.open(QIODevice::WriteOnly));
    blocking.close();
    EXPECT_TRUE(standard_database_folder(folder.path()).isEmpty());
    EXPECT_FALSE(message_board->lines().filter(QStringLiteral("could not be created in ") + user_database_folder())
                     .isEmpty());
    // Nor does a folder with a file in place of a subfolder become one.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("half/materials")));
    ASSERT_TRUE(file_fixture::write_file(folder.file(QStringLiteral("half/coatings")), "x"));
    EXPECT_FALSE(create_database_folder(folder.file(QStringLiteral("half"))));
    EXPECT_FALSE(is_database_folder(folder.file(QStringLiteral("half"))));
}

}  // namespace
