#pragma once

#include "coating_line/a_parameter.h"
#include "coating_line/base_object.h"

#include <cstdint>
#include <vector>

class coating_line;

// A pane moving along the line, with the results filed for it and its copy of the line's
// parameters.
class pane : public base_object {
public:
    pane();

    int32_t no_results = 0;
    // Result ids in arrival order.
    std::vector<int64_t> pane_results;
    parameter_list the_paras;

    // Width and height from "database/products/substrates/dimensions.txt", shared by all products;
    // "File <path> not found!" without it. No picture.
    void initialize(const QString& info) override;
    // The rectangle and the name; zoomed, the rectangle only.
    void draw(drawing_target& canvas) override;
    void zoom_draw(drawing_target& canvas) override;
    // The name, the number of parameters, and per parameter its production and target value.
    void give_info(QStringList& lines) override;

    // One parameter per line parameter with its name and permanent target, production value 0.
    void copy_parameters(const coating_line& line);
    void new_result(int64_t result_id);
};
