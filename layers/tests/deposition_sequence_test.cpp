#include "layers/deposition_sequence.h"

#include "foundation/string_list_file.h"
#include "layers/tests/stack_file_fixture.h"

#include <gtest/gtest.h>

namespace {

class deposition_sequence_test : public stack_file_test {
protected:
    QStringList lines_of(const QString& file)
    {
        QStringList lines;
        EXPECT_TRUE(load_string_list(file, lines));
        return lines;
    }

    // Material and thickness in nm of every entry between the halfspaces, top-down.
    QStringList films_of(const Tlayer_controller& stack)
    {
        QStringList films;
        for (int32_t i = 1; i + 1 < stack.count(); ++i) {
            const auto& layer = dynamic_cast<const simple_layer&>(*stack.entry(i));
            films << stack.entry(i)->type_spec.text() + QStringLiteral(" ") + layer.df_ptr->name()
                         + QStringLiteral(" ") + QString::number(double(layer.thickness) * 1e7, 'f', 2);
        }
        return films;
    }
};

}  // namespace

TEST_F(deposition_sequence_test, one_film_gives_its_name_and_thickness_in_nm)
{
    auto stack = stack_of({"Halfspace", "Thin film", "Halfspace"});
    set_layer(*stack, 1, QStringLiteral("TiO2"), 100);
    const QString file = folder.file(QStringLiteral("one.dns"));
    ASSERT_TRUE(save_dns(*stack, file));
    EXPECT_EQ(lines_of(file), (QStringList{"TiO2", "100.00"}));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(deposition_sequence_test, incoherent_layers_left_out_and_films_written_bottom_up_and_read_back)
{
    // top-down: SiO2 55 nm, TiO2 20.5 nm, the incoherent glass, TiO2 12.25 nm
    auto stack = stack_of({"Halfspace", "Thin film", "Thin film", "Simple layer", "Thin film", "Halfspace"});
    set_layer(*stack, 1, QStringLiteral("SiO2"), 55);
    set_layer(*stack, 2, QStringLiteral("TiO2"), 20.5f);
    set_layer(*stack, 3, QStringLiteral("Glass"), 4e6f, false);
    set_layer(*stack, 4, QStringLiteral("TiO2"), 12.25f);
    const QString file = folder.file(QStringLiteral("three.dns"));
    ASSERT_TRUE(save_dns(*stack, file));
    EXPECT_EQ(lines_of(file), (QStringList{"TiO2", "12.25", "TiO2", "20.50", "SiO2", "55.00"}));

    auto read = stack_of({"Halfspace", "Halfspace"});
    ASSERT_TRUE(import_dns(*read, file));
    EXPECT_EQ(films_of(*read), (QStringList{"Thin film SiO2 55.00", "Thin film TiO2 20.50", "Thin film TiO2 12.25"}));
}

TEST_F(deposition_sequence_test, refusals_write_nothing)
{
    const QString file = folder.file(QStringLiteral("refused.dns"));
    {
        auto stack = stack_of({"Halfspace", "Plate (measured spectra)", "Halfspace"});
        EXPECT_FALSE(save_dns(*stack, file));
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{"Error: The layer stack to be saved seems to contain a layer with measured data.\n\r"
                              "Please use the binary file format in order to save this stack!"});
    }
    scripted_dialogs().clear();
    {
        materials.add_index(QStringLiteral("Secret"), 2.0);
        materials.add_index(QStringLiteral("Other"), 2.0);
        auto stack = stack_of({"Halfspace", "Thin film", "Begin superlattice", "Thin film", "End superlattice",
                               "Halfspace"});
        set_layer(*stack, 1, QStringLiteral("Secret"), 10);
        set_layer(*stack, 3, QStringLiteral("Other"), 10);
        EXPECT_FALSE(save_dns(*stack, file));
        EXPECT_EQ(scripted_dialogs().messages(),
                  (QStringList{"Secret not in database!", "Other not in database!",
                               "Mismatch between names in database and DF names!"}));
    }
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(deposition_sequence_test, odd_line_count_ignores_the_last_name_with_a_message)
{
    const QString file = folder.file(QStringLiteral("odd.dns"));
    ASSERT_TRUE(file_fixture::write_file(file, "TiO2\r\n80\r\nSiO2\r\nnot a number\r\nGlass\r\n"));
    auto stack = stack_of({"Halfspace", "Halfspace"});
    ASSERT_TRUE(import_dns(*stack, file));
    EXPECT_EQ(films_of(*stack), (QStringList{"Thin film SiO2 0.00", "Thin film TiO2 80.00"}));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Deposition sequence without thickness for its last material Glass: left out."});
    EXPECT_FALSE(import_dns(*stack, folder.file(QStringLiteral("missing.dns"))));
}

TEST_F(deposition_sequence_test, customer_format_1_splits_thickness_from_name)
{
    const QString file = folder.file(QStringLiteral("customer.txt"));
    ASSERT_TRUE(file_fixture::write_file(file, "120.5Glass\r\nsio2\r\n7TiO2\r\n"));
    auto stack = stack_of({"Halfspace", "Halfspace"});
    ASSERT_TRUE(import_customer_format_1(*stack, file));
    // "sio2" is found whatever its letter case; the line starting with a letter has thickness 0
    EXPECT_EQ(films_of(*stack), (QStringList{"Thin film TiO2 7.00", "Thin film SiO2 0.00", "Thin film Glass 120.50"}));
}
