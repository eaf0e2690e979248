// Stack files written and read back: info lines, ".ls" text files, ".lsb" binary files with their
// generations, the exports into the database folders and the Ocean file.

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/string_list_file.h"
#include "layers/concentration_gradient.h"
#include "layers/layer_kinds.h"
#include "layers/measured_layers.h"
#include "layers/rough_interface.h"
#include "layers/special_layers.h"
#include "layers/stack_binary_file.h"
#include "layers/stack_database_exports.h"
#include "layers/stack_file_commands.h"
#include "layers/stack_text_file.h"
#include "layers/tests/stack_file_fixture.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

namespace {

class stack_files_test : public stack_file_test {
protected:
    // "kind material" of every entry, top-down.
    static QStringList entries_of(const Tlayer_controller& stack)
    {
        QStringList entries;
        for (int32_t i = 0; i < stack.count(); ++i) {
            auto* layer = dynamic_cast<simple_layer*>(stack.entry(i));
            entries << stack.entry(i)->type_spec.text() + (layer && layer->df_ptr ? u' ' + layer->df_ptr->name() : QString());
        }
        return entries;
    }

    // HS, thin film TiO2 100 nm, HS.
    std::unique_ptr<Tlayer_controller> one_film()
    {
        auto stack = stack_of({"Halfspace", "Thin film", "Halfspace"});
        set_layer(*stack, 1, QStringLiteral("TiO2"), 100);
        return stack;
    }

    // An empty stack that imports into place of its entries.
    std::unique_ptr<Tlayer_controller> empty_stack() { return stack_of({}); }
};

int32_t int32_at(const QByteArray& bytes, qsizetype offset)
{
    QBuffer buffer;
    buffer.setData(bytes.mid(offset, 4));
    buffer.open(QIODevice::ReadOnly);
    return read_int32(buffer);
}

}  // namespace

TEST_F(stack_files_test, info_lines_are_written_field_by_field)
{
    auto stack = stack_of({"Halfspace", "Simple layer", "Begin superlattice", "End superlattice", "Halfspace"});
    set_layer(*stack, 1, QStringLiteral("TiO2"), 100, false);
    dynamic_cast<begin_superlattice&>(*stack->entry(2)).no_of_repetitions = 3;
    set_layer(*stack, 4, QStringLiteral("Glass"), 0);
    EXPECT_EQ(write_infoline(stack->entry(1)), "Simple layer\tTiO2\t0.0000100000\tincoherent\t0.0000000000\t0\t0");
    EXPECT_EQ(write_infoline(stack->entry(2)), "Begin superlattice\t3");
    EXPECT_EQ(write_infoline(stack->entry(3)), "End superlattice");
    EXPECT_EQ(write_infoline(stack->entry(4)), "Halfspace\tGlass");
}

