// File lists: the files of a folder grouped by base name over extension types, read from a real
// folder on a case-sensitive file system.
#include "foundation/numerics/filelist.h"
#include "foundation/tests/file_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <QFile>

#include <gtest/gtest.h>

namespace filelist_test {

using file_fixture::scratch_folder;

// Holds a folder whose names differ partly in case alone, "b.std" and "B.STD", and a list with two
// extension types. Type 0, "std", decides which elements exist; type 1, "xy", supplies a companion
// file to an element.
class file_list_folder : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.valid());
        for (const char* name : {"a.std", "a.xy", "b.std", "B.STD", "c.xy"})
            ASSERT_TRUE(file_fixture::write_file(scratch.file(QLatin1String(name)), name));
        list.Set_extension(QStringLiteral("std"), 0);
        list.Set_extension(QStringLiteral("xy"), 1);
    }

    // Returns the name and passes on by reference whether the file exists. Callers read the flag
    // in a statement after the call, since the call is what sets it.
    QString item(int index, int type_index, bool& exists) const
    {
        QString name;
        exists = list.Item(index, type_index, name);
        return name;
    }

    scratch_folder scratch;
    TFileList list;
};

TEST_F(file_list_folder, one_element_per_file_of_the_first_type_with_its_companions)
{
    ASSERT_TRUE(list.ReadFiles(scratch.path()));

    // B.STD does not have the extension "std" with regard to case; c.xy has no file of the first type.
    ASSERT_EQ(list.Count(), 2);
    // Element 0 is "a" with both files, element 1 is "b" with its "std" file alone.
    bool exists = false;
    EXPECT_EQ(item(0, 0, exists), scratch.file(QStringLiteral("a.std")));
    EXPECT_TRUE(exists);
    EXPECT_EQ(item(0, 1, exists), scratch.file(QStringLiteral("a.xy")));
    EXPECT_TRUE(exists);
    EXPECT_TRUE(QFile::exists(item(0, 1, exists)));
    EXPECT_EQ(item(1, 0, exists), scratch.file(QStringLiteral("b.std")));
    EXPECT_TRUE(exists);
    // A companion that is not there gives the text "---" together with false, so the name must not
    // be used as a path before the flag is checked.
    EXPECT_EQ(item(1, 1, exists), QStringLiteral("---"));
    EXPECT_FALSE(exists);

    QString name;
    EXPECT_TRUE(list.Item(0, QStringLiteral("xy"), name));
    EXPECT_EQ(name, scratch.file(QStringLiteral("a.xy")));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(file_list_folder, lookups_by_name_ignore_case)
{
    ASSERT_TRUE(list.ReadFiles(scratch.path()));
    EXPECT_EQ(list.IndexOf(QStringLiteral("A")), 0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("b")), 1);
    // IndexOf searches the elements, and "c" has none because it lacks a "std" file. Included
    // answers for the file names: "C.XY" is found although "c" is no element, but "c.std" is on no
    // disk and is not.
    EXPECT_EQ(list.IndexOf(QStringLiteral("c")), -1);
    EXPECT_TRUE(list.Included(QStringLiteral("C.XY")));
    EXPECT_TRUE(list.Included(QStringLiteral("b.STD")));
    EXPECT_FALSE(list.Included(QStringLiteral("c.std")));
}

TEST_F(file_list_folder, a_companion_in_other_case_is_given_by_the_name_it_has_on_disk)
{
    ASSERT_TRUE(file_fixture::write_file(scratch.file(QStringLiteral("D.XY")), "d"));
    ASSERT_TRUE(file_fixture::write_file(scratch.file(QStringLiteral("d.std")), "d"));
    ASSERT_TRUE(list.ReadFiles(scratch.path()));

    const int d = list.IndexOf(QStringLiteral("d"));
    // Stops before item is asked for index -1, which would only add an out-of-range message to the
    // failure.
    ASSERT_GE(d, 0);
    bool exists = false;
    const QString companion = item(d, 1, exists);
    EXPECT_TRUE(exists);
    // The element is named "d" and the type "xy", but joining them to "d.xy" would name a file
    // that a case-sensitive system does not have. The spelling on disk must be returned.
    EXPECT_EQ(companion, scratch.file(QStringLiteral("D.XY")));
    EXPECT_TRUE(QFile::exists(companion));
}

