// Action and jump elements as streams and drawings: the generation gates of the two jump switches,
// the element streams read back (a page link recreated by its type name), a damaged script count,
// the start/stop text while fitting and the colour it stores, the element commands of the script.
#include "views/tests/view_runtime_fixture.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "views/action_views.h"
#include "views/jump_views.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

using action_views = view_runtime;

// Measures the switches by size: the stream of an element with them is compared with that of a
// plain element holding the same contents. The bytes are then read back at the generation they
// were written for.
TEST_F(action_views, the_jump_switches_are_stored_only_above_their_generation)
{
    struct gate_case {
        const char* type;
        float generation;
        bool stored;
    };
    // Each type is tried one step below its gate and at it. The database jump has its gate one
    // step later, so 3.43 stores the switches for the first two types but not for the third.
    const gate_case cases[] = {
        {"Jump to configuration", 3.42f, false},          {"Jump to configuration", 3.43f, true},
        {"Launch external file", 3.42f, false},           {"Launch external file", 3.43f, true},
        {"Jump to database configuration", 3.43f, false}, {"Jump to database configuration", 3.44f, true},
    };
    for (const gate_case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.generation));
        // Holds for one pass of the loop, so every stream in the pass is written as that
        // generation.
        const program_generation_scope written(c.generation);
        auto& jump = add<external_action_view>(c.type, "J");
        // The cast to a reference throws when the created type has no switches, which fails the
        // test.
        auto& flags = dynamic_cast<jump_source_flags&>(jump);
        jump.the_external_file = QStringLiteral("a.kq2");
        flags.database_check = true;
        flags.ftp_check = false;
        const QByteArray with_flags = stored_bytes(jump);
        // The plain element has no switches. Name, file and bold setting are made equal because
        // they go into the stream too, so the remaining difference in size is the two switches,
        // one byte each.
        external_action_view plain;
        plain.the_external_file = jump.the_external_file;
        plain.object_name = jump.object_name;
        plain.first_line_bold = jump.first_line_bold;
        EXPECT_EQ(with_flags.size() - stored_bytes(plain).size(), c.stored ? 2 : 0);

        auto& back = add<external_action_view>(c.type, "B");
        // Set to true beforehand, so that false after loading shows that the load itself cleared
        // it and not that it was never touched.
        dynamic_cast<jump_source_flags&>(back).ftp_check = true;
        load_bytes(back, with_flags, c.generation);
        EXPECT_EQ(back.the_external_file, QStringLiteral("a.kq2"));
        EXPECT_EQ(dynamic_cast<jump_source_flags&>(back).database_check, c.stored);
        EXPECT_FALSE(dynamic_cast<jump_source_flags&>(back).ftp_check) << "an older stream leaves both off";
    }
}

// Writes a page with five kinds of element, reads it into an empty list and compares both the
// bytes and the single fields.
TEST_F(action_views, a_page_of_action_elements_reads_back_each_under_its_type_name)
{
    auto& link = add<project_page_link>("Presentation page link", "link");
    link.the_external_file = QStringLiteral("Page 2");
    auto& ftp = add<jump_to_ftp_configuration>("Jump to FTP configuration", "ftp");
    ftp.website = QStringLiteral("ftp.example");
    ftp.user = QStringLiteral("me");
    ftp.password = QStringLiteral("plain");
    ftp.filename = QStringLiteral("dir/c.kq2");
    auto& script = add<script_view>("Script", "script");
    // The empty line in the middle must survive as a line of its own, and the comma in the last
    // one must not split it.
    script.the_script = QStringList{QStringLiteral("update"), QString(), QStringLiteral("show message dialog, x")};
    script.check_the_password = true;
    script.the_password = QStringLiteral("pw");
    add<jump_to_view>("Jump to view", "view").the_external_file = QStringLiteral("Second");
    add<jump_to_halvik_configuration>("Download configuration", "halvik").the_external_file = QStringLiteral("t.mvd");
    const QByteArray bytes = stored_bytes(page);

    TView_list copy;
    // The owner is set before loading, so that it is there while the elements are created from the
    // stream.
    copy.the_boss = &engine;
    load_bytes(copy, bytes, program_object_version);
    // Writing the copy again must give the same bytes, which covers stored fields that the checks
    // below do not name.
    EXPECT_EQ(stored_bytes(copy), bytes);
    ASSERT_EQ(copy.count(), 5);
    // The page link is stored under its older name.
    const QStringList types{"Project page link", "Jump to FTP configuration", "Script", "Jump to view",
                            "Download configuration"};
    for (int32_t i = 0; i < copy.count(); ++i)
        EXPECT_EQ(copy.element(i)->type_spec.text(), types[i]);
    // The casts check the classes as well: an element recreated as another class would throw here.
    EXPECT_EQ(dynamic_cast<project_page_link&>(*copy.element(0)).the_external_file, QStringLiteral("Page 2"));
    const auto& ftp_back = dynamic_cast<jump_to_ftp_configuration&>(*copy.element(1));
    EXPECT_EQ(QStringList({ftp_back.website, ftp_back.user, ftp_back.password, ftp_back.filename}),
              QStringList({"ftp.example", "me", "plain", "dir/c.kq2"}));
    const auto& script_back = dynamic_cast<script_view&>(*copy.element(2));
    EXPECT_EQ(script_back.the_script, script.the_script);
    EXPECT_TRUE(script_back.check_the_password);
    EXPECT_EQ(script_back.the_password, QStringLiteral("pw"));
    EXPECT_EQ(dynamic_cast<jump_to_view&>(*copy.element(3)).the_external_file, QStringLiteral("Second"));
}