TEST_F(stack_files_test, info_lines_are_read_with_optional_blocks)
{
    auto stack = stack_of({"Halfspace", "Halfspace"});
    stack->grid_row = 2;
    ASSERT_TRUE(read_infoline(*stack, "Simple layer\t\t\tsio2\t0.00002\tcoherent\t5\t1", true, 1.0f));
    ASSERT_TRUE(read_infoline(*stack, "Simple layer\tTiO2\t0.00001", true, 1.0f));
    ASSERT_TRUE(read_infoline(*stack, "End superlattice\t", true, 1.0f));
    ASSERT_EQ(stack->count(), 5);
    const simple_layer& six_fields = layer_at(*stack, 1);
    EXPECT_EQ(six_fields.df_ptr->name(), "SiO2");
    EXPECT_FLOAT_EQ(six_fields.thickness, 2e-5f);
    EXPECT_TRUE(six_fields.coherent);
    EXPECT_FLOAT_EQ(six_fields.fl_variation_range, 5);
    EXPECT_EQ(six_fields.fl_type, 1);
    EXPECT_EQ(six_fields.fl_range_type, 0);
    EXPECT_FALSE(layer_at(*stack, 2).coherent);
    EXPECT_EQ(stack->entry(3)->type_spec.text(), "End superlattice");

    auto variable = stack_of({"Halfspace", "Variable thickness", "Halfspace"});
    auto& layer = dynamic_cast<var_thick_layer&>(*variable->entry(1));
    layer.df_ptr = materials.find_exact(QStringLiteral("Glass"));
    layer.thickness_variation = 3e-5f;
    layer.profile = 2;
    layer.fl_variation_range = 7.5f;
    layer.fl_type = 1;
    layer.fl_range_type = 1;
    const QString line = write_infoline(&layer);
    stack->grid_row = 2;
    ASSERT_TRUE(read_infoline(*stack, line, true, 1.0f));
    EXPECT_EQ(write_infoline(stack->entry(1)), line);

    EXPECT_FALSE(read_infoline(*stack, "Unknown kind\tx", false, 1.0f));
    EXPECT_EQ(scripted_dialogs().messages().last(), "Error reading the following line: \n\rUnknown kind\tx");
    EXPECT_EQ(stack->last_layer, nullptr);
}

TEST_F(stack_files_test, text_file_is_written_exactly_and_imports_upside_down)
{
    materials.database_names.clear();
    materials.database_names << "TiO2" << "SiO2";
    auto stack = stack_of({"Halfspace", "Begin superlattice", "Thin film", "Thin film", "End superlattice", "Halfspace"});
    dynamic_cast<begin_superlattice&>(*stack->entry(1)).no_of_repetitions = 3;
    set_layer(*stack, 2, QStringLiteral("TiO2"), 100);
    set_layer(*stack, 3, QStringLiteral("SiO2"), 50);
    const QString file = folder.file(QStringLiteral("stack.ls"));
    ASSERT_TRUE(export_stack_as_text(*stack, file, false));
    EXPECT_EQ(file_fixture::read_file(file),
              "4\r\nBegin superlattice\t3\r\n"
              "Thin film\tTiO2\t0.0000100000\t0.0000000000\t0\t0\r\n"
              "Thin film\tSiO2\t0.0000050000\t0.0000000000\t0\t0\r\n"
              "End superlattice\r\n");

    auto loaded = empty_stack();
    ASSERT_TRUE(import_text_as_stack(*loaded, file, true, true, false, 1.0f));
    EXPECT_EQ(entries_of(*loaded), (QStringList{"Halfspace Vacuum", "Begin superlattice", "Thin film SiO2",
                                                "Thin film TiO2", "End superlattice", "Halfspace Vacuum"}));
    EXPECT_EQ(dynamic_cast<begin_superlattice&>(*loaded->entry(1)).no_of_repetitions, 3);

    const QStringList before = entries_of(*loaded);
    flip_layerstack(*loaded, 0, loaded->count() - 2);
    EXPECT_EQ(entries_of(*loaded), before);
    loaded->grid_row = 1;
    EXPECT_FALSE(import_text_as_stack(*loaded, file, false, false, false, 1.0f));
    EXPECT_EQ(scripted_dialogs().messages().last(), "Adding layer stack at position 1 is not allowed!");
    EXPECT_EQ(entries_of(*loaded), before);
}

TEST_F(stack_files_test, text_files_refuse_measured_data_and_stop_at_their_end)
{
    auto plate = stack_of({"Halfspace", "Plate (measured spectra)", "Halfspace"});
    const QString file = folder.file(QStringLiteral("plate.ls"));
    EXPECT_FALSE(export_stack_as_text(*plate, file, false));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(scripted_dialogs().messages().last().startsWith(
        "Error: The layer stack to be saved seems to contain a layer with measured data.\n\r"));

    auto stack = one_film();
    materials.database_names.clear();
    EXPECT_FALSE(export_stack_as_text(*stack, file, false));
    EXPECT_EQ(scripted_dialogs().messages().mid(1),
              (QStringList{"TiO2 not in database!", "Mismatch between names in database and DF names!"}));

    scripted_dialogs().clear();
    ASSERT_TRUE(file_fixture::write_file(file, "5\r\nThin film\tTiO2\t0.00001\r\n"));
    auto loaded = empty_stack();
    EXPECT_FALSE(import_text_as_stack(*loaded, file, false, true, false, 1.0f));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Empty line encountered!"});
    EXPECT_EQ(entries_of(*loaded), (QStringList{"Halfspace Vacuum", "Thin film TiO2", "Halfspace Vacuum"}));
}