TEST_F(file_list_folder, reading_again_without_clear_appends)
{
    ASSERT_TRUE(list.ReadFiles(scratch.path()));
    // The trailing "/" must not end up doubled in the names, which are compared as text below.
    ASSERT_TRUE(list.ReadFiles(scratch.path() + u'/'));
    EXPECT_EQ(list.Count(), 4);
    bool exists = false;
    // The second reading put "a" at index 2 and "b" at index 3. IndexOf still gives the first
    // match, 1.
    EXPECT_EQ(item(3, 0, exists), scratch.file(QStringLiteral("b.std")));
    EXPECT_EQ(list.IndexOf(QStringLiteral("b")), 1);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(file_list_folder, a_folder_written_with_backslashes_reads_alike)
{
    ASSERT_TRUE(list.ReadFiles(QString(scratch.path()).replace(u'/', u'\\')));
    ASSERT_EQ(list.Count(), 2);
    bool exists = false;
    // The returned name may hold the separators of the folder text, so "\" is turned into "/"
    // before the file system is asked.
    EXPECT_TRUE(QFile::exists(QString(item(0, 1, exists)).replace(u'\\', u'/')));
    EXPECT_TRUE(exists);
}

TEST_F(file_list_folder, a_missing_folder_reads_nothing)
{
    EXPECT_FALSE(list.ReadFiles(scratch.file(QStringLiteral("missing"))));
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(file_list_folder, items_out_of_range_are_reported)
{
    ASSERT_TRUE(list.ReadFiles(scratch.path()));
    struct bad_item {
        int index;
        int type_index;
        const char* message;
    };
    // Each case has one index out of range, just past the end or -1, so the message shows which of
    // the two was refused. The folder gives two elements and there are two types, which makes 2
    // the first bad value for both.
    for (const bad_item& bad : {bad_item{0, 2, "2 is no legal typ index! [FileList]"},
                                bad_item{0, -1, "-1 is no legal typ index! [FileList]"},
                                bad_item{2, 0, "2 out of bounds! [FileList]"},
                                bad_item{-1, 1, "-1 out of bounds! [FileList]"}}) {
        // Clears the log so that each round sees its own message alone.
        scripted_dialogs().clear();
        QString name = QStringLiteral("unchanged");
        EXPECT_FALSE(list.Item(bad.index, bad.type_index, name));
        // A refused call leaves the caller's text as it was.
        EXPECT_EQ(name, QStringLiteral("unchanged"));
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{QLatin1String(bad.message)});
    }

    scripted_dialogs().clear();
    QString name;
    // Types are looked up with regard to case, unlike base names: "xy" is defined and "XY" is not.
    EXPECT_FALSE(list.Item(0, QStringLiteral("XY"), name));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("XY not defined! [FileList]")});
}

TEST(file_list, extension_types)
{
    TFileList list;
    // A new list already answers for index 0, with an empty extension that reads as ".".
    EXPECT_EQ(list.typ_of_index(0), QStringLiteral("."));
    // Setting index 2 first makes the types below it exist as well: index 1 stays empty and gives
    // ".", while index 3 is past the end and gives an empty text.
    list.Set_extension(QStringLiteral("b"), 2);
    list.Set_extension(QStringLiteral("oc"), 0);
    EXPECT_EQ(list.typ_of_index(0), QStringLiteral(".oc"));
    EXPECT_EQ(list.typ_of_index(1), QStringLiteral("."));
    EXPECT_EQ(list.typ_of_index(2), QStringLiteral(".b"));
    EXPECT_EQ(list.typ_of_index(3), QString());
    EXPECT_EQ(list.index_of_typ(QStringLiteral("b")), 2);
    EXPECT_EQ(list.index_of_typ(QStringLiteral("B")), -1);
    list.Set_extension(QStringLiteral("b"), 1);
    // With "b" given for index 1 too, the lookup must still answer 2 and not the lower index.
    EXPECT_EQ(list.index_of_typ(QStringLiteral("b")), 2);

    list.Clear_Extensions();
    // Back to the state of a new list: one empty type at index 0 and nothing after it.
    EXPECT_EQ(list.typ_of_index(0), QStringLiteral("."));
    EXPECT_EQ(list.typ_of_index(1), QString());
    EXPECT_EQ(list.index_of_typ(QStringLiteral("oc")), -1);
}

}  // namespace filelist_test
