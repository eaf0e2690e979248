// The operations of the coating line that reach its measuring heads by name or by spectrum index.

#include "coating_line/coating_line.h"

// The lookup behind the operations that take an exact head name. Case counts, and of two heads
// with the same name the first in line order is used. The pointer is borrowed from the_objects and
// is null when no name matches, so each caller tests it.
varnel* coating_line::head(const QString& vn) const
{
    for (varnel* measuring_head : heads())
        if (measuring_head->name == vn)
            return measuring_head;
    return nullptr;
}

// An unknown name is ignored without a message, as in the other operations here that return
// nothing.
void coating_line::set_remote_path(const QString& vn)
{
    if (varnel* h = head(vn))
        h->set_remote_path();
}

void coating_line::delete_remote_path(const QString& vn)
{
    if (varnel* h = head(vn))
        h->delete_remote_path();
}

void coating_line::set_default_extension(const QString& vn)
{
    if (varnel* h = head(vn))
        h->set_default_extension();
}

void coating_line::set_ring_buffer_size(const QString& vn)
{
    if (varnel* h = head(vn))
        h->set_ring_buffer_size();
}

void coating_line::set_maximum_number_of_positions(const QString& vn)
{
    if (varnel* h = head(vn))
        h->set_maximum_number_of_positions();
}

// False means either that the head does not regard the pane as new or that there is no such head;
// the caller cannot tell which.
bool coating_line::is_new_pane(const QString& vn, const QString& pane) const
{
    const varnel* h = head(vn);
    return h && h->is_new_pane(pane);
}

void coating_line::reset_statistics(const QString& vn)
{
    if (varnel* h = head(vn))
        h->reset_statistics();
}

// An unknown head reports 0, so a loop over its statistics parameters simply does not run.
int32_t coating_line::no_statistics_parameters(const QString& vn) const
{
    const varnel* h = head(vn);
    return h ? int32_t(h->the_statistics_parameters.size()) : 0;
}

int32_t coating_line::max_no_positions(const QString& vn) const
{
    const varnel* h = head(vn);
    return h ? h->max_no_positions : 0;
}

bool coating_line::finalize_statistics_check(const QString& vn) const
{
    const varnel* h = head(vn);
    return h && h->finalize_statistics_check();
}

// The head's finalize_statistics runs only when the head exists. As with the check above, false
// also stands for an unknown name.
bool coating_line::finalize_statistics(const QString& vn)
{
    varnel* h = head(vn);
    return h && h->finalize_statistics();
}

QString coating_line::current_pane_id(const QString& vn) const
{
    const varnel* h = head(vn);
    return h ? h->current_pane_id() : QString();
}

QString coating_line::statistics_parameter_name(const QString& vn, int32_t index) const
{
    const varnel* h = head(vn);
    return h ? h->name_of_statistics_parameter(index) : QString();
}

// The index goes to the head unchecked. The 0 for an unknown head can equal a real minimum, and
// the same holds for the maximum, average and deviation below.
float coating_line::statistics_parameter_min(const QString& vn, int32_t index) const
{
    const varnel* h = head(vn);
    return h ? h->statistics_parameter_min(index) : 0.0f;
}

float coating_line::statistics_parameter_max(const QString& vn, int32_t index) const
{
    const varnel* h = head(vn);
    return h ? h->statistics_parameter_max(index) : 0.0f;
}

float coating_line::statistics_parameter_average(const QString& vn, int32_t index) const
{
    const varnel* h = head(vn);
    return h ? h->statistics_parameter_average(index) : 0.0f;
}

float coating_line::statistics_parameter_stddev(const QString& vn, int32_t index) const
{
    const varnel* h = head(vn);
    return h ? h->statistics_parameter_stddev(index) : 0.0f;
}

void coating_line::update_statistics(const QString& vn, const QString& parameter_name, const QString& value_text)
{
    if (varnel* h = head(vn))
        h->update_statistics(parameter_name, value_text);
}

void coating_line::display_spectrum_by_name(const QString& vn, const QString& spectrum, int32_t display_mode,
                                            drawing_target& canvas)
{
    // The pane comes from the head's own last_pane, so the caller chooses the spectrum but not the
    // pane.
    if (varnel* h = head(vn))
        h->display_spectrum_by_name(spectrum, display_mode, canvas, h->last_pane);
}

// x and y are passed on by reference, so the head can change them. For an unknown head they stay
// as they were and the text is empty.
QString coating_line::get_cursor_text_spectrum_by_name(const QString& vn, const QString& spectrum,
                                                       int32_t display_mode, int32_t c_mode, int32_t& x, int32_t& y)
{
    varnel* h = head(vn);
    return h ? h->get_cursor_text_spectrum_by_name(spectrum, display_mode, c_mode, x, y) : QString();
}

void coating_line::edit_graphics_by_name(const QString& vn, const QString& spectrum)
{
    if (varnel* h = head(vn))
        h->edit_graphics_by_name(spectrum);
}

void coating_line::edit_option_by_name(const QString& vn, const QString& spectrum)
{
    if (varnel* h = head(vn))
        h->edit_option_by_name(spectrum);
}

