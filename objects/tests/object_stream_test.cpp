// The base section of the configuration stream: its layout under every generation gate, both
// models reading each other's sections, names cut in the old form, geometry on loading, the
// unsafe-file warning, damaged streams, and a descendant twin built as a mixin over both roots.
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "objects/generic_keldo_object.h"
#include "objects/nv_generic_keldo_object.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace object_stream_test {

using levels = std::vector<std::vector<QString>>;

// Writing goes by the program generation and reading by the file generation, both globals. stored
// and load set them for each call, so a test can name any generation; TearDown resets them for the
// next test.
class object_stream : public testing::Test {
protected:
    void TearDown() override
    {
        program_object_version = current_program_object_version;
        file_object_version = 0.0f;
    }

    static QByteArray stored(generic_keldo_object& object, float generation)
    {
        // The program generation is changed only for the life of this object, that is until the
        // bytes are returned.
        const program_generation_scope scope(generation);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        object.store_config(buffer);
        return buffer.data();
    }

    static void load(generic_keldo_object& object, const QByteArray& bytes, float generation)
    {
        // The section does not say which generation it has; the reader takes its gates from this
        // global, so it must be set before load_config.
        file_object_version = generation;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        object.load_config(buffer);
        // The section must be used up exactly. A gate that differs between writing and reading
        // would leave bytes over or throw at the end.
        EXPECT_EQ(buffer.pos(), bytes.size());
    }

    static void fill(generic_keldo_object& object)
    {
        object.change_name(QStringLiteral("Probe"));
        object.set_object_geometry({12, 34, 567, 432});
        object.color_in_list = 0x00123456;
        object.direct_plot_on_paint = true;
        // Two names in the first level and an empty second level, so that a name count of 0 is
        // stored as well.
        object.fitparameter_by_level = {{QStringLiteral("d1"), QStringLiteral("n")}, {}};
    }
};

// What a section written at one generation must look like: its size without the four-byte file
// head, and whether the colour and the level names are in it.
struct gate_case {
    float generation;
    qsizetype size;
    bool has_colour;
    bool has_levels;
};

// "Probe" has 5 characters; the levels hold "d1" and "n" in level 1 and nothing in level 2.
const gate_case gate_cases[] = {
    {2.0f, 143, false, false},   // 31 type + 101 name + 8 geometry + 2 flags + end
    {2.22f, 143, false, false},  // below the list colour
    {2.23f, 147, true, false},   // + 4 colour
    {3.18f, 147, true, false},   // still the 101-byte name
    {3.19f, 60, true, false},    // name as stream string: 4 + 10
    {4.89f, 60, true, false},    // below the level names
    {4.9f, 86, true, true},      // + 4 count + (4 + 8 + 6) + 4
};

TEST_F(object_stream, round_trip_across_the_generation_gates)
{
    for (const gate_case& c : gate_cases) {
        SCOPED_TRACE(c.generation);
        nv_generic_keldo_object plain_source(QStringLiteral("x"));
        Tgeneric_keldo_object form_source;
        fill(plain_source);
        fill(form_source);
        const QByteArray bytes = stored(plain_source, c.generation);
        EXPECT_EQ(bytes.size(), c.size);
        // Both models write the same section for the same state (neither is visible).
        EXPECT_EQ(stored(form_source, c.generation), bytes);

        nv_generic_keldo_object plain(QStringLiteral("Other"));
        Tgeneric_keldo_object form;
        for (generic_keldo_object* target : {static_cast<generic_keldo_object*>(&plain),
                                             static_cast<generic_keldo_object*>(&form)}) {
            // The presets differ from the stored values, so a field that was not read can be told
            // from one that was.
            target->color_in_list = 0x00ABCDEF;
            target->fitparameter_by_level = {{QStringLiteral("old")}};
            target->direct_plot_on_paint = false;
            load(*target, bytes, c.generation);
            EXPECT_EQ(target->name(), QStringLiteral("Probe"));
            EXPECT_EQ(target->object_geometry(), (window_geometry{12, 34, 567, 432}));
            EXPECT_TRUE(target->direct_plot_on_paint);
            EXPECT_FALSE(target->vis);
            // Below 2.23 the colour is not in the stream and the object keeps its own.
            EXPECT_EQ(target->color_in_list, c.has_colour ? 0x00123456u : 0x00ABCDEFu);
            // The levels behave differently: below 4.9 they are emptied instead of keeping the
            // preset "old".
            EXPECT_EQ(target->fitparameter_by_level, c.has_levels ? plain_source.fitparameter_by_level : levels{});
            EXPECT_EQ(target->type_spec.text(), QStringLiteral("Keldo object"));
        }
    }
}