// A file that is no stack definition is refused whole, with one message naming the first line
// that cannot be read; the stack stays as it was.
TEST_F(stack_files_test, a_text_that_is_no_stack_definition_is_refused_with_its_first_unreadable_line)
{
    const QString file = folder.file(QStringLiteral("notes.ls"));
    const struct {
        QByteArray text;
        QString named;
    } cases[] = {
        {"Run 1 of the ITO series\r\nmeasured on Tuesday\r\n", "line 1 cannot be read:\n\rRun 1 of the ITO series"},
        {"400,0.2500,0.7100\r\n410,0.2480,0.7130\r\n", "line 1 cannot be read:\n\r400,0.2500,0.7100"},
        {"2\r\nThin film\tTiO2\t0.00001\r\nsome words\r\n", "line 3 cannot be read:\n\rsome words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_TRUE(file_fixture::write_file(file, c.text));
        auto stack = one_film();
        const QStringList before = entries_of(*stack);
        scripted_dialogs().clear();
        EXPECT_FALSE(import_text_as_stack(*stack, file, false, true, false, 1.0f));
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{"Error: The file " + file + " is not a layer stack definition: " + c.named});
        EXPECT_EQ(entries_of(*stack), before);
    }
}

TEST_F(stack_files_test, binary_file_of_a_plate_holds_the_stream_and_a_pointer)
{
    auto stack = stack_of({"Halfspace", "Plate (measured spectra)", "Halfspace"});
    const QString file = folder.file(QStringLiteral("plate.lsb"));
    const float generation_before = program_object_version;
    ASSERT_TRUE(export_stack_as_binary(*stack, file, false, QString()));
    EXPECT_EQ(program_object_version, generation_before);

    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    {
        const program_generation_scope generation(5.24f + 0.00001f);
        write_single(expected, program_object_version);
        write_uint8(expected, 0);
        save_string_to_stream(QStringLiteral("Test"), expected);
        write_int32(expected, 1);
        save_string_to_stream(QStringLiteral("Plate (measured spectra)"), expected);
        stack->entry(1)->store_config(expected);
    }
    EXPECT_EQ(file_fixture::read_file(file), expected.data());
    EXPECT_EQ(file_fixture::read_file(folder.file(QStringLiteral("plate.ls"))), "Binary\r\n");

    auto loaded = empty_stack();
    ASSERT_TRUE(import_text_as_stack(*loaded, folder.file(QStringLiteral("plate.ls")), false, true, false, 1.0f));
    ASSERT_EQ(loaded->count(), 3);
    EXPECT_NE(dynamic_cast<Plate_measured*>(loaded->entry(1)), nullptr);
}

