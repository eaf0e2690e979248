// The older Avantes kinds in the device list: each made by its kind name, the "Avantes Ethernet"
// kind opening the auxiliary windows, and an "Avantes NIR" device kept though its instrument
// program cannot be reached.

#include "acquire/avantes_nir.h"
#include "acquire/tests/acquire_fixture.h"
#include "platform/as161/as161_library.h"
#include "platform/as161/as161_simulator.h"

namespace {

class older_avantes_kinds_test : public acquire_test {
protected:
    older_avantes_kinds_test()
    {
        install_as161_library(std::make_unique<as161_simulator>());
        install_nir_instrument_maker([]() -> std::unique_ptr<nir_instrument_object> {
            throw automation_object_error(QStringLiteral("Invalid class string"));
        });
        provide_older_avantes_kinds();
    }
    ~older_avantes_kinds_test() override
    {
        install_as161_library(nullptr);
        install_nir_instrument_maker(nullptr);
    }
};

TEST_F(older_avantes_kinds_test, the_list_makes_each_kind_and_only_the_ethernet_kind_opens_the_auxiliary_windows)
{
    int auxiliary_windows = 0;
    create_avantes_auxiliary_windows = [&auxiliary_windows] { ++auxiliary_windows; };
    avantes_vis& vis = add<avantes_vis>(QStringLiteral("Avantes Vis"), QStringLiteral("vis"));
    EXPECT_EQ(vis.the_avantes_spectrometer->windowTitle(), QStringLiteral("vis"));
    EXPECT_TRUE(vis.the_avantes_spectrometer->the_parameters->hardware_check);
    avantes_nir& nir = add<avantes_nir>(QStringLiteral("Avantes NIR"), QStringLiteral("nir"));
    EXPECT_FALSE(nir.the_avantes_spectrometer->spectrometer_ready);
    EXPECT_EQ(auxiliary_windows, 0);
    add<avantes_ethernet>(QStringLiteral("Avantes Ethernet"), QStringLiteral("ethernet"));
    EXPECT_EQ(auxiliary_windows, 1);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("vis"), QStringLiteral("nir"), QStringLiteral("ethernet")}));
}

}  // namespace
