/*
 * Tests the susceptibility terms from their table of kinds through storage to their edit dialogs.
 * Terms are created by type text, written to and read from memory buffers under a chosen file
 * generation, and compared field by field or byte by byte. Dialog tests queue their steps before
 * calling edit(), because the steps run while edit() is showing its dialogs; afterwards they check
 * the term, the dialogs shown and the logged messages. The generation used for reading is the
 * global file_object_version, which the restore helper sets and puts back around each load.
 */
#include "materials/susceptibility.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/tests/dialog_test_support.h"
#include "materials/oscillator_dialogs.h"
#include "materials/oscillator_terms.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace susceptibility_test {

// The implemented kinds, created by their type text.
std::unique_ptr<susceptibility> create_term(const QString& type_text)
{
    // The text must match exactly. A kind without an entry here yields a null pointer, which the
    // table test uses to skip it, so a newly implemented kind needs an entry here and a higher
    // count in that test.
    const std::pair<const char*, std::function<std::unique_ptr<susceptibility>()>> makers[] = {
        {"Drude model", [] { return std::make_unique<drude_model>(); }},
        {"Extended Drude model", [] { return std::make_unique<ext_drude_model>(); }},
        {"Debye relaxation", [] { return std::make_unique<debye_relaxation>(); }},
        {"Harmonic oscillator", [] { return std::make_unique<damp_harm_osc>(); }},
        {"Brendel oscillator", [] { return std::make_unique<brendel_osc>(); }},
        {"Kim oscillator", [] { return std::make_unique<kim_osc>(); }},
        {"Leng oscillator", [] { return std::make_unique<leng_osc>(); }},
        {"Gervais oscillators", [] { return std::make_unique<gervais_osc>(); }},
    };
    for (const auto& [text, make] : makers)
        if (type_text == QLatin1String(text))
            return make();
    return nullptr;
}

QByteArray stored(susceptibility& term, float generation)
{
    // The scope object sets the generation that store_config writes for, and it has to live until
    // the term has been written.
    program_generation_scope scope(generation);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    term.store_config(buffer);
    return buffer.data();
}

void restore(susceptibility& term, const QByteArray& bytes, float generation)
{
    const float saved = file_object_version;
    file_object_version = generation;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The global generation has to be put back on failure too. The test of truncated streams
    // expects the exception to pass through here, and later loads would otherwise run under the
    // wrong generation.
    try {
        term.load_config(buffer);
    } catch (...) {
        file_object_version = saved;
        throw;
    }
    file_object_version = saved;
    // Reached after a successful load. Bytes left over would mean that the writing and reading
    // sides disagree about which fields this generation has.
    EXPECT_EQ(buffer.pos(), bytes.size()) << "the term read exactly what was written";
}

}  // namespace susceptibility_test

using namespace susceptibility_test;

