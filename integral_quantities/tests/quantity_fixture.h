#pragma once

// What the tests of the integral quantities bind to: a quantity kind of their own (the base with
// one field behind the base stream), a small stand-in spectra list, a quantity list that can make
// the test kind, and streams written and read at chosen generations.

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "integral_quantities/int_quant_list.h"
#include "integral_quantities/integral_quantity.h"
#include "integral_quantities/main_window_service.h"
#include "objects/generic_list.h"
#include "objects/model_flags.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

inline const QString probe_type = QStringLiteral("Probe quantity");

class probe_quantity : public integral_quantity {
public:
    probe_quantity() { type_spec.assign(probe_type); }

    int32_t extra = 0;
    int32_t computations = 0;

    // compute clears configuration_still_ok.
    bool spoils_configuration = false;

    void compute() override
    {
        ++computations;
        thevalue = 0.25f;
        if (spoils_configuration)
            configuration_still_ok = false;
    }
    void store_config(QIODevice& stream) override
    {
        integral_quantity::store_config(stream);
        write_int32(stream, extra);
    }
    void load_config(QIODevice& stream) override
    {
        integral_quantity::load_config(stream);
        extra = read_int32(stream);
    }
};

// Spectra as the quantities see them: named objects of a list, each with its list colour.
class stand_in_spectra {
public:
    explicit stand_in_spectra(const QStringList& names)
    {
        color_ref colour = 0x00102030;
        for (const QString& name : names) {
            list.grid_row = 0;
            list.new_item(QStringLiteral("Generic keldo object"));
            generic_keldo_object* spectrum = list.item(list.count() - 1);
            spectrum->change_name(name);
            spectrum->color_in_list = colour++;
        }
    }
    generic_keldo_object* operator[](int32_t i) const { return list.item(i); }

    Tgeneric_list list;
};

// A quantity list over three spectra that makes probe quantities.
class quantity_list_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        configuration_still_ok = true;
        list.item_kinds.push_back({probe_type, [](generic_keldo_object&) -> std::unique_ptr<generic_keldo_object> {
                                       return std::make_unique<probe_quantity>();
                                   }});
        list.the_spectra = &spectra.list;
    }
    void TearDown() override
    {
        configuration_still_ok = false;
        file_object_version = program_object_version;
        destroy_message_board();
    }

    probe_quantity& probe(int32_t index) { return dynamic_cast<probe_quantity&>(*list.item(index)); }
    // Appends probes with these nicknames.
    void add_probes(const QStringList& nicknames)
    {
        for (const QString& nickname : nicknames) {
            list.grid_row = 0;
            list.new_item(probe_type);
            probe(list.count() - 1).nickname = nickname;
        }
    }
    QStringList nicknames() const
    {
        QStringList names;
        for (int32_t i = 0; i < list.count(); ++i)
            names << list.quantity(i)->nickname;
        return names;
    }

    stand_in_spectra spectra{{QStringLiteral("Sim A"), QStringLiteral("Sim B"), QStringLiteral("Sim C")}};
    Tint_quant_list list;
};

// The stream of the object written at the generation.
template <class Object>
QByteArray stored_at(Object& object, float generation)
{
    const program_generation_scope scope(generation);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    object.store_config(buffer);
    return buffer.data();
}

// Reads the object from the bytes at the generation; true when every byte was read.
template <class Object>
bool read_at(Object& object, QByteArray bytes, float generation)
{
    file_object_version = generation;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    object.load_config(buffer);
    return buffer.atEnd();
}

// A main window that owns one spectra list and names its spectra by default "Default " + caption;
// it registers itself in the_main_window while it lives. Only the answers the tests read are
// given.
class main_window_double : public main_window_service {
public:
    explicit main_window_double(const generic_list* spectra) : spectra_(spectra), former_(the_main_window)
    {
        the_main_window = this;
    }
    ~main_window_double() override { the_main_window = former_; }
    main_window_double(const main_window_double&) = delete;
    main_window_double& operator=(const main_window_double&) = delete;

    // The quantity list it owns, when a test gives it one.
    Tint_quant_list* quantities = nullptr;
    // What the window was asked: view labels as "label=text", and the other calls by name.
    QStringList labels;
    QStringList calls;

    generic_list* object_list(engine_list which) override
    {
        return which == engine_list::integral_quantities ? quantities : nullptr;
    }
    bool owns(const generic_list& list) const override { return &list == spectra_ || &list == quantities; }
    bool is_coating_design_window() const override { return true; }
    void update_data() override { calls << QStringLiteral("update_data"); }
    void update_plot() override { calls << QStringLiteral("update_plot"); }
    void update_data_without_integral_quantities_and_special_computations() override {}
    void update_objects_depending_on_spectrum(generic_keldo_object*, generic_keldo_object*) override {}
    float fit_deviation() override { return 0.0f; }
    bool function_evaluation(const QString&, float&) override { return false; }
    int32_t no_fluctuating_quantities() override { return 0; }
    void fl_backup_values() override { calls << QStringLiteral("fl_backup_values"); }
    void fl_restore_values() override { calls << QStringLiteral("fl_restore_values"); }
    void fl_random_values() override { ++random_draws; }
    void fl_hi_value(int32_t) override {}
    void fl_lo_value(int32_t) override {}
    void fl_original_value(int32_t) override {}
    QString fl_variation_ID(int32_t) override { return QString(); }
    void create_view_element(const QString& kind, generic_keldo_object* source, int32_t x, int32_t y) override
    {
        calls << kind + QStringLiteral(" of ") + (source ? source->name() : QStringLiteral("-")) +
                     QStringLiteral(" at %1,%2").arg(x).arg(y);
    }
    QString default_name_of_spectrum_object(generic_keldo_object* spectrum) override
    {
        return QStringLiteral("Default ") + spectrum->name();
    }
    void set_window_tilt_angle(int32_t angle) override { calls << QStringLiteral("tilt %1").arg(angle); }
    void set_view_label(const QString& label, const QString& text) override { labels << label + u'=' + text; }

    int32_t random_draws = 0;

private:
    const generic_list* spectra_;
    main_window_service* former_;
};
