// Protected layer-stack files as the coating-design window's tool writes them, byte for byte, and
// read back by the layer stacks' own reader.

#include "engine/protection_tool.h"
#include "engine/tests/movrel_designer_fixture.h"
#include "foundation/foundation_startup.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "layers/stack_binary_file.h"
#include "layers/stack_text_file.h"

#include <QRandomGenerator>

namespace {

// Exactly ten characters, the length the password takes in a protected file; the offsets and the
// `+ 10` in the size check rest on it.
const QByteArray stack_password = QByteArrayLiteral("abcdefghij");

class protection_tool_test : public movrel_designer_test {
protected:
    void SetUp() override
    {
        movrel_designer_test::SetUp();
        build_demo_configuration(*designer);
        stack = designer->stacks->stack(0);
        // A fatal assertion here keeps the test body from running, so the tests use `stack`
        // without checking it again.
        ASSERT_NE(stack, nullptr);
        ASSERT_GT(stack->count(), 2);
        // A stack read back replaces every entry, which a fit parameter on a film would keep.
        ASSERT_TRUE(designer->fit_parameters->delete_all_fit_parameters());
        // Dialogs logged while the configuration was built must not count in the message lists the
        // tests compare.
        scripted_dialogs().clear();
    }
    void TearDown() override
    {
        // The reader's key is held in globals that outlive the fixture; without this reset a key
        // set by one test would still be there for the next.
        layer_controller_magic_number = 0.0f;
        layer_controller_password.clear();
        movrel_designer_test::TearDown();
    }
    // The first layer stack as a ".lsb" file of that name; its bytes.
    QByteArray write_stack(const QString& name)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        write_stack_stream(*stack, file, false, QString());
        file.close();
        return file_bytes(path(name));
    }
    // One line of text per entry, taken before a file is read back, so that the entries afterwards
    // can be compared as plain strings.
    QStringList lines_of_stack() const
    {
        QStringList lines;
        for (int32_t i = 0; i < stack->count(); ++i)
            lines << write_infoline(stack->entry(i));
        return lines;
    }
    // The ".ls" file read into the first stack in place of its entries.
    bool read_back(const QString& ls_name)
    {
        return import_text_as_stack(*stack, path(ls_name), false, true, false, 1.0f);
    }

    // Borrowed from the design window's stack list and not owned here.
    Tlayer_controller* stack = nullptr;
};

// A protected file keeps bytes 0 to 3 of its source, has the flag 1 at byte 4, then fillers, the
// ten password bytes, more fillers and the source from byte 5 on. With 2.5 there are 2 fillers
// before and 50 after: the password starts at byte 7, the second fillers at 17 and the stack data
// at 67.
TEST_F(protection_tool_test, protected_file_holds_flag_fillers_password_and_the_stack)
{
    const QByteArray source = write_stack(QStringLiteral("coating.lsb"));
    struct number_case {
        float number;
        // `before` is the whole part of the number and `after` its hundredths, cut and not
        // rounded: 2.5 gives 2 and 50, 1.0 gives 1 and 0.
        int before, after;
    };
    // 2.29 held as a 32-bit float is 2.2899999…: 28 bytes after the password, not 29.
    for (const number_case& c : {number_case{2.5f, 2, 50}, number_case{2.29f, 2, 28}, number_case{1.0f, 1, 0}}) {
        SCOPED_TRACE(c.number);
        // Seeded anew for each case, so that a second generator with the same seed can replay the
        // draws below.
        QRandomGenerator generator(7);
        // With `false` the source file stays, which the next case needs because it protects the
        // same file again.
        ASSERT_TRUE(protect_stack_file(path(QStringLiteral("coating.lsb")), c.number, stack_password, false, generator));
        const QByteArray written = file_bytes(path(QStringLiteral("coating.lsp")));
        ASSERT_EQ(written.size(), source.size() + 10 + c.before + c.after);
        EXPECT_EQ(written.left(4), source.left(4));
        // The flag takes the place of the source's fifth byte and is not inserted, so the file
        // grows only by the password and the fillers.
        EXPECT_EQ(written[4], char(1));
        // The fillers are the generator's next values below 255, one after the other.
        QRandomGenerator same(7);
        QByteArray fillers;
        // Both groups come from one run of draws: for 2.5, draws 0 and 1 stand before the password
        // and draws 2 to 51 after it.
        for (int i = 0; i < c.before + c.after; ++i)
            fillers.append(char(same.bounded(255u)));
        EXPECT_EQ(written.mid(5, c.before), fillers.left(c.before));
        EXPECT_EQ(written.mid(5 + c.before, 10), stack_password);
        EXPECT_EQ(written.mid(15 + c.before, c.after), fillers.mid(c.before));
        EXPECT_EQ(written.mid(15 + c.before + c.after), source.mid(5));
        // The text file beside it holds this one word and none of the stack's entries.
        EXPECT_EQ(file_bytes(path(QStringLiteral("coating.ls"))), QByteArrayLiteral("Protected\r\n"));
        EXPECT_EQ(file_bytes(path(QStringLiteral("coating.lsb"))), source);
    }
}