TEST(susceptibility_kinds, twenty_kinds_with_distinct_type_texts_found_exactly)
{
    const auto kinds = susceptibility_kinds();
    ASSERT_EQ(kinds.size(), 20u);
    std::set<QString> texts;
    for (const susceptibility_kind& kind : kinds) {
        texts.insert(QLatin1String(kind.type_text));
        // Compares addresses, not contents: the lookup must return the very element of the table
        // that susceptibility_kinds() exposes.
        EXPECT_EQ(susceptibility_kind_of(QLatin1String(kind.type_text)), &kind);
        // Thirty characters and the terminating zero fill the 31 bytes exactly.
        EXPECT_LE(qstrlen(kind.type_text), 30u) << kind.type_text << " fits the 31-byte type field";
        // An empty base_class marks a kind without a parent kind. A name given here must be the
        // class_name of another row, which is not the same as its type text.
        if (*kind.base_class) {
            bool base_is_a_kind = false;
            for (const susceptibility_kind& other : kinds)
                base_is_a_kind = base_is_a_kind || qstrcmp(other.class_name, kind.base_class) == 0;
            EXPECT_TRUE(base_is_a_kind) << kind.class_name;
        }
    }
    EXPECT_EQ(texts.size(), 20u);

    // The lookup neither folds case nor trims blanks, and a separator line is not a kind. It
    // answers null for an unknown text, while susceptibility_kind_named throws.
    EXPECT_EQ(susceptibility_kind_of(QStringLiteral("drude model")), nullptr);
    EXPECT_EQ(susceptibility_kind_of(QStringLiteral("Drude model ")), nullptr);
    EXPECT_EQ(susceptibility_kind_of(QStringLiteral("----------------------")), nullptr);
    EXPECT_THROW(susceptibility_kind_named("Lorentz oscillator"), std::logic_error);

    const susceptibility_kind& imported = susceptibility_kind_named("Imported data");
    EXPECT_EQ(imported.colour, button_face_colour);
    EXPECT_TRUE(imported.parameters.empty());
    const susceptibility_kind& ojl = susceptibility_kind_named("OJL interband transition");
    EXPECT_TRUE(ojl.kkr_necessary);
    EXPECT_EQ(ojl.colour, rgb_color(140, 140, 230));
    EXPECT_STREQ(susceptibility_kind_named("OJL2 interband transition").base_class, "ojl");
    EXPECT_EQ(susceptibility_kind_named("Free formula for imag. part").parameters.size(), 6u);
    EXPECT_TRUE(susceptibility_kind_named("Free formula for imag. part").kkr_necessary);
    EXPECT_FALSE(susceptibility_kind_named("Formula").kkr_necessary);
    EXPECT_EQ(susceptibility_kind_named("Gervais oscillators").repeated_from, 1);
}

// Every implemented kind starts as its row of the table says: type text, name, flag, colour,
// generation and the default of every parameter.
TEST(susceptibility_kinds, new_terms_start_with_the_values_of_their_kind)
{
    int implemented = 0;
    for (const susceptibility_kind& kind : susceptibility_kinds()) {
        std::unique_ptr<susceptibility> term = create_term(QLatin1String(kind.type_text));
        if (!term)
            continue;
        ++implemented;
        SCOPED_TRACE(kind.type_text);
        EXPECT_EQ(term->type_spec.text(), QLatin1String(kind.type_text));
        EXPECT_EQ(term->name(), QLatin1String(kind.default_name));
        EXPECT_EQ(term->kkr_necessary, kind.kkr_necessary);
        EXPECT_EQ(term->color_in_list, kind.colour);
        EXPECT_EQ(term->required_object_generation, kind.required_object_generation);
        EXPECT_EQ(term->tilt_angle_theta, 0.0f);
        EXPECT_EQ(term->tilt_angle_phi, 0.0f);
        // A negative repeated_from means that the whole parameter list is counted. Otherwise the
        // list is compared up to that index: with the Gervais value of 1, a new term reports one
        // fit parameter, the one at index 0.
        const size_t listed = kind.repeated_from < 0 ? kind.parameters.size() : size_t(kind.repeated_from);
        ASSERT_EQ(term->no_of_fit_parameters(), int32_t(listed));
        for (size_t i = 0; i < listed; ++i) {
            // Starting at -1 makes an output that was never written show up as a wrong value. Fit
            // parameters are numbered from 1, the table's list from 0, hence i + 1 in the call.
            int32_t decimals = -1;
            float value = -1;
            term->get_fit_parameter(int32_t(i + 1), decimals, value);
            EXPECT_EQ(value, kind.parameters[i].default_value) << kind.parameters[i].name;
        }
    }
    // Guards the skip above: if create_term stopped recognising a type text, the loop would pass
    // silently with fewer terms checked.
    EXPECT_EQ(implemented, 8);

    EXPECT_EQ(drude_model().effective_mass, 1.0f);
    EXPECT_EQ(ext_drude_model().effective_mass, 1.0f);
    EXPECT_EQ(ext_drude_model().omega_tau, 100.0f);
    // The loop above compared a single parameter of the Gervais term, so its ten slots are read
    // directly from the fields.
    const gervais_osc gervais;
    for (int k = 0; k < 10; ++k) {
        EXPECT_TRUE(gervais.osc_name[size_t(k)].isEmpty());
        EXPECT_FALSE(gervais.take_this[size_t(k)]);
        EXPECT_EQ(gervais.omega_to[size_t(k)], 1000.0f);
        EXPECT_EQ(gervais.omega_to_tau[size_t(k)], 10.0f);
        EXPECT_EQ(gervais.omega_lo[size_t(k)], 1200.0f);
        EXPECT_EQ(gervais.omega_lo_tau[size_t(k)], 10.0f);
    }
}

