// Grid fits of the fit-parameter list: the parameters in a grid variation mode scanned over a
// regular grid, one after the other through the main window's grid test, or all together.

#include "fitting/fit_parameter_list.h"

#include "foundation/foundation_startup.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/string_list_file.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

#include <limits>

namespace {
namespace grid_fits_unit {

// Without a main window the deviation counts as 0, so that every grid point ties with the others.
float current_deviation()
{
    return the_boss ? the_boss->fit_deviation() : 0.0f;
}

QString export_number(float value)
{
    return float_to_text_general(value, 7);
}

}  // namespace grid_fits_unit
}  // namespace

// The number of grid points for the variation mode of the parameter. 0 means that the mode is no
// grid mode, and do_all_grid_fits leaves the parameter out; a user-defined count below 1 is raised
// to 1 so that it is not mistaken for that.
int32_t grid_points(const fit_parameter& fp, int32_t user_defined_points)
{
    switch (fp.var_mode) {
    case 2:
        return 10;
    case 3:
        return 20;
    case 4:
        return 50;
    case 5:
        return 100;
    case var_user_grid:
        return std::max(user_defined_points, 1);
    default:
        return 0;
    }
}

float grid_step(float minimum, float maximum, int32_t points)
{
    // Both ends of the range are grid points: 0 to 100 with 5 points gives steps of 25. A single
    // point has step 0 and lies at the minimum, which also avoids a division by zero.
    return points < 2 ? 0.0f : (maximum - minimum) / float(points - 1);
}

void Tfit_parameter_list::fit_the_grid(int32_t points)
{
    // grid_row counts from 1, the same numbering that grid_test receives in do_all_grid_fits.
    const fit_parameter* fp = row_item(grid_row);
    if (!fp || !the_boss)
        return;
    the_boss->grid_test(fp->range_min, fp->range_max, grid_row, points);
    the_boss->update_data();
    the_boss->update_plot();
    repaint_table();
}

int32_t Tfit_parameter_list::do_all_grid_fits()
{
    // The label and the progress are drawn between the evaluations; what would free a parameter,
    // its target or the list meanwhile is refused.
    const running_work grid_fit(QStringLiteral("the grid fit"), held_by_a_fit());
    // Waiting events are handled before the lists below are filled, so that these describe the
    // parameters as the events leave them.
    handle_pending_events(grid_fit);
    // Four parallel lists: entry g of each belongs to the same parameter, and fitparameter_index
    // leads back to its position in items.
    gridfit_min.clear();
    gridfit_delta.clear();
    gridfit_n.clear();
    fitparameter_index.clear();
    for (int32_t i = 0; i < no_fit_parameters(); ++i) {
        const fit_parameter& fp = *items[size_t(i)];
        const int32_t n = grid_points(fp, user_defined_number_of_grid_points);
        if (n == 0)
            continue;
        gridfit_n.push_back(n);
        gridfit_min.push_back(fp.range_min);
        gridfit_delta.push_back(grid_step(fp.range_min, fp.range_max, n));
        fitparameter_index.push_back(i);
    }
    if (gridfit_n.empty())
        return 0;
    // One after the other the counts add up, all together they multiply: 10 and 20 points make 30
    // evaluations here and 200 combinations in multidimensional_grid_fit.
    if (!gridfit_multidimensional) {
        int32_t evaluations = 0;
        for (size_t g = 0; g < gridfit_n.size(); ++g) {
            const fit_parameter& fp = *items[size_t(fitparameter_index[g])];
            if (the_boss) {
                the_boss->grid_test(fp.range_min, fp.range_max, fitparameter_index[g] + 1, gridfit_n[g]);
                the_boss->update_data();
            }
            evaluations += gridfit_n[g];
        }
        return evaluations;
    }
    return multidimensional_grid_fit(grid_fit);
}

void Tfit_parameter_list::set_grid_values(const std::vector<int32_t>& point)
{
    // All values are sent before the single update_data, so the model is recomputed once per point
    // and not with a half-set combination.
    for (size_t g = 0; g < point.size(); ++g) {
        fit_parameter& fp = *items[size_t(fitparameter_index[g])];
        fp.best_value = gridfit_min[g] + float(point[g]) * gridfit_delta[g];
        fp.send_best_value();
    }
    if (the_boss)
        the_boss->update_data();
}

int32_t Tfit_parameter_list::multidimensional_grid_fit(const running_work& grid_fit)
{
    using namespace grid_fits_unit;
    const size_t dimensions = gridfit_n.size();
    int64_t total = 1;
    gridfit_divisor.assign(dimensions, 1);
    for (size_t g = 0; g < dimensions; ++g) {
        // The divisor is the product of the counts before g, which makes k a number with mixed
        // digits. Counts 10, 20 and 50 give the divisors 1, 10 and 200; k = 437 then means the
        // indices 7, 3 and 2.
        gridfit_divisor[g] = int32_t(total);
        total *= gridfit_n[g];
        // Checked after each factor, so total stays within 64 bits and every divisor fits into 32.
        // Four parameters of 100 points pass with 100000000 combinations; a fifth is refused.
        if (total > std::numeric_limits<int32_t>::max()) {
            show_message(QStringLiteral("Grid fit refused: the grid holds more than ") +
                         integer_to_string(std::numeric_limits<int32_t>::max(), 0) +
                         QStringLiteral(" combinations of fit parameter values."));
            return 0;
        }
    }
    indices.assign(dimensions, 0);
    winner.assign(dimensions, 0);

    bool exporting = gridfit_export_to_file && show_grid_fit_progress;
    QStringList lines;
    if (exporting) {
        int filter = 1;
        gridfit_filename = dialogs().save_file_name(QStringLiteral("Grid fit export"), gridfit_filename,
                                                    QStringLiteral("All file types|*.*"), filter);
        // An empty file name turns off the export only; the fit itself goes on.
        exporting = !gridfit_filename.isEmpty();
        QString header;
        for (const int32_t position : fitparameter_index)
            header += fit_parameter_name(position) + u'\t';
        lines << header + QStringLiteral("Fit deviation");
    }
    const auto evaluate = [&] {
        set_grid_values(indices);
        const float deviation = current_deviation();
        if (exporting) {
            QString line;
            for (size_t g = 0; g < dimensions; ++g)
                line += export_number(gridfit_min[g] + float(indices[g]) * gridfit_delta[g]) + u'\t';
            lines << line + export_number(deviation);
        }
        return deviation;
    };

    // The point with all indices 0 gives the first value to compare with; winner already stands
    // for it.
    float best = evaluate();
    for (int32_t k = 0; k < int32_t(total); ++k) {
        // Label and events take their turn at every 100th point, and only while progress is shown.
        if (k % 100 == 0 && show_grid_fit_progress) {
            if (the_boss)
                the_boss->show_fit_label(QStringLiteral("Grid fit: ") +
                                         single_to_string(float(100.0 * k / double(total)), 6, 2) + u'%');
            handle_pending_events(grid_fit);
        }
        for (size_t g = 0; g < dimensions; ++g)
            indices[g] = (k / gridfit_divisor[g]) % gridfit_n[g];
        const float deviation = evaluate();
        // With equal deviations the later point wins.
        if (deviation <= best) {
            best = deviation;
            winner = indices;
        }
    }
    // The loop leaves the model at the last grid point, so the winner has to be sent again.
    set_grid_values(winner);
    if (exporting && !save_string_list(lines, gridfit_filename))
        show_message(QStringLiteral("Error: The grid fit could not be written to ") + gridfit_filename);
    if (isVisible() && show_grid_fit_progress)
        repaint_table();
    return int32_t(total);
}
