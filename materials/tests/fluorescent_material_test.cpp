#include "materials/fluorescent_material.h"

#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/spectral_unit.h"
#include "materials/oscillator_terms.h"
#include "objects/y_field.h"
#include "test_support/scripted_user_dialogs.h"

#include <QAction>
#include <QBuffer>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fluorescent_material_test {

// The default emission exp(-((x-700)/100)^2) on 300 ... 800 nm, integrated in closed form and
// normalised: the cumulative distribution at x nm.
double default_cumulative(double x)
{
    const double low = std::erf(-4.0);
    return (std::erf((x - 700.0) / 100.0) - low) / (std::erf(1.0) - low);
}

// Where the default cumulative distribution reaches p, by bisection.
double default_quantile(double p)
{
    double a = 300.0;
    double b = 800.0;
    for (int i = 0; i < 100; ++i) {
        const double m = 0.5 * (a + b);
        (default_cumulative(m) < p ? a : b) = m;
    }
    return 0.5 * (a + b);
}

void set_emission(Tfluorescent_material& material, const QString& formula)
{
    material.emission->formula_editor->setText(formula);
    material.emission->recalc();
}

TEST(FluorescentMaterialTest, NewMaterialHasItsSpectraAndNames)
{
    Tfluorescent_material material;
    EXPECT_EQ(material.type_spec.text(), QStringLiteral("Fluorescent material"));
    EXPECT_EQ(material.name(), QStringLiteral("Dummy name"));
    EXPECT_EQ(material.no_points, 500);
    EXPECT_EQ(material.suscept_list->count(), 0);
    EXPECT_EQ(material.qe->name(), QStringLiteral("Dummy name: Quantum efficient"));
    EXPECT_EQ(material.emission->name(), QStringLiteral("Dummy name: Spectral distribution of emitted radiation"));
    EXPECT_EQ(material.qe->no_points, 100);
    EXPECT_EQ(material.qe->min, 300.0f);
    EXPECT_EQ(material.qe->max, 800.0f);
    EXPECT_EQ(material.qe->y_data, std::vector<float>(100, 0.5f));
    EXPECT_EQ(material.qe->plotpara.title, QStringLiteral("Quantum efficiency"));
    EXPECT_EQ(material.qe->plotpara.y_axis.text, QStringLiteral("QE"));
    EXPECT_EQ(material.emission->formula_editor->text(), QStringLiteral("EXP(-((X-700)/100)^2)"));
    EXPECT_EQ(material.emission->plotpara.y_axis.text, QStringLiteral("Probability"));
    EXPECT_NEAR(material.emission->y_data[99], std::exp(-1.0), 1e-6);
    EXPECT_EQ(material.fluor_ladder.no_points(), 10);
    EXPECT_EQ(material.fluor_rescaled_ladder.no_points(), 100);

    material.change_name(QStringLiteral("Dye"));
    EXPECT_EQ(material.qe->name(), QStringLiteral("Dye: Quantum efficient"));
    material.Quantumefficiency1->trigger();
    EXPECT_EQ(material.qe->name(), QStringLiteral("Dye: Quantum efficiency"));
    EXPECT_TRUE(material.qe->isVisible());
    material.Spectraldistributionofemittedradiation1->trigger();
    EXPECT_TRUE(material.emission->isVisible());
    material.qe->hide();
    material.emission->hide();
}