TEST(susceptibility, the_base_term_answers_as_an_empty_term)
{
    susceptibility term;
    EXPECT_EQ(term.type_spec.text(), QString());
    EXPECT_EQ(term.name(), QStringLiteral("Noname"));
    EXPECT_EQ(term.display, QStringLiteral("Empty susceptibility"));
    EXPECT_FALSE(term.kkr_necessary);
    EXPECT_EQ(term.color_in_list, 0xFF00000Fu);
    EXPECT_EQ(term.required_object_generation, 1.0f);

    EXPECT_EQ(term.no_of_fit_parameters(), 0);
    // The outputs start at 7 so that the expected 3 and 0 prove that the base writes both, even
    // for an index it does not have.
    int32_t decimals = 7;
    float value = 7;
    term.get_fit_parameter(1, decimals, value);
    EXPECT_EQ(decimals, 3);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(term.name_of_fit_parameter(1), QStringLiteral("noname"));
    EXPECT_TRUE(term.fit_parameter_is_standard(1));
    EXPECT_FALSE(term.fit_parameter_is_level(1, 1));
    EXPECT_EQ(term.explanation_string(1), QString());
    EXPECT_EQ(term.parameter_string(1), QString());
    EXPECT_FALSE(term.accept_value(1, QStringLiteral("5")));
    EXPECT_EQ(term.distance_to_wavenumber(1000), -1.0f);
    EXPECT_FALSE(term.is_oscillator());
    EXPECT_EQ(term.parameter_index_by_name(QStringLiteral("anything")), 0);

    float re = 1, im = 1;
    term.calc(1000, re, im);
    EXPECT_EQ(re, 0.0f);
    EXPECT_EQ(im, 0.0f);

    // The base's grid evaluation adds calc point by point.
    drude_model drude;
    susceptibility& as_base = drude;
    const std::vector<float> nu{100, 1000, 5000};
    // The sums start at non-zero values to show that the contribution is added and does not
    // replace what is there: the first real part must end as 1 plus the term's own value.
    std::vector<float> re_sum{1, 2, 3}, im_sum{4, 5, 6};
    // The qualified name selects the base implementation even where the derived class has one of
    // its own.
    as_base.susceptibility::add_to(nu, re_sum, im_sum);
    for (size_t i = 0; i < nu.size(); ++i) {
        float r, m;
        drude.calc(nu[i], r, m);
        EXPECT_EQ(re_sum[i], float(i + 1) + r);
        EXPECT_EQ(im_sum[i], float(i + 4) + m);
    }

    // Spans of different lengths: only the points all of them hold.
    std::vector<float> short_re(2, 0.0f), long_im(5, 0.0f);
    drude.add_to(nu, short_re, long_im);
    as_base.susceptibility::add_to(nu, short_re, long_im);
    EXPECT_NE(short_re[1], 0.0f);
    EXPECT_NE(long_im[1], 0.0f);
    EXPECT_EQ(long_im[2], 0.0f);

    term.change_name(QStringLiteral("x"));
    term.set_default_name();
    EXPECT_EQ(term.name(), QStringLiteral("Noname"));
}

