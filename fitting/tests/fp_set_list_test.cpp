// Fit steps, their sequence and the pool of fit-parameter sets.

#include "fitting/fp_set_list.h"

#include "fitting/tests/fitting_fixture.h"

namespace fp_set_list_test {

using namespace fitting_test_support;

// Checks a list of fit steps and the pool of named byte streams attached to it: stream layout per
// file generation, cell edits, time limit, stop reasons and file picking. Tests add steps through
// step() and look at the result in the step itself or through the list's row-based calls. Those
// rows count from 1 while items counts from 0, so row 2 is items[1]. Stream tests write with
// stored() and read back with load() under the same generation. Refusals are seen as texts in
// scripted_dialogs().
class FpSetListTest : public fitting_test {
protected:
    field_test_support::generation_guard generations;
    nv_fp_set_list steps{QStringLiteral("Fit parameter sets")};

    // The reference is to the step itself, not to its slot in items, so it can be kept while
    // further steps are added.
    fp_set& step(float time)
    {
        steps.new_fp_set();
        steps.items.back()->time_threshold = time;
        return *steps.items.back();
    }
};

TEST_F(FpSetListTest, a_step_stream_by_generation)
{
    fp_set written;
    written.name = QStringLiteral("Thickness first");
    written.time_threshold = 2.5f;
    written.deviation_threshold = 3e-4f;
    written.tolerance = 2e-6f;
    written.filename = QStringLiteral("sub\\St\u00e4ge.fps");
    written.color_in_list = 0x123456;
    written.reason_to_stop = QStringLiteral("KELDO");

    // generation: bytes, colour read back
    for (const auto& [generation, size, colour] :
         {std::tuple{5.24f, 303, 0x123456u}, std::tuple{2.26f, 299, 0xC0C0C0u}, std::tuple{2.27f, 303, 0x123456u}}) {
        SCOPED_TRACE(generation);
        const QByteArray bytes = stored(written, generation);
        // The 303 - 299 = 4 bytes of difference are the colour, which 2.26 lacks; the reader then
        // keeps the default 0xC0C0C0.
        ASSERT_EQ(bytes.size(), size);
        // The name takes 31 bytes and the three floats 3 * 4 = 12, so the file name starts at byte
        // 43. It has one byte per character: 13 characters and 3 zeros make up the 16 bytes.
        EXPECT_EQ(bytes.mid(31 + 12, 16), QByteArray("sub\\St\xe4ge.fps\0\0", 16));
        fp_set read;
        EXPECT_EQ(load(read, bytes, generation), 0);
        EXPECT_EQ(read.name, written.name);
        EXPECT_EQ(read.filename, written.filename);
        EXPECT_EQ(read.time_threshold, 2.5f);
        EXPECT_EQ(read.deviation_threshold, 3e-4f);
        EXPECT_EQ(read.tolerance, 2e-6f);
        EXPECT_EQ(read.color_in_list, colour);
        // Set to KELDO before writing, yet empty here: the reason is not part of the stream.
        EXPECT_TRUE(read.reason_to_stop.isEmpty());
    }
}

TEST_F(FpSetListTest, grid_edits_and_texts)
{
    fp_set& s = step(10.0f);
    EXPECT_EQ(steps.column_name(5), "Filename");
    EXPECT_EQ(steps.cell_name(1, 2), "10.00");
    EXPECT_EQ(steps.cell_name(1, 3), "0.0001000");
    EXPECT_EQ(steps.cell_name(1, 4), "0.0000100");
    // Column first, then row, the reverse of cell_name. Names are cut to 30 characters.
    steps.gridSetEditText(1, 1, QString(40, u'n'));
    EXPECT_EQ(s.name, QString(30, u'n'));
    EXPECT_TRUE(steps.data_changed);
    // A number cell that does not convert keeps its value.
    EXPECT_FALSE(s.accept_value(2, QStringLiteral("12 s")));
    EXPECT_TRUE(s.accept_value(3, QStringLiteral("0.5")));
    EXPECT_EQ(s.time_threshold, 10.0f);
    EXPECT_EQ(s.deviation_threshold, 0.5f);
    EXPECT_FALSE(s.accept_value(6, QStringLiteral("x")));
    // A file name that one byte per character cannot hold is refused when entered.
    EXPECT_TRUE(s.accept_value(5, QStringLiteral("pool(A)")));
    EXPECT_FALSE(s.accept_value(5, QStringLiteral("\u0394.fps")));
    // 256 characters would fill the 299 - 43 = 256 bytes of the stream field and leave no room for
    // a closing zero.
    EXPECT_FALSE(s.accept_value(5, QString(256, u'a')));
    EXPECT_EQ(s.filename, "pool(A)");
    // One message for each refused file name; the refused edits of columns 2 and 6 stay silent.
    EXPECT_EQ(scripted_dialogs().messages().size(), 2);
    EXPECT_TRUE(scripted_dialogs().messages()[0].startsWith("Error: The file name of a fit step"));
    s.change_parameter();
    EXPECT_EQ(scripted_dialogs().messages().last(), "Feature not yet implemented");
}

TEST_F(FpSetListTest, stop_reasons_names_and_time_limits)
{
    step(10.0f).name = QStringLiteral("first");
    step(20.0f);
    EXPECT_EQ(steps.time_limit_fit_in_seconds(), 30.0f);
    steps.grid_row = 2;
    // The reason goes to the step at grid_row, so the row has to be set before this call.
    steps.fit_stop_reason(QStringLiteral("Timeout"));
    EXPECT_EQ(steps.reason_to_stop(2), "Timeout");
    EXPECT_EQ(steps.reason_to_stop(0), "");
    EXPECT_EQ(steps.fp_set_name(1), "first");
    EXPECT_EQ(steps.fp_set_name(3), "");
    steps.grid_row = 5;
    steps.fit_stop_reason(QStringLiteral("User"));
    step(0.0f);
    // The limit was the sum 10 + 20 = 30; one step with threshold 0 turns the whole result into 0.
    EXPECT_EQ(steps.time_limit_fit_in_seconds(), 0.0f);
}

TEST_F(FpSetListTest, list_and_pool_streams_hold_no_type_names)
{
    step(1.0f).name = QStringLiteral("one");
    step(2.0f).filename = QStringLiteral("POOL( Name )");
    const QByteArray empty_list = stored(*std::make_unique<nv_fp_set_list>(QStringLiteral("x")), 5.24f);
    const QByteArray bytes = stored(steps, 5.24f);
    // Apart from two steps of 303 bytes the streams differ by the list name, at 2 bytes per
    // character: (18 - 1) * 2 = 34. A type name per item would break this sum.
    EXPECT_EQ(bytes.size() - 2 * 303, empty_list.size() + (QStringLiteral("Fit parameter sets").size() - 1) * 2);
    nv_fp_set_list read(QStringLiteral("other"));
    EXPECT_EQ(load(read, bytes, 5.24f), 0);
    ASSERT_EQ(read.no_items(), 2);
    EXPECT_EQ(read.items[0]->name, "one");
    EXPECT_EQ(read.items[1]->time_threshold, 2.0f);
    EXPECT_EQ(read.grid_row, 1);

    // The pool: a step's "pool(...)" name finds its entry whatever the letter case.
    nv_fp_set_pool& pool = *steps.fp_set_pool;
    EXPECT_EQ(pool.object_name, "Pool of fit parameter sets");
    pool.new_fp_set_with_name(QStringLiteral("name"));
    // The pointer follows the newest entry, so these bytes must be written before new_fp_set adds
    // the next one.
    pool.memory_stream_of_last_object->write("set bytes");
    pool.new_fp_set();
    EXPECT_EQ(pool.fp_set_name(2), "dummy name");
    QString entry;
    // Blanks inside the brackets are dropped and the letter case is kept; fp_set_stream then
    // matches "Name" to "name".
    ASSERT_TRUE(pool_entry_name(read.items[1]->filename, entry));
    EXPECT_EQ(entry, "Name");
    EXPECT_FALSE(pool_entry_name(QStringLiteral("pool.fps"), entry));
    ASSERT_NE(pool.fp_set_stream(entry), nullptr);
    EXPECT_EQ(pool.fp_set_stream(entry)->data(), "set bytes");
    EXPECT_EQ(pool.fp_set_stream(QStringLiteral("missing")), nullptr);

    const QByteArray pool_bytes = stored(pool, 5.24f);
    nv_fp_set_pool pool_read(QStringLiteral("Pool"));
    EXPECT_EQ(load(pool_read, pool_bytes, 5.24f), 0);
    ASSERT_EQ(pool_read.no_items(), 2);
    EXPECT_EQ(pool_read.items[0]->my_memory_stream.data(), "set bytes");
    // Byte count 0 reads an empty entry.
    EXPECT_TRUE(pool_read.items[1]->my_memory_stream.data().isEmpty());
    EXPECT_EQ(pool_read.memory_stream_of_last_object, &pool_read.items[1]->my_memory_stream);

    // A count beyond the stream fails the read; the pool stays as it was.
    QByteArray broken = pool_bytes;
    broken.chop(20);
    EXPECT_THROW(load(pool_read, broken, 5.24f), stream_read_error);
    EXPECT_EQ(pool_read.no_items(), 2);
}

TEST_F(FpSetListTest, pick_file_needs_the_engine_main_window)
{
    step(1.0f).filename = QStringLiteral("old.fps");
    steps.grid_row = 1;
    steps.pick_file();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error: KELDO not found as owner of this list!"});
    EXPECT_EQ(steps.items[0]->filename, "old.fps");

    steps.the_boss = &boss;
    scripted_dialogs().queue_file(QStringLiteral("/data/sets/Stage 2.fps"));
    steps.pick_file();
    // The directory is dropped and the step keeps the bare file name.
    EXPECT_EQ(steps.items[0]->filename, "Stage 2.fps");
    // The one queued file is used up, so the dialog yields nothing and the empty result replaces
    // the name.
    steps.pick_file();  // cancelled
    EXPECT_EQ(steps.items[0]->filename, "");
}

}  // namespace fp_set_list_test