void coating_line::save_graphics_by_name(const QString& vn, const QString& spectrum)
{
    if (varnel* h = head(vn))
        h->save_graphics_by_name(spectrum);
}

// Null for an unknown head, so the result has to be tested before use.
xy_plotparameter_object* coating_line::get_graphics_by_name(const QString& vn, const QString& spectrum) const
{
    const varnel* h = head(vn);
    return h ? h->get_graphics_by_name(spectrum) : nullptr;
}

// An empty name can simply mean that the head does not exist.
QString coating_line::get_reference_filename(const QString& vn, const QString& spectrum) const
{
    const varnel* h = head(vn);
    return h ? h->get_reference_filename(spectrum) : QString();
}

QString coating_line::get_correction_filename(const QString& vn, const QString& spectrum) const
{
    const varnel* h = head(vn);
    return h ? h->get_correction_filename(spectrum) : QString();
}

void coating_line::load_reference_file(const QString& vn, const QString& spectrum)
{
    if (varnel* h = head(vn))
        h->load_reference_file(spectrum);
}

void coating_line::load_correction_file(const QString& vn, const QString& spectrum)
{
    if (varnel* h = head(vn))
        h->load_correction_file(spectrum);
}

void coating_line::delete_reference_file(const QString& vn, const QString& spectrum)
{
    if (varnel* h = head(vn))
        h->delete_reference_file(spectrum);
}

void coating_line::delete_correction_file(const QString& vn, const QString& spectrum)
{
    if (varnel* h = head(vn))
        h->delete_correction_file(spectrum);
}

QString coating_line::get_results_file(const QString& vn, const QString& pane, const QString& x, const QString& y,
                                       const QString& z) const
{
    QString file;
    // Runs through all heads without stopping, so a later match replaces an earlier one, whereas
    // head() takes the first. The comparison ignores case: "vn1" finds the head "VN1" here but not
    // through head().
    for (const varnel* h : heads())
        if (h->name.compare(vn, Qt::CaseInsensitive) == 0)
            file = h->results_filename(pane, x, y, z);
    return file;
}

void coating_line::load_measured_data(const QString& vn, const QString& pane, const QString& x, const QString& y,
                                      const QString& z, const QString&, const QString& prediction_x,
                                      const QString& prediction_y, const QString& prediction_z)
{
    // Does not stop at a match, so heads whose names differ only in case all load the same
    // position.
    for (varnel* h : heads())
        if (h->name.compare(vn, Qt::CaseInsensitive) == 0)
            h->load_spectra(pane, x, y, z, prediction_x, prediction_y, prediction_z);
}

void coating_line::activate_ring_buffers()
{
    for (varnel* h : heads())
        h->activate_ring_buffers();
}

void coating_line::clean_folders()
{
    for (varnel* h : heads())
        h->clean_folders();
}

void coating_line::re_run_pane(const QString& pane_id)
{
    for (varnel* h : heads())
        h->re_run_pane(pane_id);
}

// Replaces the list's former contents. The names keep their exact spelling and can be passed to
// the operations that look up a head by exact name.
void coating_line::fill_vn_list(QStringList& list) const
{
    list.clear();
    for (const varnel* h : heads())
        list << h->name;
}

// Also the highest index head_of_spectrum accepts, since numbering starts at 1.
int32_t coating_line::no_spectra() const
{
    int32_t n = 0;
    for (const varnel* h : heads())
        n += int32_t(h->the_spectra.size());
    return n;
}

// Takes each head's count off the index until the rest fits. With heads of 4 and 3 spectra, index
// 4 is the first head's number 4, index 6 becomes number 2 of the second, and index 8 gives none.
// The index returned still counts from 1, which is why the test is <= here but < in parameter().
std::pair<varnel*, int32_t> coating_line::head_of_spectrum(int32_t index) const
{
    // An index of 0 or less would pass the <= test and be taken for a spectrum of the first head.
    if (index < 1)
        return {nullptr, 0};
    for (varnel* h : heads()) {
        const auto count = int32_t(h->the_spectra.size());
        if (index <= count)
            return {h, index};
        index -= count;
    }
    return {nullptr, 0};
}

// An index outside the line draws nothing. As in the display by name, the pane is the head's
// last_pane.
void coating_line::display_spectrum(int32_t index, drawing_target& canvas)
{
    const auto [h, i] = head_of_spectrum(index);
    if (h)
        h->display_spectrum(i, canvas, h->last_pane);
}

QString coating_line::get_cursor_text_spectrum_by_index(int32_t index, int32_t display_mode, int32_t c_mode,
                                                        int32_t& x, int32_t& y)
{
    // i is the number within the head and has to replace the line-wide index in the call. When no
    // head holds the spectrum, x and y stay unchanged.
    const auto [h, i] = head_of_spectrum(index);
    return h ? h->get_cursor_text_spectrum_by_index(i, display_mode, c_mode, x, y) : QString();
}

// Does nothing for an index outside 1 to no_spectra().
void coating_line::edit_graphics(int32_t index)
{
    const auto [h, i] = head_of_spectrum(index);
    if (h)
        h->edit_graphics(i);
}