TEST(susceptibility, names_are_cut_to_thirty_characters)
{
    damp_harm_osc term;
    const QString forty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCD");
    term.change_name(forty);
    EXPECT_EQ(term.name(), forty.left(30));
    term.set_object_name(forty);
    EXPECT_EQ(term.name(), forty.left(30));
    // The Greek letter and the subscript digits have no place in code page 1252 and become
    // question marks, while the accented e survives. The conversion happens when the name is set,
    // so a name reads the same before and after a round trip.
    term.change_name(QString::fromUtf8("\xce\xb1-Fe\xe2\x82\x82O\xe2\x82\x83 \xc3\xa9"));
    EXPECT_EQ(term.name(), QString::fromUtf8("?-Fe?O? \xc3\xa9")) << "as the stream holds it";

    // An empty name gives fit-parameter names that begin with ": ".
    term.change_name(QString());
    EXPECT_EQ(term.name_of_fit_parameter(1), QStringLiteral(": resonance frequency"));
}

TEST(susceptibility, base_section_layout_and_round_trip)
{
    debye_relaxation term;
    term.change_name(QString::fromUtf8("Relaxation \xc3\x84"));
    term.tilt_angle_theta = 12.5f;
    term.tilt_angle_phi = -3.25f;
    term.color_in_list = rgb_color(1, 2, 3);
    const QByteArray bytes = stored(term, 5.24f);
    // The name field takes 31 bytes, the two angles 8, the colour 4, the required generation 4,
    // and the term's own two singles 8, together 55.
    ASSERT_EQ(bytes.size(), 31 + 8 + 4 + 4 + 8);
    // Eleven characters up to the blank, one byte for the umlaut and the terminating zero make 13.
    // The remaining 18 bytes of the field must be zero, so that no stale memory reaches the file.
    EXPECT_EQ(bytes.left(13), QByteArray("Relaxation \xC4\0", 13)) << "the name in code page 1252, zero-terminated";
    EXPECT_EQ(bytes.mid(13, 18), QByteArray(18, '\0'));

    QBuffer reader;
    reader.setData(bytes);
    reader.open(QIODevice::ReadOnly);
    reader.seek(31);
    EXPECT_EQ(read_single(reader), 12.5f);
    EXPECT_EQ(read_single(reader), -3.25f);
    EXPECT_EQ(read_uint32(reader), rgb_color(1, 2, 3));
    // The required generation closes the base section. The two singles after it belong to the
    // Debye term itself, which shows that the base part is written first.
    EXPECT_EQ(read_single(reader), 3.63f);
    EXPECT_EQ(read_single(reader), 10.0f);
    EXPECT_EQ(read_single(reader), 100.0f);

    debye_relaxation copy;
    restore(copy, bytes, 5.24f);
    EXPECT_EQ(copy.name(), term.name());
    EXPECT_EQ(copy.tilt_angle_theta, 12.5f);
    EXPECT_EQ(copy.tilt_angle_phi, -3.25f);
    EXPECT_EQ(copy.color_in_list, rgb_color(1, 2, 3));
    EXPECT_EQ(copy.required_object_generation, 3.63f);
}

