// The material database in its folder form and in the SQL tables of a real MariaDB server:
// materials exported and imported again.

#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/string_list_file.h"
#include "foundation/tests/file_fixture.h"
#include "materials/config_db_access.h"
#include "materials/df_list.h"
#include "materials/material_folder_database.h"
#include "materials/material_sql_tables.h"
#include "materials/mixing_models.h"
#include "materials/mixture_binding.h"
#include "materials/tests/test_helpers.h"
#include "test_support/mariadb_server.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

namespace material_database_test {

class material_database_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        scripted_dialogs().clear();
        register_material_database();
        ASSERT_TRUE(create_startup_folders());
        ASSERT_TRUE(folder.valid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("materials")));
        database_path = folder.path();
    }
    void TearDown() override
    {
        database_path.clear();
        make_material_database = nullptr;
    }

    // A list on the database folder.
    std::unique_ptr<Tdf_list> new_list()
    {
        auto list = std::make_unique<Tdf_list>();
        list->update_database_path();
        return list;
    }
    QString material_file(const QString& name) const { return folder.file(QStringLiteral("materials/") + name); }
    QStringList header_of(const QString& name) const
    {
        QStringList lines;
        EXPECT_TRUE(load_string_list(material_file(name + QStringLiteral(".oc")), lines));
        return lines;
    }
    static void export_row(Tdf_list& list, const generic_keldo_object& material, bool silent)
    {
        list.grid_row = list.index_of(&material) + 1;
        list.database_export_action(silent);
    }
    // Glass and TiO2 and a Bruggeman mixture of both.
    generic_keldo_object& mixture_of_two(Tdf_list& list, const char* type)
    {
        constant_material(list, QStringLiteral("Glass"), {2.3f, 0});
        constant_material(list, QStringLiteral("TiO2"), {5.8f, 0.1f});
        generic_keldo_object& mixture = add_material(list, QString::fromLatin1(type), QStringLiteral("Cermet"));
        auto& binding = dynamic_cast<mixture_binding&>(mixture);
        binding.set_temporary_indexes(1, 2);
        binding.assign_volume_fraction(0.3f);
        mixture.update_after_loading();
        scripted_dialogs().clear();
        return mixture;
    }

    file_fixture::scratch_folder folder;
};

TEST_F(material_database_test, export_writes_object_file_and_header)
{
    auto list = new_list();
    generic_keldo_object& glass = constant_material(*list, QStringLiteral("Glass"), {2.3f, 0});
    export_row(*list, glass, true);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{}) << list->filepath_database().toStdString();
    const QStringList header = header_of(QStringLiteral("Glass"));
    ASSERT_EQ(header.size(), 8);
    EXPECT_EQ(header[0], "Glass");
    EXPECT_EQ(header[1], "Imported dielectric function");
    EXPECT_EQ(header[2], " 1.00000000000000E+0003");
    EXPECT_EQ(header[3], " 2.00000000000000E+0003");
    EXPECT_EQ(header[5], "");
    EXPECT_EQ(header[7], "");
    EXPECT_EQ(header_number(-2.5e-12f).size(), 23);

    // A lowered generation stands in the object file; the overwrite question comes first.
    const float generation_before = program_object_version;
    scripted_dialogs().queue_text(QStringLiteral("4.5"));
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_text(QStringLiteral("Author A"));
    scripted_dialogs().queue_text(QStringLiteral("Second export"));
    export_row(*list, glass, false);
    EXPECT_EQ(program_object_version, generation_before);
    QBuffer head;
    head.setData(file_fixture::read_file(material_file(QStringLiteral("Glass.b"))).left(4));
    head.open(QIODevice::ReadOnly);
    EXPECT_FLOAT_EQ(read_single(head), 4.5f);
    EXPECT_EQ(header_of(QStringLiteral("Glass"))[5], "Author A");
    EXPECT_EQ(header_of(QStringLiteral("Glass"))[7], "Second export");

    scripted_dialogs().clear();
    export_row(*list, glass, true);  // answered No
    EXPECT_EQ(scripted_dialogs().log.front().text, "Overwrite existing database item?");
    EXPECT_EQ(header_of(QStringLiteral("Glass"))[7], "Second export");
}

TEST_F(material_database_test, names_are_found_without_regard_to_case)
{
    {
        auto list = new_list();
        export_row(*list, constant_material(*list, QStringLiteral("Glass"), {2.3f, 0}), true);
    }
    auto list = new_list();
    EXPECT_TRUE(list->df_in_database(QStringLiteral("vacuum")));
    EXPECT_FALSE(list->material_exists_in_database(QStringLiteral("vacuum")));
    EXPECT_TRUE(list->df_in_database(QStringLiteral("GLASS")));
    ASSERT_TRUE(list->database_import_file(QStringLiteral("glass")));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->name(), "glass");
    EXPECT_EQ(dynamic_cast<nv_dielectric_function&>(*list->item(1)).real_data.front(), 2.3f);
}