TEST_F(stack_files_test, entered_generation_decides_flag_header_and_cipher)
{
    auto stack = one_film();
    const float generation_before = program_object_version;
    struct generation_case {
        const char* entered;
        qsizetype count_offset;  // where N stands
        bool plain_line;
    };
    for (const generation_case& c : {generation_case{"5.24", 17, true}, generation_case{"3.38", 17, true},
                                      generation_case{"3.30", 9, false}, generation_case{"3.25", 9, false},
                                      generation_case{"3.24", 8, false}, generation_case{"3.00", 4, false}}) {
        SCOPED_TRACE(c.entered);
        scripted_dialogs().queue_text(QString::fromLatin1(c.entered));
        const QString file = folder.file(QStringLiteral("film.lsb"));
        ASSERT_TRUE(export_stack_as_binary(*stack, file, false, QString()));
        const QByteArray bytes = file_fixture::read_file(file);
        EXPECT_EQ(int32_at(bytes, c.count_offset), 1);
        const QByteArray line = QByteArrayLiteral("T\0h\0i\0n\0 \0f\0i\0l\0m\0");
        EXPECT_EQ(bytes.contains(line), c.plain_line);
        auto loaded = empty_stack();
        ASSERT_TRUE(import_binary_as_stack(*loaded, file, false, true, true, 1.0f));
        EXPECT_EQ(entries_of(*loaded), (QStringList{"Halfspace Vacuum", "Thin film TiO2", "Halfspace Vacuum"}));
        EXPECT_FLOAT_EQ(layer_at(*loaded, 1).thickness, 1e-5f);
    }
    EXPECT_EQ(program_object_version, generation_before);
}

TEST_F(stack_files_test, binary_reader_refuses_younger_and_short_files)
{
    const QString file = folder.file(QStringLiteral("young.lsb"));
    QBuffer young;
    young.open(QIODevice::WriteOnly);
    write_single(young, 5.30f);
    write_uint8(young, 0);
    ASSERT_TRUE(file_fixture::write_file(file, young.data()));
    auto loaded = empty_stack();
    EXPECT_FALSE(import_binary_as_stack(*loaded, file, false, true, false, 1.0f));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error: Object version in file younger than program version!"});
    EXPECT_EQ(loaded->count(), 2);

    QBuffer huge_count;
    huge_count.open(QIODevice::WriteOnly);
    write_single(huge_count, 3.0f);
    write_int32(huge_count, 1000000);
    ASSERT_TRUE(file_fixture::write_file(file, huge_count.data()));
    EXPECT_FALSE(import_binary_as_stack(*loaded, file, false, true, true, 1.0f));
    EXPECT_EQ(loaded->count(), 2);
}

TEST_F(stack_files_test, enciphered_bytes_survive_the_stream_strings)
{
    QByteArray every_byte;
    for (int b = 1; b < 256; ++b)
        every_byte.append(char(b));
    for (float generation : {3.00001f, 3.30001f}) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        {
            const program_generation_scope writing(generation);
            save_string_to_stream(from_ansi(every_byte), buffer);
        }
        buffer.seek(0);
        const file_generation_scope reading(generation);
        QString text;
        load_string_from_stream(text, buffer);
        EXPECT_EQ(to_ansi(text), every_byte);
    }
}

TEST_F(stack_files_test, single_layers_go_to_their_database_folders)
{
    database_path = folder.path();
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("panes/sub")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("foils")));
    auto stack = stack_of({"Halfspace", "Simple layer", "Halfspace"});
    set_layer(*stack, 1, QStringLiteral("Glass"), 4e6f, false);
    stack->grid_row = 2;
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_file(folder.file(QStringLiteral("panes/sub")));
    ASSERT_TRUE(export_layer_as_pane(*stack));
    QStringList lines;
    ASSERT_TRUE(load_string_list(folder.file(QStringLiteral("panes/sub/Glass  4 mm.ls")), lines));
    EXPECT_EQ(lines, (QStringList{"1", write_infoline(stack->entry(1))}));

    set_layer(*stack, 1, QStringLiteral("Glass"), 50000, false);
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_file(folder.file(QStringLiteral("foils")));
    ASSERT_TRUE(export_layer_as_foil(*stack));
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("foils/Glass   50 microns.ls"))));

    scripted_dialogs().clear();
    scripted_dialogs().queue_button(dialog_answer::ok);
    EXPECT_FALSE(export_layer_as_foil(*stack));
    EXPECT_FALSE(export_layer_as_screenprint(*stack));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error: Database folder for screenprints could not be found!"});
    database_path.clear();
}

