// Layer stacks stored as records of a real MariaDB server.

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "layers/stack_binary_file.h"
#include "layers/stack_sql_record.h"
#include "layers/tests/controller_fixture.h"
#include "materials/config_db_access.h"
#include "test_support/mariadb_server.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

class stack_sql_record_test : public controller_test {
protected:
    void SetUp() override
    {
        controller_test::SetUp();
        scripted_dialogs().clear();
        ASSERT_TRUE(create_startup_folders());
        mariadb_server& server = mariadb_server::shared();
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        ASSERT_TRUE(window.MySQL_Connection.open(server.fresh_database(QStringLiteral("stacks"))));
        ASSERT_TRUE(Tconfig_db_access::create_tables(window.MySQL_Connection));
        MySQL_database_window = &window;
        materials.vacuum()->change_name(QStringLiteral("Vacuum"));
        materials.add_index(QStringLiteral("TiO2"), 2.4);
        materials.add_index(QStringLiteral("Lead"), 2.0);
        ASSERT_TRUE(window.MySQL_Connection.exec(
            QStringLiteral("insert into material (name, type, minimum, maximum, unit, author) values (?, ?, 0, 0, ?, ?)"),
            {QStringLiteral("TiO2"), QStringLiteral("Dielectric function model"), QStringLiteral("nm"), QStringLiteral("")}))
            << window.MySQL_Connection.last_error().toStdString();
    }
    void TearDown() override
    {
        MySQL_database_window = nullptr;
        controller_test::TearDown();
    }
    std::unique_ptr<Tlayer_controller> film_of(const QString& material)
    {
        auto stack = stack_of({"Halfspace", "Thin film", "Begin superlattice", "End superlattice", "Halfspace"});
        layer_at(*stack, 1).df_ptr = materials.find_exact(material);
        layer_at(*stack, 1).thickness = 1e-5f;
        return stack;
    }
    int records()
    {
        return window.MySQL_Connection.select_value(QStringLiteral("select count(*) from layer_stack"))
            .value_or(QVariant(-1))
            .toInt();
    }
    Tconfig_db_access window;
};

}  // namespace

TEST_F(stack_sql_record_test, one_record_holds_the_stream_in_the_entered_generation)
{
    auto stack = film_of(QStringLiteral("TiO2"));
    window.caption = QStringLiteral("Sputter line");
    scripted_dialogs().queue_text(QStringLiteral("4.5"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("low-e, test"));
    ASSERT_TRUE(export_stack_to_sql(*stack, false)) << scripted_dialogs().messages().join(u'\n').toStdString();
    ASSERT_EQ(records(), 1);
    std::optional<QSqlQuery> row = window.MySQL_Connection.select(QStringLiteral("select * from layer_stack"));
    ASSERT_TRUE(row && row->next());
    EXPECT_EQ(row->value(QStringLiteral("description")).toString(), "Sputter line");
    EXPECT_EQ(row->value(QStringLiteral("tag")).toString(), "low-e, test");
    QBuffer data;
    data.setData(row->value(QStringLiteral("data")).toByteArray());
    data.open(QIODevice::ReadOnly);
    EXPECT_EQ(read_single(data), 4.5f + 0.00001f);
    data.seek(0);
    auto loaded = stack_of({});
    ASSERT_TRUE(import_binary_stream(*loaded, data, false, true, true, 1.0f));
    ASSERT_EQ(loaded->count(), 5);
    EXPECT_EQ(layer_at(*loaded, 1).df_ptr->name(), "TiO2");
}

TEST_F(stack_sql_record_test, missing_materials_give_one_message_each_and_no_record)
{
    auto stack = film_of(QStringLiteral("Lead"));
    layer_at(*stack, 4).df_ptr = materials.find_exact(QStringLiteral("Lead"));
    EXPECT_FALSE(export_stack_to_sql(*stack, false));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error: Lead not in database!\n\r\n\rLayer stack will not be saved."});
    EXPECT_EQ(records(), 0);
}