TEST_F(material_database_test, mixtures_carry_their_constituents)
{
    {
        // An older-model mixture takes its constituents along.
        auto list = new_list();
        export_row(*list, mixture_of_two(*list, "Maxwell-Garnett model"), true);
        EXPECT_TRUE(list->df_in_database(QStringLiteral("TiO2")));
        EXPECT_TRUE(list->df_in_database(QStringLiteral("Glass")));
        EXPECT_EQ(header_of(QStringLiteral("Cermet")).mid(8), (QStringList{"Glass", "TiO2"}));
    }
    {
        auto list = new_list();
        generic_keldo_object& cermet = mixture_of_two(*list, "Bruggeman model");
        scripted_dialogs().queue_button(dialog_answer::yes);
        export_row(*list, cermet, true);
        EXPECT_EQ(header_of(QStringLiteral("Cermet")).mid(1, 1), QStringList{"Bruggeman model"});
        EXPECT_EQ(header_of(QStringLiteral("Cermet")).mid(8), (QStringList{"Glass", "TiO2"}));
    }
    auto imported = new_list();
    ASSERT_TRUE(imported->database_import_file(QStringLiteral("Cermet")));
    ASSERT_EQ(imported->count(), 4);
    const mixture_components* parts = dynamic_cast<mixture_binding&>(*imported->item(1)).components();
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->matrix_name(), "Glass");
    EXPECT_EQ(parts->particle_name(), "TiO2");

    auto added = new_list();
    generic_keldo_object& sum = mixture_of_two(*added, "Add susceptibilities");
    scripted_dialogs().queue_button(dialog_answer::yes);
    export_row(*added, sum, true);
    EXPECT_EQ(header_of(QStringLiteral("Cermet")).size(), 10);
    auto alone = new_list();
    ASSERT_TRUE(alone->database_import_file(QStringLiteral("Cermet")));
    EXPECT_EQ(alone->count(), 2);
}

TEST_F(material_database_test, broken_files_and_names_leave_nothing_behind)
{
    ASSERT_TRUE(save_string_list({"Broken", "Imported dielectric function"}, material_file("Broken.oc")));
    ASSERT_TRUE(file_fixture::write_file(material_file("Broken.b"), "xx"));
    auto list = new_list();
    EXPECT_FALSE(list->database_import_file(QStringLiteral("Broken")));
    EXPECT_EQ(list->count(), 1);

    for (const QString& bad : {QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("a\\b")}) {
        scripted_dialogs().clear();
        generic_keldo_object& material = constant_material(*list, QStringLiteral("x"), {1, 0});
        rename_object(material, bad);
        export_row(*list, material, true);
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{bad + " is no legal filename!"});
    }
    EXPECT_EQ(QDir(folder.file(QStringLiteral("materials"))).entryList(QDir::Files).size(), 2);
}

// ---- The SQL tables ----

class material_sql_test : public material_database_test {
protected:
    void SetUp() override
    {
        material_database_test::SetUp();
        mariadb_server& server = mariadb_server::shared();
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        ASSERT_TRUE(window.MySQL_Connection.open(server.fresh_database(QStringLiteral("materials"))))
            << window.MySQL_Connection.last_error().toStdString();
        ASSERT_TRUE(Tconfig_db_access::create_tables(window.MySQL_Connection))
            << window.MySQL_Connection.last_error().toStdString();
        MySQL_database_window = &window;
        use_sql_database = true;
    }
    void TearDown() override
    {
        use_sql_database = false;
        MySQL_database_window = nullptr;
        material_database_test::TearDown();
    }
    int rows(const QString& table)
    {
        return window.MySQL_Connection.select_value(QStringLiteral("select count(*) from ") + table)
            .value_or(QVariant(-1))
            .toInt();
    }
    Tconfig_db_access window;
};

TEST_F(material_sql_test, export_is_an_upsert_and_imports_back)
{
    auto list = new_list();
    generic_keldo_object& glass = constant_material(*list, QStringLiteral("Glass"), {2.3f, 0});
    list->grid_row = 2;
    database_export_action_sql(*list, true);
    ASSERT_EQ(rows(QStringLiteral("material")), 1) << scripted_dialogs().messages().join(u'\n').toStdString();
    const QVariant key = window.MySQL_Connection.select_value(QStringLiteral("select idx from material")).value();
    scripted_dialogs().queue_button(dialog_answer::yes);
    dynamic_cast<nv_dielectric_function&>(glass).database_tag = QStringLiteral("float glass");
    ASSERT_TRUE(database_export_single_sql(*list, 1, QStringLiteral("DF of"), true));
    EXPECT_EQ(rows(QStringLiteral("material")), 1);
    EXPECT_EQ(rows(QStringLiteral("material_blob")), 1);
    EXPECT_EQ(rows(QStringLiteral("material_png")), 1);
    EXPECT_EQ(window.MySQL_Connection.select_value(QStringLiteral("select idx from material")).value(), key);
    EXPECT_EQ(window.MySQL_Connection.select_value(QStringLiteral("select comment from material")).value(), "---");

    EXPECT_TRUE(df_in_database_sql(QStringLiteral("VACUUM")));
    EXPECT_TRUE(df_in_database_sql(QStringLiteral("vacuum")));
    EXPECT_FALSE(df_in_database_sql(QStringLiteral("Lead")));
    EXPECT_EQ(get_type_of_sql_material(QStringLiteral("GLASS")), "Imported dielectric function");

    auto imported = new_list();
    ASSERT_TRUE(database_import_sql(*imported, QStringLiteral("glass")));
    ASSERT_EQ(imported->count(), 2);
    auto& copy = dynamic_cast<nv_dielectric_function&>(*imported->item(1));
    EXPECT_EQ(copy.name(), "glass");
    EXPECT_EQ(copy.database_comment, "---");
    EXPECT_EQ(copy.database_tag, "float glass");
    EXPECT_FALSE(database_import_sql(*imported, QStringLiteral("Lead")));
}