// Generations on both sides of every gate of the base section: what is absent in the file takes
// the stated value, whatever the kind's own default.
TEST(susceptibility, base_section_gates_across_generations)
{
    // size counts the base section alone. The three flags tell which fields a file of that
    // generation holds, and so whether a value survives the round trip or falls back.
    struct gate_case {
        float generation;
        int64_t size;
        bool angles;
        bool colour;
        bool generation_field;
    };
    // The generations come in pairs around each gate. The size grows from 31 to 39 with the two
    // angles, to 43 with the colour and to 47 with the required generation.
    const gate_case cases[] = {
        {1.0f, 31, false, false, false},   {1.66f, 31, false, false, false}, {1.6701f, 39, true, false, false},
        {2.2f, 39, true, false, false},    {2.2401f, 43, true, true, false}, {3.62f, 43, true, true, false},
        {3.6301f, 47, true, true, true},   {5.24f, 47, true, true, true},
    };
    for (const gate_case& c : cases) {
        SCOPED_TRACE(c.generation);
        leng_osc term;
        // These values differ from the fallbacks expected below, so a field that was read can be
        // told from one that was filled in.
        term.tilt_angle_theta = 1.5f;
        term.tilt_angle_phi = 2.5f;
        term.color_in_list = rgb_color(9, 8, 7);
        term.required_object_generation = 5.0f;
        const QByteArray bytes = stored(term, c.generation);
        // Leng's own section is five singles.
        EXPECT_EQ(bytes.size(), c.size + 20);

        leng_osc copy;
        restore(copy, bytes, c.generation);
        EXPECT_EQ(copy.tilt_angle_theta, c.angles ? 1.5f : 0.0f);
        EXPECT_EQ(copy.tilt_angle_phi, c.angles ? 2.5f : 0.0f);
        // The fallback is the colour that a plain base term starts with, not the colour of the
        // Leng kind.
        EXPECT_EQ(copy.color_in_list, c.colour ? rgb_color(9, 8, 7) : 0xFF00000Fu);
        EXPECT_EQ(copy.required_object_generation, c.generation_field ? 5.0f : 1.0f);
        // The term's own fields are compared as well, because a wrongly gated base field would
        // shift the bytes from which they are read.
        EXPECT_EQ(copy.c0, term.c0);
        EXPECT_EQ(copy.mu, term.mu);
    }
}

TEST(susceptibility, a_stream_that_ends_early_leaves_the_term_as_it_was)
{
    brendel_osc term;
    term.omega_to = 1234;
    term.change_name(QStringLiteral("stored"));
    const QByteArray bytes = stored(term, 5.24f);
    // The cuts fall inside the name, between the two angles, and one byte before the end. The last
    // one matters most: the base section is complete by then, yet the name and colour must still
    // be the old ones, so nothing may be assigned until the whole term has been read.
    for (qsizetype cut : {qsizetype(10), qsizetype(31 + 4), bytes.size() - 1}) {
        brendel_osc target;
        EXPECT_THROW(restore(target, bytes.left(cut), 5.24f), stream_read_error);
        // These are the values a new Brendel term starts with, not those of the stored one.
        EXPECT_EQ(target.name(), QStringLiteral("BO"));
        EXPECT_EQ(target.omega_to, 1000.0f);
        EXPECT_EQ(target.color_in_list, rgb_color(255, 255, 150));
    }
}

TEST(susceptibility, tree_node_follows_the_name_and_goes_with_the_term)
{
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("model")});
    auto term = std::make_unique<drude_model>();
    term->create_treeview_item(root);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("DR"));
    // The node leads back to its term, so the two must not outlive each other.
    EXPECT_EQ(object_of_tree_node(root->child(0)), term.get());

    drude_model other;
    other.change_name(QStringLiteral("carriers"));
    // Loading changes the name without a call to change_name by the test, and the node's text has
    // to follow all the same.
    restore(*term, stored(other, 5.24f), 5.24f);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("carriers"));

    // Destroying the term removes its node from the parent, while the parent item and the tree
    // stay.
    term.reset();
    EXPECT_EQ(root->childCount(), 0);
}

TEST(susceptibility, ojl_minimum_gamma_starts_at_150)
{
    EXPECT_EQ(ojl_model_minimum_gamma, 150.0f);
    ojl_model_minimum_gamma = 20.0f;
    // The minimum is a global shared by all tests of this program, so the reset is both what is
    // tested and what leaves 150 behind for the others.
    ojl_model_set_default_values();
    EXPECT_EQ(ojl_model_minimum_gamma, 150.0f);
}

// ---- The dialog protocol, driven by scripted steps ----

