// A configuration holding a material of interpolated n and k tables, its tables kept in real
// collectors: stored through the materials list and read back, every table with its values, name
// and parameter.

#include "materials/df_list.h"
#include "materials/interpolate_tables.h"
#include "foundation/object_generation.h"
#include "objects/tests/field_test_support.h"
#include "spectra/collector_main.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <complex>

namespace interpolated_tables_stream_test {

// Ties the collector service to a scope: the constructor registers it and the destructor sets
// make_collector back to nullptr, so the registration does not reach tests that run later.
struct collector_registration {
    collector_registration() { register_collector_service(); }
    ~collector_registration() { make_collector = nullptr; }
};

const Tcollector_list& tables(const std::unique_ptr<collector_service>& collector)
{
    // The reference cast throws std::bad_cast for a collector of another type, so the test stops
    // here rather than reading through a null pointer.
    return *dynamic_cast<Tcollector_main&>(*collector).list;
}

TEST(InterpolatedTablesStream, ThreeNTablesAndTwoKTablesRoundTripThroughTheMaterialsList)
{
    const field_test_support::generation_guard guard;
    // Declared before both lists and therefore destroyed after them, so make_collector stays set
    // as long as their materials live.
    const collector_registration registered;
    Tdf_list list;
    list.new_item(QStringLiteral("Interpolate n and k tables"));
    auto& m = dynamic_cast<nv_interpolate_tables&>(*list.item(list.count() - 1));
    m.change_name(QStringLiteral("Alloy"));
    m.master_parameter = 0.4f;
    m.master_parameter_name = QStringLiteral("Al content");
    m.set_range(1000, 3000, 5, spec_unit_type::wavenumber);
    const std::pair<const char*, float> n_tables[] = {{"low", 0}, {"middle", 0.5f}, {"high", 1}};
    for (size_t t = 0; t < 3; ++t) {
        for (int32_t i = 0; i < m.no_points; ++i) {
            const std::complex<float> nk(1.5f + 0.1f * float(t) + 0.01f * float(i), 0.2f * float(t));
            // The arrays take the square of n + ik, not n and k themselves. Table 1 at point 0 has
            // 1.6 + 0.2i, which gives 2.52 and 0.64.
            m.real_data[size_t(i)] = (nk * nk).real();
            m.imag_data[size_t(i)] = (nk * nk).imag();
        }
        // The table is made from what m holds at this moment, so both arrays must be filled before
        // the call.
        m.n_tables->add_external_nv_dielectric_function_n_only(m, QLatin1String(n_tables[t].first), n_tables[t].second);
        // The first pass adds no k table. The other two get the parameters 2.5 and 3, values no n
        // table has, so mixing up the two lists would show.
        if (t > 0)
            m.k_tables->add_external_nv_dielectric_function_k_only(m, QLatin1String(n_tables[t].first),
                                                                   n_tables[t].second + 2);
    }
    // Until here real_data still holds the last table's input; the update replaces it with the
    // result for the master parameter 0.4.
    m.update_data();

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    list.store_config(buffer);
    Tdf_list loaded;
    file_object_version = program_object_version;
    buffer.seek(0);
    loaded.load_config(buffer);
    // A reader that takes fewer bytes than were written leaves the position short of the end, even
    // if the values it read look right.
    EXPECT_EQ(buffer.pos(), buffer.size());
    generic_keldo_object* found = loaded.item(loaded.count() - 1);
    auto* copy = dynamic_cast<nv_interpolate_tables*>(found);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), QStringLiteral("Alloy"));
    EXPECT_EQ(copy->master_parameter, 0.4f);
    EXPECT_EQ(copy->master_parameter_name, QStringLiteral("Al content"));
    EXPECT_EQ(copy->real_data, m.real_data);
    for (const auto& [original, read] : {std::pair{&m.n_tables, &copy->n_tables}, std::pair{&m.k_tables, &copy->k_tables}}) {
        const Tcollector_list& before = tables(*original);
        const Tcollector_list& after = tables(*read);
        // Must be an assertion that stops the test, because the loop below indexes the read tables
        // by the original's count.
        ASSERT_EQ(after.spectra.size(), before.spectra.size());
        for (size_t t = 0; t < before.spectra.size(); ++t) {
            EXPECT_EQ(after.spectra[t]->name, before.spectra[t]->name);
            EXPECT_EQ(after.spectra[t]->parameter, before.spectra[t]->parameter);
            EXPECT_EQ(after.spectra[t]->y_data, before.spectra[t]->y_data);
            EXPECT_EQ(after.spectra[t]->min, before.spectra[t]->min);
            EXPECT_EQ(after.spectra[t]->no_points, before.spectra[t]->no_points);
        }
    }
    // The loop above would also pass if both sides were empty, so the counts are checked as plain
    // numbers too.
    EXPECT_EQ(tables(copy->n_tables).spectra.size(), 3u);
    EXPECT_EQ(tables(copy->k_tables).spectra.size(), 2u);
    EXPECT_EQ(tables(copy->k_tables).spectra[1]->name, QStringLiteral("high"));

    // The copy computes what the original computes.
    copy->master_parameter = 0.75f;
    m.master_parameter = 0.75f;
    // 0.75 differs from the stored 0.4, so equal results now have to come from the tables and not
    // from data carried over by the stream.
    copy->update_data();
    m.update_data();
    EXPECT_EQ(copy->real_data, m.real_data);
    EXPECT_EQ(copy->imag_data, m.imag_data);
    // Neither the tables' collectors nor their lists were ever shown, so none built its window.
    for (const auto* collector : {&m.n_tables, &m.k_tables, &copy->n_tables, &copy->k_tables}) {
        const auto& tables_collector = dynamic_cast<const Tcollector_main&>(**collector);
        EXPECT_FALSE(tables_collector.window_built());
        EXPECT_FALSE(tables_collector.list->window_built());
    }
}

}  // namespace interpolated_tables_stream_test
