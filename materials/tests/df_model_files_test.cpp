// Model files: the legacy 16-bit layout with its term records, and current files of a younger
// generation, read by both model twins.
#include "materials/df_model.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "materials/oscillator_terms.h"
#include "materials/tests/test_helpers.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace df_model_files_test {

template <class Model>
QStringList term_names(const Model& model)
{
    QStringList names;
    for (int32_t i = 0; i < model.suscept_list->count(); ++i)
        names << model.suscept_list->term(i)->name();
    return names;
}

// The replaced stretch is as long as the text, so the buffer keeps its size: "file" in a field of
// 256 leaves 252 zero bytes behind it. Longer text is cut at size bytes.
void write_fixed_text(QIODevice& out, const char* text, int size)
{
    QByteArray bytes(size, '\0');
    bytes.replace(0, int(qstrlen(text)), text);
    write_bytes(out, bytes.constData(), size);
}

// One term record: the legacy kind, 31 unused bytes, and the term as generation 1.0 stores it
// (its name in 31 bytes, then its values).
struct legacy_term {
    const char* kind;
    const char* name;
    std::vector<float> values;
};

// A legacy model file: the material block with three points over 400 ... 800 nm, the blocks
// of no use, the stored count and the term records; the last bytes can be cut off.
QByteArray legacy_model_file(int16_t count, const std::vector<legacy_term>& terms, int cut = 0)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    write_fixed_text(out, "Model dielectric function", 31);
    for (int16_t ignored : {7, 8, 9, 10})
        write_int16(out, ignored);
    write_int32(out, 3);
    write_fixed_text(out, "comment", 256);
    write_fixed_text(out, "file", 256);
    write_single(out, 400.0f);
    write_single(out, 800.0f);
    // Real and imaginary parts alternate: the points are (2.5, 0.5), (2.25, 0.25) and (2.0, 0.0).
    // The load test therefore expects 2.5, 2.25, 2.0 as the real part.
    for (const float value : {2.5f, 0.5f, 2.25f, 0.25f, 2.0f, 0.0f})
        write_single(out, value);
    xy_plotparameter real;
    real.x_axis.unit_str = short_string::from_string(QStringLiteral("nm"));
    write_xy_plotparameter_record(out, real);
    write_xy_plotparameter_record(out, xy_plotparameter{});
    for (int i = 0; i < 4; ++i)
        write_fixed_text(out, "unused text", 256);
    for (int16_t ignored : {1, 2, 3, 4, 5, 6})
        write_int16(out, ignored);
    write_fixed_text(out, "unused name", 31);
    for (int16_t ignored : {1, 2, 3, 4})
        write_int16(out, ignored);
    // The count comes from the caller and not from terms.size(), so a test can make the two
    // disagree: 2 with four records, or 3000 with three.
    write_int16(out, count);
    for (const legacy_term& term : terms) {
        write_fixed_text(out, term.kind, 31);
        write_fixed_text(out, "unused", 31);
        write_fixed_text(out, term.name, 31);
        for (const float value : term.values)
            write_single(out, value);
    }
    // With cut = 5 a file ending in the Drude record keeps 3 of that record's 8 value bytes, so
    // not even its first value is whole.
    return out.data().left(out.data().size() - cut);
}

// A failed ASSERT_TRUE leaves this helper but not the calling test. WriteOnly empties an existing
// file, so a loop can reuse one path, and the QFile closes on return, before the caller loads it.
void write_file(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Values stand in the order the terms store them: the load test finds 1000 as omega_to and 20 as
// omega_tau of h1, and 10 as sigma of b1. The last kind is one the loader does not identify, so it
// yields a message and no term.
const std::vector<legacy_term> four_records{
    {"Harmonic oscillator", "h1", {1000, 500, 20}},
    {"Brendel oscillator", "b1", {2000, 300, 40, 10}},
    {"Drude model", "d1", {8000, 150}},
    {"Lorentz oscillator", "l1", {1, 2, 3}},
};

template <class Model>
class DfModelFileTwins : public ::testing::Test {};
using models = ::testing::Types<Tdf_model, nv_df_model>;
TYPED_TEST_SUITE(DfModelFileTwins, models);

// The model starts with a Kim oscillator and the global generation at 4.5, so the test also shows
// that a successful load replaces the former terms and leaves file_object_version as it found it.
TYPED_TEST(DfModelFileTwins, LegacyModelFileLoadsTheMaterialBlockAndTheTerms)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.mdf"));
    write_file(path, legacy_model_file(4, four_records));
    auto model = make_model<TypeParam>(QStringLiteral("Film"));
    model->suscept_list->grid_row = 0;
    model->suscept_list->new_item(QStringLiteral("Kim oscillator"));
    file_object_version = 4.5f;

    ASSERT_TRUE(load_file(*model, path));
    EXPECT_EQ(detected_layout(*model), 2);
    EXPECT_EQ(file_object_version, 4.5f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("The susceptibility of type Lorentz oscillator was not identified!")});
    EXPECT_EQ(term_names(*model), (QStringList{"h1", "b1", "d1"}));
    auto* harmonic = dynamic_cast<damp_harm_osc*>(model->suscept_list->term(0));
    ASSERT_NE(harmonic, nullptr);
    EXPECT_EQ(harmonic->omega_to, 1000.0f);
    EXPECT_EQ(harmonic->omega_tau, 20.0f);
    auto* brendel = dynamic_cast<brendel_osc*>(model->suscept_list->term(1));
    ASSERT_NE(brendel, nullptr);
    EXPECT_EQ(brendel->type_spec.text(), QStringLiteral("Brendel oscillator"));
    EXPECT_EQ(brendel->sigma, 10.0f);
    auto* drude = dynamic_cast<drude_model*>(model->suscept_list->term(2));
    ASSERT_NE(drude, nullptr);
    EXPECT_EQ(drude->omega_p, 8000.0f);
    EXPECT_EQ(drude->omega_tau, 150.0f);
    EXPECT_EQ(drude->effective_mass, 1.0f);

    // The grid and eps are the file's until the terms are summed.
    EXPECT_EQ(model->no_points, 3);
    EXPECT_EQ(model->min, 400.0f);
    EXPECT_EQ(model->spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(model->real_data, (std::vector<float>{2.5f, 2.25f, 2.0f}));
    // The raised flag makes update_data replace the file's eps by the sum of the terms: point 1
    // was 2.25 and now equals calculate_suscept at its wavenumber.
    EXPECT_TRUE(model->suscept_list->data_changed);
    model->update_data();
    float re, im;
    model->suscept_list->calculate_suscept(model->wavenumber_from_point(1), re, im);
    EXPECT_EQ(model->real_data[1], re);
    file_object_version = 0.0f;
}