TEST(FluorescentMaterialTest, CumulativeEmissionAndItsInverseFollowTheClosedForm)
{
    Tfluorescent_material material;
    material.notify_wavenumber_and_point(12345.0f, 17);
    EXPECT_EQ(material.wn, 12345.0f);
    const equidistant_table& ladder = material.fluor_ladder;
    ASSERT_EQ(ladder.no_points(), 100);
    EXPECT_EQ(ladder.min, 300.0f);
    EXPECT_EQ(ladder.max, 800.0f);
    EXPECT_EQ(ladder.y_data.front(), 0.0f);
    EXPECT_EQ(ladder.y_data.back(), 1.0f);
    for (int32_t i = 0; i < 100; ++i)
        EXPECT_NEAR(ladder.y_data[size_t(i)], default_cumulative(ladder.grid().x(i)), 2e-4) << i;

    const equidistant_table& inverse = material.fluor_rescaled_ladder;
    ASSERT_EQ(inverse.no_points(), 500);
    EXPECT_EQ(inverse.min, 0.0f);
    EXPECT_EQ(inverse.max, 1.0f);
    EXPECT_EQ(inverse.y_data.back(), 800.0f);
    // Probability 0 stands for 1e-10, which lies within the first interval.
    EXPECT_GT(inverse.y_data.front(), 300.0f);
    EXPECT_LT(inverse.y_data.front(), 300.0f + 500.0f / 99);
    // The median lies at about 693 nm. The ladder integrates the emission as it is sampled, a
    // point every 5 nm, and is inverted linearly between its points.
    EXPECT_NEAR(default_quantile(0.5), 693.0, 0.1);
    for (const int32_t k : {50, 100, 250, 400, 480})
        EXPECT_NEAR(inverse.y_data[size_t(k)], default_quantile(k / 499.0), 0.25) << k;
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST(FluorescentMaterialTest, EmissionOfZeroMapsEveryProbabilityToTheUpperEnd)
{
    Tfluorescent_material material;
    set_emission(material, QStringLiteral("0"));
    material.calc_fluor_ladder();
    std::vector<float> expected(100, 0.0f);
    expected.back() = 1.0f;
    EXPECT_EQ(material.fluor_ladder.y_data, expected);
    const double step = 500.0 / 99.0;
    for (int32_t k = 0; k < 500; ++k) {
        const double p = k == 0 ? 1e-10 : k / 499.0;
        EXPECT_NEAR(material.fluor_rescaled_ladder.y_data[size_t(k)], 800.0 - step + p * step, 1e-3) << k;
    }
}

TEST(FluorescentMaterialTest, ReemissionGoesOnlyTowardsSmallerWavenumbers)
{
    Tfluorescent_material material;
    material.calc_fluor_ladder();
    std::vector<double> draws;
    material.uniform_random = [&draws] {
        static const double sequence[] = {0.01, 0.9};
        const double r = sequence[draws.size() % 2];
        draws.push_back(r);
        return r;
    };
    // 650 nm absorbed: the draw at 1 % lies near 535 nm and is refused, the one at 90 % near 767 nm.
    material.wn = float(1e7 / 650.0);
    const float w = material.get_wavenumber_reemission(0.0f);
    EXPECT_EQ(draws.size(), 2u);
    EXPECT_NEAR(1e7 / w, default_quantile(0.9), 0.2);

    // Below every emission wavenumber nothing is accepted: the 102nd draw is taken.
    draws.clear();
    material.uniform_random = [&draws] {
        draws.push_back(0.5);
        return 0.5;
    };
    material.wn = 100.0f;
    const float last = material.get_wavenumber_reemission(0.0f);
    EXPECT_EQ(draws.size(), 102u);
    EXPECT_NEAR(1e7 / last, default_quantile(0.5), 0.2);

    // With the program's generator about half of the photons come back below 693 nm.
    seed_random_gauss(4711);
    material.uniform_random = [] { return std::uniform_real_distribution<double>(0.0, 1.0)(random_gauss_engine()); };
    material.wn = 1e9f;
    int below = 0;
    constexpr int photons = 4000;
    for (int i = 0; i < photons; ++i)
        if (1e7 / material.get_wavenumber_reemission(0.0f) < 693.0)
            ++below;
    EXPECT_NEAR(below / double(photons), 0.5, 0.03);
}

TEST(FluorescentMaterialTest, NewDirectionsAreIsotropicWithAPerpendicularPolarisation)
{
    struct beam {
        Tvector velocity;
        Tvector pol;
    };
    Tfluorescent_material material;
    seed_random_gauss(99);
    constexpr int photons = 4000;
    long double mean_z = 0;
    long double mean_z2 = 0;
    long double mean_x2 = 0;
    for (int i = 0; i < photons; ++i) {
        beam b{{0, 0, 1}, {1, 0, 0}};
        material.local_process_fluorescence(b);
        ASSERT_NEAR(double(vector_length(b.velocity)), 1.0, 1e-9);
        ASSERT_NEAR(double(vector_length(b.pol)), 1.0, 1e-12);
        ASSERT_NEAR(double(dot_product(b.velocity, b.pol)), 0.0, 1e-9);
        mean_z += b.velocity.z / photons;
        mean_z2 += b.velocity.z * b.velocity.z / photons;
        mean_x2 += b.velocity.x * b.velocity.x / photons;
    }
    EXPECT_NEAR(double(mean_z), 0.0, 0.04);
    EXPECT_NEAR(double(mean_z2), 1.0 / 3.0, 0.03);
    EXPECT_NEAR(double(mean_x2), 1.0 / 3.0, 0.03);
}

TEST(FluorescentMaterialTest, StreamHoldsTheModelAndBothSpectra)
{
    Tfluorescent_material material;
    material.change_name(QStringLiteral("Dye"));
    material.add_kim_oscillator(QString(), 20000, 3000, 500, 0.1f);
    material.qe->formula_editor->setText(QStringLiteral("0.25+X/10000"));
    material.qe->recalc();
    set_emission(material, QStringLiteral("X/800"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    material.store_config(buffer);

    Tfluorescent_material copy;
    buffer.seek(0);
    file_object_version = program_object_version;
    copy.load_config(buffer);
    file_object_version = 0.0f;
    EXPECT_EQ(buffer.pos(), buffer.size());
    EXPECT_EQ(copy.name(), QStringLiteral("Dye"));
    ASSERT_EQ(copy.suscept_list->count(), 1);
    EXPECT_EQ(dynamic_cast<kim_osc*>(copy.suscept_list->term(0))->omega_to, 20000.0f);
    EXPECT_EQ(copy.qe->y_data, material.qe->y_data);
    EXPECT_EQ(copy.emission->y_data, material.emission->y_data);
    EXPECT_EQ(copy.emission->formula_editor->text(), QStringLiteral("X/800"));
    EXPECT_EQ(copy.qe->name(), QStringLiteral("Dye: Quantum efficient"));
}

TEST(FluorescentMaterialTest, TreeShowsTheTermListAndBothSpectraBelowTheMaterial)
{
    const bool former = use_treeview;
    use_treeview = true;
    {
        QTreeWidget tree;
        auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Materials")});
        Tfluorescent_material material;
        material.create_treeview_item(root);
        ASSERT_EQ(root->childCount(), 1);
        QTreeWidgetItem* node = root->child(0);
        EXPECT_EQ(node->text(0), QStringLiteral("Dummy name"));
        ASSERT_EQ(node->childCount(), 3);
        EXPECT_EQ(node->child(0)->text(0), QStringLiteral("Susceptibilities"));
        EXPECT_EQ(node->child(1)->text(0), QStringLiteral("Dummy name: Quantum efficient"));
        EXPECT_EQ(node->child(2)->text(0), QStringLiteral("Dummy name: Spectral distribution of emitted radiation"));

        Tfluorescent_material loose;
        loose.create_treeview_item(nullptr);
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Dummy name: No tree view item!")});
    }
    use_treeview = former;
}

}  // namespace fluorescent_material_test
