// The connection-string dialog: the password stands in a masked field of its own, one typed into
// the string moves there when the string is left, OK gives the whole string and a cancel nothing.

#include "foundation/sql_connection_string_editor.h"
#include "foundation/tests/dialog_test_support.h"

#include <QDialogButtonBox>

#include <gtest/gtest.h>

namespace {

QPushButton* connection_dialog_button(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    return box ? box->button(which) : nullptr;
}

TEST(sql_connection_string_editor, the_password_is_typed_masked_and_joined_only_into_the_result)
{
    scripted_modal_runner runner;
    QString connection = QStringLiteral("Provider=MariaDB;Socket=/s;Password=old;User ID=u");
    runner.queue([](QDialog& dialog) {
        auto* editor = dialog.findChild<sql_connection_string_editor*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text_editor->text(), QStringLiteral("Provider=MariaDB;Socket=/s;User ID=u"));
        EXPECT_EQ(editor->password_editor->echoMode(), QLineEdit::Password);
        EXPECT_EQ(editor->password_editor->text(), QStringLiteral("old"));
        // A password typed into the string leaves it as the field is left; Enter takes the dialog.
        editor->text_editor->end(false);
        QTest::keyClicks(editor->text_editor, QStringLiteral(";PWD=\"n;e w\""));
        QTest::keyClick(editor->text_editor, Qt::Key_Return);
        EXPECT_EQ(editor->text_editor->text(), QStringLiteral("Provider=MariaDB;Socket=/s;User ID=u"));
        EXPECT_EQ(editor->password_editor->text(), QStringLiteral("n;e w"));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    ASSERT_TRUE(edit_connection_string(QStringLiteral("Connection"), connection));
    EXPECT_EQ(connection, QStringLiteral("Provider=MariaDB;Socket=/s;User ID=u;Password=\"n;e w\""));

    // Typed into the masked field; a cancel keeps the string as it was.
    runner.queue([](QDialog& dialog) {
        auto* editor = dialog.findChild<sql_connection_string_editor*>();
        ASSERT_NE(editor, nullptr);
        type_into(editor->password_editor, QStringLiteral("typed"));
        EXPECT_NE(editor->password_editor->displayText(), QStringLiteral("typed"));
        EXPECT_EQ(editor->connection_string(), QStringLiteral("Provider=MariaDB;Socket=/s;User ID=u;Password=typed"));
        click(connection_dialog_button(dialog, QDialogButtonBox::Cancel));
    });
    const QString before = connection;
    EXPECT_FALSE(edit_connection_string(QStringLiteral("Connection"), connection));
    EXPECT_EQ(connection, before);
    EXPECT_TRUE(runner.all_steps_taken());
}

}  // namespace