// Overwrites the line count inside a valid stream and expects the read to stop with
// stream_read_error.
TEST_F(action_views, a_script_count_beyond_the_bytes_left_fails_the_read)
{
    auto& script = add<script_view>("Script", "S");
    script.the_script = QStringList{QStringLiteral("first line of the script")};
    QByteArray bytes = stored_bytes(script);
    // The first script line is encoded on its own, so that its place in the element's stream can
    // be searched for.
    QBuffer line;
    line.open(QIODevice::WriteOnly);
    save_string_to_stream(script.the_script.front(), line);
    // The count is the four bytes directly before the first line. If the line were not found,
    // indexOf would give -1 and the position -5, which the next check catches.
    const qsizetype count_at = bytes.indexOf(line.data()) - 4;
    ASSERT_GT(count_at, 0);
    // A negative count, one somewhat too large for the few bytes left and a huge one; each pass
    // damages a fresh copy of the bytes.
    for (const int32_t count : {-1, 100, 1 << 30}) {
        QByteArray damaged = bytes;
        qToLittleEndian<int32_t>(count, damaged.data() + count_at);
        QBuffer buffer(&damaged);
        buffer.open(QIODevice::ReadOnly);
        // The element is read directly and not through load_bytes, so the generation of the stream
        // has to be set by hand.
        file_object_version = program_object_version;
        script_view reader;
        reader.the_script = QStringList{QStringLiteral("kept")};
        EXPECT_THROW(reader.load_config(buffer), stream_read_error) << count;
    }
}

TEST_F(action_views, the_start_stop_text_turns_red_while_fitting_and_stores_its_own_colour)
{
    auto& start_stop = add<start_stop_action_view>("Start/Stop action text", "S");
    EXPECT_EQ(start_stop.required_object_generation, 3.82f);
    EXPECT_TRUE(start_stop.first_line_bold);
    start_stop.check_back = true;
    // Green is both the shown and the configured colour at first. Drawing changes back_color only,
    // while backup_back_color keeps the configured one.
    start_stop.back_color = start_stop.backup_back_color = 0x00FF00;

    engine.is_fitting = true;
    const auto fitting = drawn(start_stop);
    EXPECT_EQ(texts_of(fitting).join(u' '), QStringLiteral("Click here or press \"f\" to stop fitting"));
    // 255 is pure red, as a color_ref holds red in its lowest byte.
    EXPECT_EQ(start_stop.back_color, 255u);
    // Stored while back_color is still red, so the green read back below can only come from the
    // backup colour.
    const QByteArray stored = stored_bytes(start_stop);
    auto& back = add<start_stop_action_view>("Start/Stop action text", "B");
    load_bytes(back, stored, program_object_version);
    EXPECT_EQ(back.back_color, 0x00FF00u) << "the configured colour, not the red one";
    EXPECT_EQ(back.backup_back_color, 0x00FF00u);

    engine.is_fitting = false;
    // This drawing also puts the configured colour back, so it has to come before the colour check
    // that follows.
    EXPECT_EQ(texts_of(drawn(start_stop)).join(u' '), QStringLiteral("Click here or press \"f\" to start fitting"));
    EXPECT_EQ(start_stop.back_color, 0x00FF00u);
    start_stop.click(0, 0, false);  // an owner that is no engine main window: no command, nothing else
}

TEST_F(action_views, the_script_element_takes_show_in_any_case_and_execute_only_so)
{
    auto& script = add<script_view>("Script", "S");
    // Starts hidden, so that a refused command and a carried out SHOW can be told apart.
    script.visible = false;
    EXPECT_FALSE(script.execute_command(QStringLiteral("EXECUTE")));
    EXPECT_FALSE(script.visible);
    EXPECT_TRUE(script.execute_command(QStringLiteral("SHOW")));
    EXPECT_TRUE(script.visible);
    EXPECT_TRUE(script.execute_command(QStringLiteral("Hide")));
    EXPECT_FALSE(script.visible);

    script.object_name = QStringLiteral("Run");
    script.the_text = QStringList{QStringLiteral("Press here")};
    script.the_script = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // A line already in the list shows that the export appends and does not replace.
    QStringList lines{QStringLiteral("before")};
    script.export_content_to_stringlist(lines);
    // The caption and the script each stand under a heading, closed by a blank line; a rule of 40
    // underscores and two blank lines end the block.
    EXPECT_EQ(lines, (QStringList{"before", "Script: Run", "", "Caption:", "Press here", "", "Script lines:", "a", "b",
                                  "", QString(40, u'_'), "", ""}));
}

}  // namespace
