#pragma once

// The tec5 calls answered by a maker's library file, each entry point looked up by its name in
// tec5_entry_point_names() when the file is opened; a call whose entry point the file lacks answers
// tec5_not_bound. A file lacking one of the entry points these calls reach is not used at all
// (lacks_a_called_entry_point); the others of the table are never called.

#include "platform/spectrometer_simulator/maker_library.h"
#include "platform/tec5/tec5_library.h"

class tec5_shared_library final : public tec5_library {
public:
    explicit tec5_shared_library(const QString& file);

    bool loaded() const { return library_.loaded(); }
    bool lacks_a_called_entry_point() const;
    const maker_library& library() const { return library_; }

    bool exports(const QString& entry_point) const override;
    int32_t Initialize_OE(int32_t mode, int32_t flag) override;
    int32_t InitializeEx_OE(const QString& ini_file, int32_t flag) override;
    int32_t Deinitialize_OE() override;
    int32_t Call_Options_SetupEx(int32_t& outcome) override;
    int32_t Call_Meas_SetupEx(int32_t which, int32_t& outcome) override;
    int32_t Take_Spectra(int32_t mode) override;
    int32_t Channel_GetWavelengthArea(int32_t channel, double& first_nm, double& last_nm) override;
    int32_t Channel_GetDataAmount(int32_t channel, int32_t& amount) override;
    int32_t Channel_GetSpectra(int32_t channel, int32_t kind, std::span<double> wavelengths,
                               std::span<double> values, int32_t& count) override;
    int32_t Set_Inttime(int32_t channel, double milliseconds) override;
    int32_t Set_AverageNumber(int32_t channel, int32_t scans) override;
    int32_t Get_Inttime(int32_t channel, double& milliseconds) override;
    int32_t Get_AverageNumber(int32_t channel, int32_t& scans) override;

private:
    // Calls the entry point when the library has it; otherwise the call is refused.
    template <typename function, typename... Arguments>
    int32_t call(tec5_entry which, Arguments... arguments) const
    {
        function* entry_point = entry_points_.get<function>(which);
        return entry_point ? entry_point(arguments...) : tec5_not_bound;
    }

    maker_library library_;
    bound_entry_points<tec5_entry, tec5_entry_point_count> entry_points_;
};