TEST_F(object_stream, layout_of_the_oldest_generation)
{
    nv_generic_keldo_object object(QStringLiteral("Glas \u00e4"));
    // Each value is stored in 16 bits, low byte first: -2 gives fe ff, 300 gives 2c 01 and 40000
    // gives 40 9c. Read back as a signed number, 40000 becomes 40000 - 65536 = -25536.
    object.set_object_geometry({-2, 300, 40000, 7});
    object.vis = true;
    object.type_spec = QStringLiteral("Generic field");
    const QByteArray bytes = stored(object, 2.0f);
    ASSERT_EQ(bytes.size(), 143);
    // The type text ends with a zero inside its 31 bytes: 13 characters and the zero make the 14
    // compared.
    EXPECT_EQ(QByteArray(bytes.constData(), 14), QByteArray("Generic field\0", 14));
    // The name field is a length byte at 31 and 100 bytes from 32 to 131, one byte for each
    // character. Six characters leave 94 zeros, and the geometry starts at 132.
    EXPECT_EQ(uint8_t(bytes[31]), 6);
    EXPECT_EQ(bytes.mid(32, 6), QByteArray("Glas \xe4"));
    EXPECT_EQ(bytes.mid(38, 94), QByteArray(94, '\0'));
    EXPECT_EQ(bytes.mid(132, 8), QByteArray("\xfe\xff\x2c\x01\x40\x9c\x07\x00", 8));
    // The first byte is vis, the second the other flag, and the last closes the section.
    EXPECT_EQ(bytes.mid(140, 3), QByteArray("\x01\x00\x01", 3));

    // The type read is not taken over; the width comes back cut to 16 bits.
    nv_generic_keldo_object read(QStringLiteral("Read"));
    load(read, bytes, 2.0f);
    EXPECT_EQ(read.type_spec.text(), QStringLiteral("Keldo object"));
    EXPECT_EQ(read.name(), QStringLiteral("Glas \u00e4"));
    EXPECT_EQ(read.width, int16_t(40000));
    EXPECT_TRUE(read.vis);
}

TEST_F(object_stream, long_names_below_the_stream_string_form_are_cut)
{
    // The first three letters differ from the rest, so a cut that kept the end of the name instead
    // of its beginning would be noticed.
    const QString long_name = QString(150, u'n').replace(0, 3, QStringLiteral("abc"));
    for (const float generation : {2.0f, 3.18f, 3.19f, 5.24f}) {
        SCOPED_TRACE(generation);
        // The 101-byte field holds 100 characters; from 3.19 on the name is a string with its own
        // length and comes back whole.
        const bool cut = generation < 3.19f;
        nv_generic_keldo_object plain_source(long_name);
        Tgeneric_keldo_object form_source;
        form_source.change_name(long_name);
        nv_generic_keldo_object plain(QStringLiteral("x"));
        Tgeneric_keldo_object form;
        load(plain, stored(plain_source, generation), generation);
        load(form, stored(form_source, generation), generation);
        EXPECT_EQ(plain.name(), cut ? long_name.left(100) : long_name);
        EXPECT_EQ(form.name(), cut ? long_name.left(100) : long_name);
    }
}