TEST_F(material_sql_test, mixtures_keep_their_constituents_in_the_notes)
{
    auto list = new_list();
    list->grid_row = list->index_of(&mixture_of_two(*list, "Bruggeman model")) + 1;
    database_export_action_sql(*list, true);
    EXPECT_EQ(window.MySQL_Connection.select_value(QStringLiteral("select object_notes from material")).value(),
              "Glass\n\rTiO2");
    for (int32_t row : {2, 3}) {
        list->grid_row = row;
        database_export_action_sql(*list, true);
    }
    EXPECT_EQ(rows(QStringLiteral("material")), 3);
    auto imported = new_list();
    ASSERT_TRUE(database_import_sql(*imported, QStringLiteral("Cermet")));
    ASSERT_EQ(imported->count(), 4);
    const mixture_components* parts = dynamic_cast<mixture_binding&>(*imported->item(1)).components();
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->matrix_name(), "Glass");
    EXPECT_EQ(parts->particle_name(), "TiO2");
}

TEST_F(material_sql_test, a_failed_export_leaves_no_row)
{
    ASSERT_TRUE(window.MySQL_Connection.exec(QStringLiteral("drop table material_png")));
    auto list = new_list();
    constant_material(*list, QStringLiteral("Glass"), {2.3f, 0});
    EXPECT_FALSE(database_export_single_sql(*list, 1, QStringLiteral("DF of"), true));
    EXPECT_EQ(rows(QStringLiteral("material")), 0);
    EXPECT_EQ(rows(QStringLiteral("material_blob")), 0);
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages()[0].startsWith("Export of Glass to the SQL database failed: "));
}

TEST(material_sql_statements, sql_server_texts_run_on_sqlite)
{
    EXPECT_EQ(material_sql_statement(sql_server_kind::sql_server, material_statement::row_of_name),
              "select * from material where \"name\" = ?");
    EXPECT_EQ(material_sql_statement(sql_server_kind::sql_server, material_statement::blob_rows),
              "select \"idx\" from material_blob where \"material_idx\" = ?");
    EXPECT_EQ(material_sql_statement(sql_server_kind::mariadb, material_statement::insert_layer_stack),
              "insert into layer_stack (description, tag, data) values (?, ?, ?)");
    sql_connection sqlite;
    ASSERT_TRUE(sqlite.open({sql_server_kind::sqlite, {}, 0, {}, QStringLiteral(":memory:"), {}, {}}));
    ASSERT_TRUE(Tconfig_db_access::create_tables(sqlite)) << sqlite.last_error().toStdString();
    const auto statement = [](material_statement s) { return material_sql_statement(sql_server_kind::sql_server, s); };
    const QString quoted = QStringLiteral("O'Neil \"glass\"");
    ASSERT_TRUE(sqlite.exec(statement(material_statement::insert_row),
                            {quoted, "t", 5.24, 1.0, 2.0, "nm", "a", QDateTime::currentDateTime(), "---", "", QVariant()}))
        << sqlite.last_error().toStdString();
    const QVariant key = sqlite.last_insert_id();
    ASSERT_TRUE(sqlite.exec(statement(material_statement::insert_blob), {key, QByteArray("\0\1", 2)}));
    ASSERT_TRUE(sqlite.exec(statement(material_statement::update_row),
                            {quoted, "u", 5.24, 1.0, 2.0, "nm", "a", QDateTime::currentDateTime(), "---", "", "", key}));
    EXPECT_EQ(sqlite.select_value(statement(material_statement::row_of_name), {quoted}).value(), key);
    EXPECT_EQ(sqlite.select_value(statement(material_statement::blob_data), {key}).value().toByteArray(),
              QByteArray("\0\1", 2));
    EXPECT_TRUE(sqlite.exec(statement(material_statement::insert_layer_stack), {"d", "t", QByteArray("x")}));
}

}  // namespace material_database_test
