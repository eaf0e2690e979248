#pragma once

#include "objects/exchange/poi.h"

#include <QString>

#include <cstdint>
#include <vector>

class poi_tovra_results;

// One analysed measurement of a pane: when, by which measuring head, on which pane and position,
// with which status, quality and analysis method, and one value per parameter of its table (NaN
// for no value). Its stream carries the type number 10.
class poi_tovra_result : public poi_kind<poi_tovra_result, POI> {
public:
    poi_tovra_result();

    int64_t result_id = 0;
    // Days since 30 December 1899, the fraction being the time of day.
    double time = 0.0;
    QString vn;
    QString pane_index;
    QString status;
    float quality_number = 0.0f;
    QString quality_string;
    std::vector<float> parameter_value;
    int32_t position_x = 0;
    int32_t position_y = 0;
    int32_t position_z = 0;
    int32_t analysis_method = 0;

    int32_t no_parameters() const { return int32_t(parameter_value.size()); }
    // n values (none for n < 0), all NaN.
    void set_no_parameters(int32_t n);
    // Copies every field into the other record.
    void copy_content(poi_tovra_result& new_record) const;

    void store_config(QIODevice& stream) const override;
    QString info() const override;

    // The bytes a record takes in a stream at least.
    static constexpr int64_t minimum_stream_size = 60;

protected:
    void read_config(QIODevice& stream) override;

    friend class poi_tovra_results;
};