TEST_F(object_stream, empty_and_oversized_names)
{
    nv_generic_keldo_object unnamed{QString()};
    const QByteArray bytes = stored(unnamed, 5.24f);
    // An empty name leaves an old-model caption as it is and empties a new-model name.
    Tgeneric_keldo_object form;
    form.change_name(QStringLiteral("Kept"));
    load(form, bytes, 5.24f);
    EXPECT_EQ(form.name(), QStringLiteral("Kept"));
    nv_generic_keldo_object plain(QStringLiteral("Emptied"));
    load(plain, bytes, 5.24f);
    EXPECT_EQ(plain.name(), QString());

    // A length byte above 100 is read as 100.
    QByteArray old_form = stored(unnamed, 2.0f);
    // 0xC8 is 200. Taken as it stands, it would carry the name past its field, which ends at 131,
    // into the geometry.
    old_form[31] = char(0xC8);
    std::memset(old_form.data() + 32, 'q', 100);
    load(plain, old_form, 2.0f);
    EXPECT_EQ(plain.name(), QString(100, u'q'));
}

TEST_F(object_stream, geometry_on_loading)
{
    nv_generic_keldo_object source(QStringLiteral("Placed"));
    // The position is stored as it is, -20 included; only loading moves the left edge to 1, while
    // the other three values stay.
    source.set_object_geometry({-20, 40, 300, 200});
    const QByteArray bytes = stored(source, 5.24f);

    nv_generic_keldo_object plain(QStringLiteral("x"));
    load(plain, bytes, 5.24f);
    EXPECT_EQ(plain.object_geometry(), (window_geometry{1, 40, 300, 200}));

    Tgeneric_keldo_object moved;
    load(moved, bytes, 5.24f);
    EXPECT_EQ(moved.object_geometry(), (window_geometry{1, 40, 300, 200}));

    Tgeneric_keldo_object kept;
    kept.set_object_geometry({15, 25, 350, 250});
    // With this off the object keeps its own place. The geometry bytes are still read, otherwise
    // the name and the end check in load would fail.
    kept.position_update = false;
    load(kept, bytes, 5.24f);
    EXPECT_EQ(kept.object_geometry(), (window_geometry{15, 25, 350, 250}));
    EXPECT_EQ(kept.name(), QStringLiteral("Placed"));
}

TEST_F(object_stream, an_object_too_new_for_the_generation_written_is_warned_about)
{
    nv_generic_keldo_object object(QStringLiteral("Probe"));
    object.required_object_generation = 5.3f;
    const QByteArray bytes = stored(object, 5.24f);
    // The warning does not stop the write: the section is complete, with a level count of 0 as its
    // last 4 bytes before the end byte.
    EXPECT_EQ(bytes.size(), 31 + 14 + 8 + 2 + 4 + 4 + 1);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Warning! Unsafe file created.\n\rProbe requires at least object generation    5.30000 for "
                          "proper file saving."});

    scripted_dialogs().clear();
    // A requirement equal to the generation written gives no warning; only a higher one does.
    object.required_object_generation = 5.24f;
    stored(object, 5.24f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(object_stream, damaged_streams_raise_and_never_crash)
{
    nv_generic_keldo_object source(QStringLiteral("Probe"));
    fill(source);
    const QByteArray bytes = stored(source, 5.24f);
    // Every cut is tried, from the empty stream to the one lacking its last byte. Each must end in
    // the same exception.
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        nv_generic_keldo_object target(QStringLiteral("x"));
        EXPECT_THROW(load(target, bytes.left(length), 5.24f), stream_read_error) << length;
    }

    // Level and name counts beyond what the stream can hold.
    const qsizetype levels_at = 31 + 14 + 8 + 2 + 4;
    // The largest number, a negative one and a harmless-looking one: even 100 levels would need
    // 400 bytes for their counts alone.
    for (const int32_t bad_count : {0x7FFFFFFF, -1, 100}) {
        for (const qsizetype at : {levels_at, levels_at + 4}) {
            QByteArray damaged = bytes;
            std::memcpy(damaged.data() + at, &bad_count, 4);
            nv_generic_keldo_object target(QStringLiteral("x"));
            EXPECT_THROW(load(target, damaged, 5.24f), stream_read_error) << bad_count << " at " << at;
        }
    }
}