TEST_F(stack_files_test, coating_goes_with_its_emissivity_into_the_same_subfolder)
{
    database_path = folder.path();
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("coatings/x")));
    auto stack = one_film();
    scripted_dialogs().queue_text(QStringLiteral("Low-E"));
    scripted_dialogs().queue_file(folder.file(QStringLiteral("coatings/x")));
    scripted_dialogs().queue_cancel();  // generation: the current one
    scripted_dialogs().queue_button(dialog_answer::ok);  // emissivity 0.03
    ASSERT_TRUE(export_layer_as_coating(*stack));
    EXPECT_EQ(file_fixture::read_file(folder.file(QStringLiteral("coatings/x/Low-E.ls"))), "Binary\r\n");
    EXPECT_EQ(file_fixture::read_file(folder.file(QStringLiteral("emissivity/x/Low-E.emi"))), "0.03\r\nnormal\r\n");

    auto loaded = empty_stack();
    ASSERT_TRUE(import_text_as_stack(*loaded, folder.file(QStringLiteral("coatings/x/Low-E.ls")), false, true, true, 1.0f));
    EXPECT_EQ(entries_of(*loaded), entries_of(*stack));
    database_path.clear();
}

TEST_F(stack_files_test, ocean_file_holds_six_blocks_of_nineteen_spectra)
{
    auto stack = one_film();
    const QStringList lines = ocean_xml_lines(*stack, QStringLiteral("coating"));
    ASSERT_EQ(lines.size(), 4 + 6 * (2 + 19 * 3) + 3);
    EXPECT_EQ(lines[2], "\t<material type=\"specular\" name=\"coating\" transparent=\"true\">");
    const QStringList data = lines.filter(QStringLiteral("\t\t\t\t\t"));
    ASSERT_EQ(data.size(), 6 * 19);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QStringList items = data[i].trimmed().split(u'\t');
        ASSERT_EQ(items.size(), 162);
        EXPECT_EQ(items[0], "3.80E-7");
        EXPECT_EQ(items[160], "7.80E-7");
        const bool reflectance = (i / 19) % 3 != 2;
        if (i % 19 == 18) {
            EXPECT_EQ(items[1], reflectance ? "1.00000" : "0.00000");
        }
    }
    // A lossless film: front R + T = 1 at normal incidence.
    const float r = data[0].split(u'\t')[6].toFloat();
    const float t = data[2 * 19].split(u'\t')[6].toFloat();
    EXPECT_NEAR(r + t, 1.0f, 2e-5f);
    EXPECT_GT(r, 0.1f);
    EXPECT_TRUE(data[0].endsWith(QStringLiteral("\t\n\r")));
}

TEST_F(stack_files_test, export_dns_needs_its_filter)
{
    auto stack = one_film();
    scripted_dialogs().queue_file(folder.file(QStringLiteral("x.ls")), 1);
    export_dns(*stack);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error - you must select the DNS export filter to properly save the deposition sequence."});
    scripted_dialogs().queue_file(folder.file(QStringLiteral("x.dns")));
    export_dns(*stack);
    EXPECT_EQ(file_fixture::read_file(folder.file(QStringLiteral("x.dns"))), "TiO2\r\n100.00\r\n");
}

TEST_F(stack_files_test, coating_import_replaces_what_lies_between_the_halfspaces)
{
    auto coating = stack_of({"Halfspace", "Thin film", "Thin film", "Halfspace"});
    set_layer(*coating, 1, QStringLiteral("TiO2"), 20);
    set_layer(*coating, 2, QStringLiteral("SiO2"), 40);
    const QString file = folder.file(QStringLiteral("coating.ls"));
    ASSERT_TRUE(export_stack_as_text(*coating, file, false));

    auto stack = stack_of({"Halfspace", "Simple layer", "Halfspace"});
    set_layer(*stack, 0, QStringLiteral("Glass"), 0);
    scripted_dialogs().queue_button(dialog_answer::yes);  // "Inverse?"
    scripted_dialogs().queue_file(file, 1);
    ASSERT_TRUE(import_coating_with_user_interaction(*stack));
    EXPECT_EQ(scripted_dialogs().log.front().text, "Inverse?");
    EXPECT_EQ(entries_of(*stack),
              (QStringList{"Halfspace Glass", "Thin film SiO2", "Thin film TiO2", "Halfspace Vacuum"}));
}