namespace susceptibility_test {

// Joins each logged message as caption and text in the order shown, so one comparison checks
// wording, number and sequence.
QStringList shown_messages()
{
    QStringList lines;
    for (const auto& shown : scripted_dialogs().log)
        lines << shown.caption + ": " + shown.text;
    return lines;
}

template <class Dialog>
Dialog& as(QDialog& dialog)
{
    auto* d = dynamic_cast<Dialog*>(&dialog);
    EXPECT_NE(d, nullptr);
    return *d;
}

}  // namespace susceptibility_test

TEST(susceptibility_dialog, invalid_numbers_show_the_message_and_the_dialog_again)
{
    scripted_modal_runner runner;
    QStringList texts_seen_again;
    // The first step meets the dialog as edit() filled it. Numbers appear right-aligned in ten
    // characters, here with two decimals: 1000 has three leading blanks, 500 has four.
    runner.queue([](QDialog& d) {
        auto& dialog = as<Tharm_osc_dialog>(d);
        EXPECT_EQ(dialog.omega_TO_editor->text(), QStringLiteral("   1000.00"));
        EXPECT_EQ(dialog.omega_p_editor->text(), QStringLiteral("    500.00"));
        EXPECT_EQ(dialog.omega_tau_editor->text(), QStringLiteral("     50.00"));
        EXPECT_EQ(dialog.name_editor->text(), QStringLiteral("DHO"));
        type_into(dialog.omega_TO_editor, QStringLiteral("1100"));
        // A decimal comma is not accepted as a number, and this one entry is enough to bring the
        // dialog back.
        type_into(dialog.omega_p_editor, QStringLiteral("6,5"));
        type_into(dialog.name_editor, QStringLiteral("phonon"));
        click(dialog.OKBtn);
    });
    // Captures by reference to hand the texts out. This works because the step runs inside edit(),
    // while the local list still exists.
    runner.queue([&](QDialog& d) {
        auto& dialog = as<Tharm_osc_dialog>(d);
        texts_seen_again << dialog.omega_TO_editor->text() << dialog.omega_p_editor->text();
        type_into(dialog.omega_p_editor, QStringLiteral("6.5"));
        click(dialog.OKBtn);
    });

    damp_harm_osc term;
    term.edit(nullptr);
    EXPECT_TRUE(runner.all_steps_taken());
    EXPECT_EQ(runner.shown,
              (QStringList{QStringLiteral("Harmonic oscillator"), QStringLiteral("Harmonic oscillator")}));
    EXPECT_EQ(shown_messages(), QStringList{QStringLiteral("Susceptibility parameters: Incorrect values")});
    // The second showing must not be refilled from the term: that would turn 1100 into its padded,
    // two-decimal form and lose the rejected text.
    EXPECT_EQ(texts_seen_again, (QStringList{QStringLiteral("1100"), QStringLiteral("6,5")}))
        << "the user's texts stay in the dialog";
    EXPECT_EQ(term.omega_to, 1100.0f);
    EXPECT_EQ(term.omega_p, 6.5f);
    EXPECT_EQ(term.omega_tau, 50.0f);
    EXPECT_EQ(term.name(), QStringLiteral("phonon"));
}