TEST_F(object_stream, debug_line_of_every_section_read)
{
    create_message_board();
    message_board->clear();
    nv_generic_keldo_object source(QStringLiteral("Probe"));
    const QByteArray bytes = stored(source, 5.24f);
    nv_generic_keldo_object target(QStringLiteral("x"));
    load(target, bytes, 5.24f);
    EXPECT_TRUE(message_board->lines().isEmpty());
    // The flag is global and off by default here: the load before it leaves the board empty, the
    // one after it adds one line. It is switched off again at once so that later loads stay
    // silent.
    read_debug_info = true;
    load(target, bytes, 5.24f);
    read_debug_info = false;
    ASSERT_EQ(message_board->lines().size(), 1);
    // 5.24 has no exact float; shown with more digits it reads 5.23999977111816. Only the end of
    // the line is compared.
    EXPECT_TRUE(message_board->lines()[0].endsWith(
        QStringLiteral(" 5.23999977111816  Type: Keldo object    Current object:Probe")))
        << message_board->lines()[0].toStdString();
    destroy_message_board();
}

// A descendant twin: its section once, over both roots; the older model adds one byte of its own.
template <class Root>
class counter_impl : public Root {
public:
    using Root::Root;

    int32_t counter = 0;

    void store_config(QIODevice& stream) override
    {
        // The root's section comes first and the own fields follow; load_config must read in the
        // same order. The older twin's section is 5 bytes longer than the root's, the newer one's
        // 4.
        Root::store_config(stream);
        write_int32(stream, counter);
        if constexpr (Root::old_model)
            write_bool(stream, true);
    }
    void load_config(QIODevice& stream) override
    {
        Root::load_config(stream);
        counter = read_int32(stream);
        // The value is dropped, but the byte has to be read so that the stream stands at the end
        // of the section.
        if constexpr (Root::old_model)
            read_bool(stream);
    }
};

class Tcounter final : public counter_impl<Tgeneric_keldo_object> {
public:
    // The type text is set after the root is built and replaces the root's own.
    Tcounter() { type_spec = QStringLiteral("Counter"); }
};

class nv_counter final : public counter_impl<nv_generic_keldo_object> {
public:
    nv_counter() : counter_impl(QStringLiteral("Counter")) { type_spec = QStringLiteral("Counter"); }
};

TEST_F(object_stream, a_twin_built_once_over_both_roots)
{
    Tcounter form;
    nv_counter plain;
    form.counter = 7;
    plain.counter = 9;
    // The newer twin gets its name in the constructor. With equal names the two streams differ in
    // length by the older model's extra byte alone.
    form.change_name(QStringLiteral("Counter"));
    const QByteArray form_bytes = stored(form, 5.24f);
    const QByteArray plain_bytes = stored(plain, 5.24f);
    EXPECT_EQ(form_bytes.size(), plain_bytes.size() + 1);

    Tcounter form_read;
    nv_counter plain_read;
    load(form_read, form_bytes, 5.24f);
    load(plain_read, plain_bytes, 5.24f);
    EXPECT_EQ(form_read.counter, 7);
    EXPECT_EQ(plain_read.counter, 9);

    // Seen through the common base, a cast tells the models apart: only the older twin is also a
    // widget, and neither twin converts to the other model's root.
    generic_keldo_object* objects[] = {&form_read, &plain_read};
    EXPECT_NE(dynamic_cast<Tgeneric_keldo_object*>(objects[0]), nullptr);
    EXPECT_NE(dynamic_cast<QWidget*>(objects[0]), nullptr);
    EXPECT_EQ(dynamic_cast<nv_generic_keldo_object*>(objects[0]), nullptr);
    EXPECT_NE(dynamic_cast<nv_generic_keldo_object*>(objects[1]), nullptr);
    EXPECT_EQ(dynamic_cast<Tgeneric_keldo_object*>(objects[1]), nullptr);
    // The mixin over each root is a class of its own, so code that looks for it has to name the
    // root.
    EXPECT_NE(dynamic_cast<counter_impl<nv_generic_keldo_object>*>(objects[1]), nullptr);
}

}  // namespace object_stream_test