TEST_F(stack_files_test, binary_reader_stays_in_step_behind_a_failed_scattering_line)
{
    nv_dielectric_function& pigment = materials.add_index(QStringLiteral("Pigment"), 1.7);
    auto stack = stack_of({"Halfspace", "Scattering layer", "Thin film", "Halfspace"});
    set_layer(*stack, 1, QStringLiteral("Pigment"), 1e5f, false);
    set_layer(*stack, 2, QStringLiteral("TiO2"), 10);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    {
        const program_generation_scope generation(5.24001f);
        write_stack_stream(*stack, stream, false, QString());
    }
    // The reader's list has no "Pigment": the line fails, its scatterer block is read all the same.
    pigment.change_name(QStringLiteral("Renamed"));
    stream.seek(0);
    auto loaded = empty_stack();
    EXPECT_FALSE(import_binary_stream(*loaded, stream, false, true, true, 1.0f));
    EXPECT_EQ(entries_of(*loaded),
              (QStringList{"Halfspace Vacuum", "Scattering layer Vacuum", "Thin film TiO2", "Halfspace Vacuum"}));
    EXPECT_EQ(stream.bytesAvailable(), 0);
}

TEST_F(stack_files_test, save_and_import_commands_go_by_the_chosen_filter)
{
    auto stack = one_film();
    const QString file = folder.file(QStringLiteral("saved.lsb"));
    scripted_dialogs().queue_file(file, 2);
    save_layer_stack_definition(*stack);
    EXPECT_EQ(file_fixture::read_file(folder.file(QStringLiteral("saved.ls"))), "Binary\r\n");

    auto loaded = stack_of({"Halfspace", "Thin film", "Halfspace"});
    scripted_dialogs().clear();
    scripted_dialogs().queue_button(dialog_answer::yes);  // "Clear Stack before loading?"
    scripted_dialogs().queue_button(dialog_answer::no);   // "Inverse?"
    scripted_dialogs().queue_file(file, 2);
    import_layer_stack_definition(*loaded);
    EXPECT_EQ(scripted_dialogs().log[0].text, "Clear Stack before loading?");
    EXPECT_EQ(scripted_dialogs().log[1].text, "Inverse?");
    EXPECT_EQ(entries_of(*loaded), entries_of(*stack));
}

TEST_F(stack_files_test, ocean_file_is_utf8_with_crlf_lines)
{
    auto stack = one_film();
    const QString file = folder.file(QStringLiteral("coating.ocxml"));
    scripted_dialogs().queue_file(file);
    scripted_dialogs().queue_text(QStringLiteral("Glas grün"));
    ASSERT_TRUE(ocean_export(*stack));
    const QByteArray bytes = file_fixture::read_file(file);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<oceanroot version=\"3.2.6\">\r\n"));
    EXPECT_TRUE(bytes.contains("name=\"Glas gr\xc3\xbcn\""));
    EXPECT_TRUE(bytes.contains("\t\n\r\r\n\t\t\t\t</spectrum>\r\n"));
    EXPECT_TRUE(bytes.endsWith("</oceanroot>\r\n"));
}

