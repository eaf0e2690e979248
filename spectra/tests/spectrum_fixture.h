#pragma once

// Spectra on real layer stacks, as the engine builds them: the layer tests' materials and message
// switches, the layer-stack list with one stack (air over glass of n 1.5), the spectra list owning
// the spectra, and a stand-in U-value computation with fixed stream bytes.

#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/sprachen.h"
#include "foundation/byte_stream.h"
#include "layers/layer.h"
#include "layers/layer_kinds.h"
#include "layers/layer_stack_list.h"
#include "layers/tests/controller_fixture.h"
#include "objects/model_flags.h"
#include "objects/tests/field_test_support.h"
#include "spectra/spectra_list.h"
#include "spectra/u_value_object.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <QByteArray>

using field_test_support::load;
using field_test_support::stored;

// Stores and reads four fixed bytes, so that a stream shows where it sits.
class stand_in_u_value : public spectrum_u_value {
public:
    static inline const QByteArray bytes = QByteArrayLiteral("U\x01V\x02");

    QByteArray read;
    QString emissivity_position;
    float emissivity = 0.0f;
    int edits = 0;

    void store_config(QIODevice& stream) override { write_bytes(stream, bytes.constData(), bytes.size()); }
    void load_config(QIODevice& stream) override
    {
        read = QByteArray(bytes.size(), '\0');
        read_bytes(stream, read.data(), read.size());
    }
    void set_emissivity(const QString& position, float value) override
    {
        emissivity_position = position;
        emissivity = value;
    }
    void edit_parameters() override { ++edits; }
};

class stand_in_u_value_factory : public u_value_factory {
public:
    std::unique_ptr<spectrum_u_value> create(generic_keldo_object&) override
    {
        return std::make_unique<stand_in_u_value>();
    }
};

// The number the spectrum answers to the request; the request must be answered.
inline float answer_of(TSpectrum_simulation& spectrum, const char* request)
{
    float number = -999.0f;
    EXPECT_TRUE(spectrum.evaluate_request(QString::fromUtf8(request), number)) << request;
    return number;
}

class spectrum_test : public controller_test {
protected:
    void SetUp() override
    {
        controller_test::SetUp();
        ASSERT_TRUE(create_startup_folders());
        saved_factory_ = the_u_value_factory;
        the_u_value_factory = &u_values_;
        materials.add_index(QStringLiteral("Glass"), 1.5);
        stacks.the_df_list = &materials;
        stacks.new_layer_stack();
        stack().assign_material_to_bottom_halfspace(QStringLiteral("Glass"));
        spectra.the_layer_stacks = &stacks;
    }
    void TearDown() override
    {
        spectra.clear();
        the_u_value_factory = saved_factory_;
        controller_test::TearDown();
    }

    Tlayer_controller& stack() { return *stacks.stack(0); }

    // Entries inserted top-down below the top halfspace: kind, material, thickness in cm.
    void add_layer(const QString& kind, const QString& material, float thickness_cm)
    {
        const int32_t at = stack().count() - 1;
        stack().grid_row = at + 1;
        stack().new_item(kind);
        stack().assign_material_to_layer(material, at);
        dynamic_cast<simple_layer&>(*stack().entry(at)).thickness = thickness_cm;
    }

    // R and T of the stack at the wavelength (nm) from the stack's own computation.
    std::pair<double, double> r_t(float wavelength, float angle = 0.0f, uint8_t polarization = 0)
    {
        EXPECT_TRUE(stack().prepare_layer_list_new());
        const float wavenumber = 1e7f / wavelength;
        stack().prepare_wavenumber_new(wavenumber, angle);
        float refl = 0;
        float trans = 0;
        stack().compute_r_t(wavenumber, angle, polarization, refl, trans);
        return {refl, trans};
    }

    // A new spectrum of the list on the first stack: unit nm, the given grid.
    TSpectrum_simulation& new_spectrum(float minimum = 500.0f, float maximum = 600.0f, int32_t points = 3)
    {
        spectra.new_item(QStringLiteral("R,T,ATR"));
        TSpectrum_simulation& made = *spectra.spectrum(spectra.count() - 1);
        made.set_range(minimum, maximum, points, spec_unit_type::nanometer);
        return made;
    }

    // A new spectrum of the list of the kind named by the type text.
    template <class Kind>
    Kind& new_kind(const char* type_text)
    {
        spectra.new_item(QString::fromLatin1(type_text));
        auto* made = dynamic_cast<Kind*>(spectra.spectrum(spectra.count() - 1));
        EXPECT_NE(made, nullptr) << type_text;
        return *made;
    }

    // Sets the angle as the window would, and recomputes.
    static void compute(TSpectrum_simulation& spectrum, float angle, uint8_t type, uint8_t polarization)
    {
        spectrum.incidence_angle = angle;
        spectrum.spectrum_type = type;
        spectrum.polarization_type = polarization;
        spectrum.parameters_to_controls();
        spectrum.recalc();
    }

    Tlayer_stack_list stacks;
    Tspectra_list spectra;

private:
    stand_in_u_value_factory u_values_;
    u_value_factory* saved_factory_ = nullptr;
};