TYPED_TEST(DfModelFileTwins, LegacyTermsStopAtTheStoredCount)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.mdf"));
    // Four records are in the file each time. With count 2 reading ends before the unidentified
    // fourth record, hence no message; 0 and -3 both give an empty list and still count as a
    // successful load.
    for (const int16_t count : {int16_t(2), int16_t(0), int16_t(-3)}) {
        write_file(path, legacy_model_file(count, four_records));
        auto model = make_model<TypeParam>(QStringLiteral("Film"));
        ASSERT_TRUE(load_file(*model, path)) << count;
        EXPECT_EQ(model->suscept_list->count(), std::max<int>(count, 0));
    }
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TYPED_TEST(DfModelFileTwins, DamagedLegacyModelFileFailsAndLeavesTheModelAsItWas)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("damaged.mdf"));
    const std::vector<legacy_term> three(four_records.begin(), four_records.begin() + 3);
    // The three records and the count take 317 bytes; the blocks of no use before them 1075.
    const QByteArray whole = legacy_model_file(3, three);
    // In turn: a last record cut short, a count far above the records present, an end 500 bytes
    // before the count, inside the unused blocks, and an end at byte 40, one byte into the number
    // of points (31 bytes of heading and four 16-bit values come first).
    for (const QByteArray& damaged : {legacy_model_file(3, three, 5), legacy_model_file(3000, three),
                                      whole.left(whole.size() - 317 - 500), whole.left(40)}) {
        write_file(path, damaged);
        auto model = make_model<TypeParam>(QStringLiteral("Film"));
        model->suscept_list->grid_row = 0;
        model->suscept_list->new_item(QStringLiteral("Kim oscillator"));
        // Brings the Kim oscillator into eps, so the copy taken next holds its sum and a failed
        // load that fell back to a new model's eps would show.
        model->recalc();
        const std::vector<float> eps = model->real_data;
        EXPECT_FALSE(load_file(*model, path));
        EXPECT_EQ(term_names(*model), QStringList{QStringLiteral("KO")});
        EXPECT_EQ(model->no_points, 500);
        EXPECT_EQ(model->real_data, eps);
        EXPECT_EQ(model->name(), QStringLiteral("Film"));
    }
}

TYPED_TEST(DfModelFileTwins, YoungerModelFileIsReadAfterTheWarning)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("young.dfm"));
    auto source = make_model<TypeParam>(QStringLiteral("Young"));
    source->add_kim_oscillator(QString(), 1234, 567, 89, 0.5f);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A current file opens with its generation as a single. store_config still writes the
        // layout of the running program, so 5.25 raises the warning while the contents stay
        // readable.
        write_single(file, 5.25f);
        source->store_config(file);
    }
    auto model = make_model<TypeParam>(QStringLiteral("Film"));
    ASSERT_TRUE(load_file(*model, path));
    EXPECT_EQ(detected_layout(*model), 1);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Warning: Object version in file younger than program version!")});
    EXPECT_EQ(model->name(), QStringLiteral("Young"));
    ASSERT_EQ(model->suscept_list->count(), 1);
    EXPECT_EQ(dynamic_cast<kim_osc*>(model->suscept_list->term(0))->omega_to, 1234.0f);
    file_object_version = 0.0f;
}

}  // namespace df_model_files_test
