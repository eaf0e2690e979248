/*
 * Copies members of a spectrum that a read may overwrite and writes them back on request.
 * import_or_keep creates the object before the reader runs and calls restore when the reader
 * answers false or raises; after a successful read the copy is simply dropped. The data values are
 * a full copy, so later changes to the spectrum do not reach them.
 */
#pragma once

// What a reader may change in a spectrum, kept so that a read that fails can give it back.

#include "objects/fields/generic_y_field.h"

#include <QString>

#include <cstdint>
#include <vector>

// A further member to be kept must be added in three places: as a field, in the constructor and in
// restore.
template <class Field>
class spectrum_snapshot {
public:
    explicit spectrum_snapshot(const generic_y_field_impl<Field>& spectrum)
        : min_(spectrum.min),
          max_(spectrum.max),
          no_points_(spectrum.no_points),
          y_data_(spectrum.y_data),
          comment_(spectrum.comment),
          spectral_unit_(spectrum.spectral_unit),
          data_changed_(spectrum.data_changed),
          snm_comment_(spectrum.SNM_comment),
          cnm_comment_(spectrum.CNM_comment),
          sfm_comment_(spectrum.SFM_comment),
          wvase32_spectrum_type_(spectrum.wvase32_spectrum_type),
          wvase32_file_angle_(spectrum.wvase32_file_angle),
          wvase32_angle_detected_(spectrum.wvase32_angle_detected)
    {
        plotpara_.copy_from_object(spectrum.plotpara);
    }

    void restore(generic_y_field_impl<Field>& spectrum) const
    {
        spectrum.min = min_;
        spectrum.max = max_;
        // The number of points is set before y_data is assigned, so the kept values are written
        // last, whatever change_no_points does to the old ones.
        spectrum.change_no_points(no_points_);
        spectrum.y_data = y_data_;
        spectrum.comment = comment_;
        spectrum.spectral_unit = spectral_unit_;
        spectrum.data_changed = data_changed_;
        spectrum.SNM_comment = snm_comment_;
        spectrum.CNM_comment = cnm_comment_;
        spectrum.SFM_comment = sfm_comment_;
        spectrum.wvase32_spectrum_type = wvase32_spectrum_type_;
        spectrum.wvase32_file_angle = wvase32_file_angle_;
        spectrum.wvase32_angle_detected = wvase32_angle_detected_;
        spectrum.plotpara.copy_from_object(plotpara_);
    }

private:
    float min_;
    float max_;
    int32_t no_points_;
    std::vector<float> y_data_;
    QString comment_;
    spec_unit_type spectral_unit_;
    bool data_changed_;
    QString snm_comment_;
    QString cnm_comment_;
    QString sfm_comment_;
    QString wvase32_spectrum_type_;
    float wvase32_file_angle_;
    bool wvase32_angle_detected_;
    xy_plotparameter_object plotpara_;
};