// Runs the same cancelled edit on each implemented kind. The kinds differ in the message alone:
// the two Drude kinds report the cancellation, the other six end silently.
TEST(susceptibility_dialog, cancel_ends_the_edit_with_the_message_of_the_drude_kinds_only)
{
    struct cancel_case {
        std::function<std::unique_ptr<susceptibility>()> make;
        bool message;
    };
    const cancel_case cases[] = {
        {[] { return std::make_unique<drude_model>(); }, true},
        {[] { return std::make_unique<ext_drude_model>(); }, true},
        {[] { return std::make_unique<debye_relaxation>(); }, false},
        {[] { return std::make_unique<damp_harm_osc>(); }, false},
        {[] { return std::make_unique<brendel_osc>(); }, false},
        {[] { return std::make_unique<kim_osc>(); }, false},
        {[] { return std::make_unique<leng_osc>(); }, false},
        {[] { return std::make_unique<gervais_osc>(); }, false},
    };
    for (const cancel_case& c : cases) {
        std::unique_ptr<susceptibility> term = c.make();
        SCOPED_TRACE(term->type_spec.text().toStdString());
        // The message log is shared by the cases, so it is emptied first. Otherwise the message of
        // one Drude case would still be there for the next.
        scripted_dialogs().clear();
        // Comparing the stored bytes before and after covers the name and each stored field at
        // once, without naming the fields of eight different terms.
        const QByteArray before = stored(*term, 5.24f);
        scripted_modal_runner runner;
        runner.queue([](QDialog& d) {
            // Typed, then cancelled: nothing is taken.
            for (QLineEdit* edit : d.findChildren<QLineEdit*>())
                type_into(edit, QStringLiteral("7"));
            click(as<susceptibility_dialog>(d).CancelBtn);
        });
        term->edit(nullptr);
        EXPECT_TRUE(runner.all_steps_taken());
        EXPECT_EQ(runner.shown.size(), 1);
        EXPECT_EQ(shown_messages(), c.message ? QStringList{QStringLiteral("Susceptibility dialog: Cancelled")}
                                              : QStringList{});
        EXPECT_EQ(stored(*term, 5.24f), before);
    }
}

// An OK with one unreadable number still takes the readable ones: 25000 and 0.35 enter the term,
// "fast" leaves the damping at 100. The dialog then comes back, and cancelling it does not undo
// what the first OK took.
TEST(susceptibility_dialog, values_of_an_earlier_ok_remain_after_cancel)
{
    scripted_modal_runner runner;
    runner.queue([](QDialog& d) {
        auto& dialog = as<Tdrude_dialog>(d);
        EXPECT_EQ(dialog.effective_mass_editor->text(), QStringLiteral("    1.0000"));
        type_into(dialog.plasma_freq_editor, QStringLiteral("25000"));
        type_into(dialog.damping_editor, QStringLiteral("fast"));
        // Blanks around a number are tolerated, so this reads as 0.35.
        type_into(dialog.effective_mass_editor, QStringLiteral(" 0.35 "));
        click(dialog.OKBtn);
    });
    runner.queue([](QDialog& d) { click(as<Tdrude_dialog>(d).CancelBtn); });

    drude_model term;
    term.edit(nullptr);
    EXPECT_TRUE(runner.all_steps_taken());
    EXPECT_EQ(shown_messages(), (QStringList{QStringLiteral("Susceptibility parameters: Incorrect values"),
                                             QStringLiteral("Susceptibility dialog: Cancelled")}));
    EXPECT_EQ(term.omega_p, 25000.0f);
    EXPECT_EQ(term.omega_tau, 100.0f) << "an unreadable number keeps the term's value";
    EXPECT_EQ(term.effective_mass, 0.35f);
}

TEST(susceptibility_dialog, other_answers_show_the_dialog_again_and_names_are_cut)
{
    scripted_modal_runner runner;
    // Closes the dialog with a result that is neither accepted nor rejected. The edit must treat
    // it as no answer and show the dialog again, without a message.
    runner.queue([](QDialog& d) { d.done(7); });
    runner.queue([](QDialog& d) {
        auto& dialog = as<Tbrendel_dialog>(d);
        type_into(dialog.name_editor, QStringLiteral("a name that is forty characters long...."));
        click(dialog.OKBtn);
    });
    brendel_osc term;
    term.edit(nullptr);
    EXPECT_TRUE(runner.all_steps_taken());
    EXPECT_EQ(runner.shown.size(), 2);
    EXPECT_TRUE(scripted_dialogs().log.empty());
    // The dialog obeys the same limit as change_name: of the forty characters typed, the first
    // thirty remain, ending just before the "s" of "characters".
    EXPECT_EQ(term.name(), QStringLiteral("a name that is forty character"));
}