TEST_F(protection_tool_test, the_reader_takes_the_file_only_with_the_same_number_and_password)
{
    const QStringList original = lines_of_stack();
    write_stack(QStringLiteral("coating.lsb"));
    QRandomGenerator generator(3);
    // Here `true` asks for the source to be deleted once it is protected, which the next line
    // checks.
    ASSERT_TRUE(protect_stack_file(path(QStringLiteral("coating.lsb")), 2.29f, stack_password, true, generator));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("coating.lsb"))));

    struct key_case {
        float number;
        const char* password;
        bool read;
    };
    // Each refused key differs from the right one in one respect: the tenth character of the
    // password, the whole part of the number (which moves the place where the password is expected
    // from byte 7 to byte 8), or a password that is empty.
    for (const key_case& c : {key_case{2.29f, "abcdefghij", true}, key_case{2.29f, "abcdefghiX", false},
                              key_case{3.29f, "abcdefghij", false}, key_case{2.29f, "", false}}) {
        SCOPED_TRACE(c.password);
        // `read_back` passes no key; the reader takes it from these two globals, so they must be
        // set before the call.
        layer_controller_magic_number = c.number;
        layer_controller_password = QString::fromLatin1(c.password);
        // The message lists below are compared whole, so what an earlier case logged has to go
        // first.
        scripted_dialogs().clear();
        EXPECT_EQ(read_back(QStringLiteral("coating.ls")), c.read) << scripted_dialogs().messages().join(u'|').toStdString();
        if (c.read) {
            EXPECT_EQ(lines_of_stack(), original);
            EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
        } else {
            EXPECT_EQ(scripted_dialogs().messages(),
                      QStringList{QStringLiteral("This layer stack is protected - access denied!")});
        }
    }
}

// The click runs the whole dialogue before it returns, so every answer is queued beforehand, in
// the order the dialogs ask. "abc" and "0" are refused as numbers and 2.5 is taken; "short" is
// refused as a password with a message that needs its own button.
TEST_F(protection_tool_test, the_window_protects_the_folders_chosen_with_its_own_key)
{
    const QStringList original = lines_of_stack();
    write_stack(QStringLiteral("one.lsb"));
    write_stack(QStringLiteral("two.lsb"));
    // No stack stream: refused, and no ".lsp" is left of it.
    write_file_bytes(path(QStringLiteral("broken.lsb")), QByteArrayLiteral("abc"));

    for (const QString& answer : {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("2.5")})
        scripted_dialogs().queue_text(answer);
    scripted_dialogs().queue_text(QStringLiteral("short"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    // Thirteen characters are accepted but only the first ten go into the files, as the bytes and
    // the key checked below show.
    scripted_dialogs().queue_text(QStringLiteral("abcdefghijKLM"));
    scripted_dialogs().queue_file(folder.path());
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_button(dialog_answer::no);
    designer->Protectstoredstacksinfolder1Click();

    const auto& log = scripted_dialogs().log;
    // Guards the indexed access to the log that follows.
    ASSERT_GE(log.size(), 5u);
    // A refused number brings no message of its own, just the same prompt again, so the password
    // prompt is entry 3.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log[i].caption, QStringLiteral("Import protection"));
        EXPECT_EQ(log[i].text, QStringLiteral("Enter magic number (must be greater than 0): "));
    }
    EXPECT_EQ(log[3].text, QStringLiteral("Enter password: "));
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("The password needs at least 10 characters."),
                           QStringLiteral("Delete original files?"),
                           QStringLiteral("These layer stacks could not be protected:\n\r") +
                               path(QStringLiteral("broken.lsb")),
                           QStringLiteral("Process another folder?")}));
    EXPECT_EQ(designer->protected_stacks_folder, folder.path());

    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("broken.lsp"))));
    // A source that could not be protected stays, although deleting the originals was answered
    // with yes.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("broken.lsb"))));
    layer_controller_magic_number = 2.5f;
    layer_controller_password = QStringLiteral("abcdefghij");
    for (const QString& name : {QStringLiteral("one"), QStringLiteral("two")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(QFileInfo::exists(path(name + QStringLiteral(".lsb"))));
        // Offset 7 is the five bytes up to and including the flag plus the two fillers that 2.5
        // puts before the password.
        EXPECT_EQ(file_bytes(path(name + QStringLiteral(".lsp"))).mid(7, 10), stack_password);
        ASSERT_TRUE(read_back(name + QStringLiteral(".ls")));
        EXPECT_EQ(lines_of_stack(), original);
    }
}

TEST_F(protection_tool_test, a_cancelled_password_or_a_short_one_writes_nothing)
{
    write_stack(QStringLiteral("one.lsb"));
    scripted_dialogs().queue_text(QStringLiteral("2.5"));
    // Answers the password prompt, the number having been accepted before it.
    scripted_dialogs().queue_cancel();
    designer->Protectstoredstacksinfolder1Click();
    QRandomGenerator generator(1);
    EXPECT_FALSE(protect_stack_file(path(QStringLiteral("one.lsb")), 2.5f, QByteArrayLiteral("short"), false,
                                    generator));
    EXPECT_FALSE(protect_stack_file(path(QStringLiteral("one.lsb")), 0.0f, stack_password, false, generator));
    // One listing covers all three attempts: the cancelled dialogue, the short password and the
    // number 0. Neither a ".lsp" nor a ".ls" may appear, and the source must still be there.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("one.lsb")});
}

// No key is set by hand here: tool and reader both work from the globals as the design window left
// them, the tool getting the password through `protection_password_bytes`.
TEST_F(protection_tool_test, the_window_reads_the_files_its_own_tool_protected)
{
    const QStringList original = lines_of_stack();
    write_stack(QStringLiteral("own.lsb"));
    // The number and password the window set when it started.
    QRandomGenerator generator(5);
    ASSERT_TRUE(protect_stack_file(path(QStringLiteral("own.lsb")), layer_controller_magic_number,
                                   protection_password_bytes(layer_controller_password), false, generator));
    ASSERT_TRUE(read_back(QStringLiteral("own.ls")));
    EXPECT_EQ(lines_of_stack(), original);
}

}  // namespace