TEST_F(stack_files_test, every_kind_reads_back_its_own_line)
{
    auto stack = stack_of({"Halfspace", "Screen print", "Rough interface", "Concentration gradient",
                           "Anisotropic layer", "Thick layer", "Scattering layer", "Halfspace"});
    set_layer(*stack, 1, QStringLiteral("Glass"), 2e4f, false).fl_variation_range = 3;
    dynamic_cast<screen_print&>(*stack->entry(1)).area_fraction = 0.25f;
    auto& rough = dynamic_cast<roughness_layer&>(*stack->entry(2));
    rough.set_formula(QStringLiteral("C1*X"));
    rough.p = {0.5f, 2, 1, 1, 1, 1};
    auto& gradient = dynamic_cast<concentration_gradient&>(*stack->entry(3));
    gradient.df_ptr = materials.find_exact(QStringLiteral("SiO2"));
    gradient.no_sublayers = 7;
    gradient.constants.d = {1, -2.5f, 3, 0.125f, 5, 6};
    auto& anisotropic = dynamic_cast<anisotropic_layer&>(*stack->entry(4));
    anisotropic.aniso_data->assign_matrix_material(*materials.find_exact(QStringLiteral("TiO2")));
    anisotropic.aniso_data->assign_particle_material(*materials.find_exact(QStringLiteral("SiO2")));
    anisotropic.thickness = 3e-5f;
    set_layer(*stack, 5, QStringLiteral("Glass"), 4e6f, false).fl_range_type = 1;
    set_layer(*stack, 6, QStringLiteral("TiO2"), 1e4f, false);

    const QString file = folder.file(QStringLiteral("kinds.ls"));
    ASSERT_TRUE(export_stack_as_text(*stack, file, true));
    auto loaded = empty_stack();
    ASSERT_TRUE(import_text_as_stack(*loaded, file, false, true, false, 1.0f));
    // The file's halfspaces come between the two the import gives the stack.
    ASSERT_EQ(loaded->count(), stack->count() + 2);
    for (int32_t i = 0; i < stack->count(); ++i)
        EXPECT_EQ(write_infoline(loaded->entry(i + 1)), write_infoline(stack->entry(i)));
    EXPECT_TRUE(write_infoline(stack->entry(3)).contains(QStringLiteral("\t    1.0000\t   -2.5000\t")));
}

TEST_F(stack_files_test, inverse_binary_import_turns_only_the_inserted_entries)
{
    auto two = stack_of({"Halfspace", "Thin film", "Thick layer", "Halfspace"});
    set_layer(*two, 1, QStringLiteral("TiO2"), 10);
    set_layer(*two, 2, QStringLiteral("SiO2"), 1e6f);
    const QString file = folder.file(QStringLiteral("two.lsb"));
    ASSERT_TRUE(export_stack_as_binary(*two, file, false, QString()));

    auto stack = stack_of({"Halfspace", "Simple layer", "Halfspace"});
    set_layer(*stack, 1, QStringLiteral("Glass"), 100);
    stack->grid_row = 2;
    ASSERT_TRUE(import_binary_as_stack(*stack, file, true, false, false, 1.0f));
    EXPECT_EQ(entries_of(*stack), (QStringList{"Halfspace Vacuum", "Thick layer SiO2", "Thin film TiO2",
                                               "Simple layer Glass", "Halfspace Vacuum"}));

    scripted_dialogs().queue_text(QStringLiteral("1"));
    scripted_dialogs().queue_text(QStringLiteral("4"));
    flip_part_of_layer_stack(*stack);
    EXPECT_EQ(entries_of(*stack), (QStringList{"Halfspace Vacuum", "Thick layer SiO2", "Thin film TiO2",
                                               "Simple layer Glass", "Halfspace Vacuum"}));
    scripted_dialogs().queue_text(QStringLiteral("2"));
    scripted_dialogs().queue_text(QStringLiteral("4"));
    flip_part_of_layer_stack(*stack);
    EXPECT_EQ(entries_of(*stack), (QStringList{"Halfspace Vacuum", "Simple layer Glass", "Thin film TiO2",
                                               "Thick layer SiO2", "Halfspace Vacuum"}));
}
