// The engine main window's fit-parameter sets: the set files (".fps", and the older ".fp2" and
// ".fp"), the pool of named sets held in memory, and the sequence of sets that a global fit runs.
//
// A set holds the ranges, units and plot settings of every material and spectrum, then every fit
// parameter's binding and settings; the parameter values themselves stay in the model.

#include "engine/keldo_98_main.h"
#include "engine/password_files.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/plot/page_transform.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "materials/df_list.h"
#include "objects/fields/generic_complex_field.h"
#include "objects/object_file.h"
#include "objects/whole_replacement.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {
namespace fp_set_files_unit {

// The layout decides the two flags of the layout methods: fps goes with newest and with_modes, fp2
// with with_modes alone, fp with neither. none marks a name whose extension fits no layout.
enum class set_layout { fps, fp2, fp, none };

const QString file_filters = QStringLiteral(
    "Fit parameter set|*.fps|Fit parameter set (KELDO 2)|*.fp2|Fit parameter set (KELDO_98)|*.fp");

// The extension is what follows the last dot, compared in upper case: "run.v2.Fp2" gives "FP2" and
// so fp2, while a name without a dot gives none. The file itself is not looked at, so this serves
// names still to be written too.
set_layout layout_of(const QString& file_name)
{
    const QString extension = QFileInfo(file_name).suffix().toUpper();
    if (extension == QLatin1String("FPS"))
        return set_layout::fps;
    if (extension == QLatin1String("FP2"))
        return set_layout::fp2;
    if (extension == QLatin1String("FP"))
        return set_layout::fp;
    return set_layout::none;
}

const QString set_kind = QStringLiteral("Fit parameter set");

// The kind of object file a ".fps" file is: a set begins with its count of materials, not with a
// type name of four letters or more as an object file does behind its generation.
std::optional<QString> object_file_kind(const QString& file_name)
{
    const std::optional<QString> kind = kind_named_by_object_file(file_name);
    if (!kind || kind->size() < 4 || !std::all_of(kind->begin(), kind->end(), [](QChar c) { return c.isPrint(); }))
        return std::nullopt;
    return kind;
}

// Why the file holds no set, told before it is read: empty, of no set layout's extension, a ".fps"
// file whose head is no generation (a text or a table) or an object file of another kind. Empty when
// it may hold one.
QString refusal_of(const QString& file_name, set_layout layout)
{
    QFile file(file_name);
    // A file that cannot be opened is reported as a set that could not be read.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Four bytes are enough, since a ".fps" file starts with its generation as a single. A file of
    // one to three bytes is not empty but leaves generation at 0, and that value goes through the
    // same check.
    const QByteArray head = file.read(sizeof(float));
    if (head.isEmpty())
        return empty_file_message(file_name);
    float generation = 0.0f;
    if (head.size() == sizeof generation)
        std::memcpy(&generation, head.constData(), sizeof generation);
    // The generation test is kept to fps: the fp2 and fp layouts start straight with the count of
    // materials, an integer that would be misread as a float.
    if (layout == set_layout::none || (layout == set_layout::fps && !generation_ever_written(generation)))
        return not_a_file_of_kind_message(file_name, set_kind);
    if (layout == set_layout::fps)
        if (const std::optional<QString> kind = object_file_kind(file_name))
            return file_of_other_kind_message(file_name, *kind, set_kind);
    return QString();
}

// A set refused before anything was taken (a count that does not match the configuration, a
// holder of the parameters it replaces); the user has been told why.
struct set_refused {};

// A template because the two material classes are reached through separate casts but offer the
// same member names. The order of the writes is the file format: read_material reads the same six
// items in this order, so both have to change together.
template <class Material>
void store_material(Material& material, QIODevice& stream)
{
    write_single(stream, material.min);
    write_single(stream, material.max);
    write_int32(stream, material.no_points);
    material.plotpara_real.store_config(stream);
    material.plotpara_imag.store_config(stream);
    write_uint8(stream, uint8_t(material.spectral_unit));
}

// The points of a spectral range are computed from it, not read, so the file cannot bound their
// count: a set with more than this many is taken for damaged.
constexpr int32_t most_points = 1 << 20;

// Zero and 1 << 20 = 1048576 pass, -1 and 1048577 throw. The throw comes while the set is still
// being gathered, so a damaged count does not get as far as set_range.
int32_t read_point_count(QIODevice& stream)
{
    const int32_t points = read_int32(stream);
    if (points < 0 || points > most_points)
        throw stream_read_error();
    return points;
}

// A set as read from its file, before anything of the configuration changes.
struct material_section {
    float minimum = 0;
    float maximum = 0;
    int32_t points = 0;
    xy_plotparameter_object real;
    xy_plotparameter_object imag;
    spec_unit_type unit{};
};

struct spectrum_section {
    float minimum = 0;
    float maximum = 0;
    int32_t points = 0;
    xy_plotparameter_object plot;
    spec_unit_type unit{};
    // Stays empty when the file holds no weight (a generation before 2.85, or the fp2 and fp
    // layouts); the spectrum then keeps the weight it has.
    std::optional<float> weight;
    // Unlike the weight, these two are taken over in any case: a file from before generation 4.7
    // sets the spectrum to false and 100.
    bool interval_amplitude_fit = false;
    float interval_amplitude_base_length = 100.0f;
};

// The first five numbers are the binding, handed in this order to new_fit_parameter when the set
// is taken.
struct parameter_record {
    int32_t kind = 0;
    int32_t object = 0;
    int32_t subobject = 0;
    int32_t subsubobject = 0;
    int32_t parameter = 0;
    float range_min = 0;
    float range_max = 0;
    // This flag and newest note which of the later fields the file held, so that the others stay
    // as new_fit_parameter made them instead of being overwritten with the zeros here.
    bool with_mode = false;
    int32_t var_mode = 0;
    bool newest = false;
    QString short_name;
    float factor = 0;
    int32_t decimals = 0;
    QString formula;
};

// Position is the one link to the configuration: materials[i] belongs to item i of the_df_list,
// spectra[i] to entry i of spectra_of.
struct read_set {
    std::vector<material_section> materials;
    std::vector<spectrum_section> spectra;
    std::vector<parameter_record> parameters;
    // The prefit settings behind the records, read by the fit-parameter list once the set is taken.
    std::optional<QByteArray> prefit;
};

material_section read_material(QIODevice& stream)
{
    material_section section;
    section.minimum = read_single(stream);
    section.maximum = read_single(stream);
    section.points = read_point_count(stream);
    section.real.load_config(stream);
    section.imag.load_config(stream);
    section.unit = spec_unit_type(read_uint8(stream));
    return section;
}

template <class Material>
void take_material(Material& material, const material_section& section)
{
    material.plotpara_real.copy_from_object(section.real);
    material.plotpara_imag.copy_from_object(section.imag);
    material.set_range(section.minimum, section.maximum, section.points, section.unit);
}

// The spectrum objects of the list, in list order.
std::vector<TSpectrum_simulation*> spectra_of(const Tspectra_list& list)
{
    // Entries for which spectrum(i) gives null are left out: five entries, two of them null, make
    // a result of three, and 3 is the count a set stores. Storing and loading both come through
    // here, which keeps their counts and order comparable.
    std::vector<TSpectrum_simulation*> result;
    for (int32_t i = 0; i < list.count(); ++i)
        if (TSpectrum_simulation* spectrum = list.spectrum(i))
            result.push_back(spectrum);
    return result;
}

}  // namespace fp_set_files_unit
}  // namespace

using namespace fp_set_files_unit;

// ---- The layouts ----

void TKELDO_98_main::store_fit_parameter_set_layout(QIODevice& stream, bool newest, bool with_modes)
{
    // The format is materials, spectra and parameters, each group behind its count, with the
    // prefit settings last. No tags or lengths mark the single fields, so
    // load_fit_parameter_set_layout has to read the same fields under the same conditions.
    write_int32(stream, the_df_list->count());
    for (int32_t i = 0; i < the_df_list->count(); ++i) {
        generic_keldo_object* material = the_df_list->item(i);
        if (auto* old_model = dynamic_cast<Tgeneric_complex_field*>(material))
            store_material(*old_model, stream);
        else if (auto* new_model = dynamic_cast<nv_generic_complex_field*>(material))
            store_material(*new_model, stream);
        else
            show_message(QStringLiteral("Error saving fit parameter set: Material object has unexpected type!"));
    }
    const std::vector<TSpectrum_simulation*> spectra = spectra_of(*the_spectra);
    write_int32(stream, int32_t(spectra.size()));
    for (TSpectrum_simulation* spectrum : spectra) {
        write_single(stream, spectrum->min);
        write_single(stream, spectrum->max);
        write_int32(stream, spectrum->no_points);
        spectrum->plotpara.store_config(stream);
        write_uint8(stream, uint8_t(spectrum->spectral_unit));
        // The writer asks program_object_version, the reader file_object_version; the first is
        // stored at the head of a ".fps" file and becomes the second on loading. At generation
        // 3.0, for example, the weight is present and the two amplitude values below are not.
        if (newest && generation_at_least(program_object_version, 2.85L))
            write_single(stream, spectrum->spectrum_weight);
        if (newest && generation_at_least(program_object_version, 4.7L)) {
            write_bool(stream, spectrum->interval_amplitude_fit);
            write_single(stream, spectrum->interval_amplitude_base_length);
        }
    }
    write_int32(stream, fit_parameters->no_items());
    for (const auto& fp : fit_parameters->items) {
        fit_parameters->store_binding(*fp, stream);
        write_single(stream, fp->range_min);
        write_single(stream, fp->range_max);
        // Without modes a record ends after its binding and range, so newest has no effect on the
        // records of such a layout. The formula comes last in both layouts that have modes.
        if (with_modes) {
            write_int32(stream, fp->var_mode);
            if (newest) {
                save_short_string(fp->short_name, stream, 30);
                write_single(stream, fp->factor);
                write_int32(stream, fp->decimals);
            }
            save_string_to_stream(fp->formula, stream);
        }
    }
    // Has to stay last: the reader keeps everything from here to the end of the stream as prefit
    // settings.
    if (newest)
        fit_parameters->store_prefit_settings_to_stream(stream);
}

void TKELDO_98_main::load_fit_parameter_set_layout(QIODevice& stream, bool newest, bool with_modes)
{
    // The whole set is read before anything changes: a set refused part way changes nothing.
    read_set set;
    // The sections carry no names to match them by, so the counts must be equal: a set of three
    // materials is refused by a configuration of four.
    const int32_t materials = read_int32(stream);
    if (materials != the_df_list->count()) {
        show_message(newest ? QStringLiteral("Error: Number of dielectric functions in file does not match current "
                                             "configuration!")
                            : QStringLiteral("Error: Number of dielectric function does in file does not match "
                                             "current configuration!"));
        throw set_refused();
    }
    for (int32_t i = 0; i < materials; ++i) {
        generic_keldo_object* material = the_df_list->item(i);
        // Tested while reading, so that in the taking loop one of the two casts holds for each
        // material. A refusal there would leave the configuration half changed.
        if (!dynamic_cast<Tgeneric_complex_field*>(material) && !dynamic_cast<nv_generic_complex_field*>(material)) {
            show_message(QStringLiteral(
                "Error loading fit parameter set: Type of material object could not be identified!"));
            throw set_refused();
        }
        set.materials.push_back(read_material(stream));
    }
    // The taking loop below uses these same pointers, so nothing in between may remove or reorder
    // spectra.
    const std::vector<TSpectrum_simulation*> spectra = spectra_of(*the_spectra);
    if (read_int32(stream) != int32_t(spectra.size())) {
        show_message(newest ? QStringLiteral("Error: Number of spectra in file does not match current configuration!")
                            : QStringLiteral("Error: Number of spectra does in file does not match current "
                                             "configuration!"));
        throw set_refused();
    }
    for (size_t i = 0; i < spectra.size(); ++i) {
        spectrum_section& section = set.spectra.emplace_back();
        section.minimum = read_single(stream);
        section.maximum = read_single(stream);
        section.points = read_point_count(stream);
        section.plot.load_config(stream);
        section.unit = spec_unit_type(read_uint8(stream));
        if (newest && generation_at_least(file_object_version, 2.85L))
            section.weight = read_single(stream);
        if (newest && generation_at_least(file_object_version, 4.7L)) {
            section.interval_amplitude_fit = read_bool(stream);
            section.interval_amplitude_base_length = read_single(stream);
        }
    }
    // The 28 bytes are five int32 and two singles, 7 * 4. The product is formed in 64 bits because
    // a damaged count of 100000000 would need 2800000000 bytes, more than an int32 can hold.
    const int32_t count = read_int32(stream);
    // Every record takes at least 28 bytes: counts the file cannot hold are refused.
    if (count < 0 || qint64(count) * 28 > bytes_left(stream))
        throw stream_read_error();
    for (int32_t i = 0; i < count; ++i) {
        parameter_record& record = set.parameters.emplace_back();
        record.kind = read_int32(stream);
        record.object = read_int32(stream);
        record.subobject = read_int32(stream);
        record.subsubobject = read_int32(stream);
        record.parameter = read_int32(stream);
        record.range_min = read_single(stream);
        record.range_max = read_single(stream);
        record.with_mode = with_modes;
        if (!with_modes)
            continue;
        record.var_mode = read_int32(stream);
        record.newest = newest;
        if (newest) {
            // The 30 is the limit the store layout gives to save_short_string; the two have to
            // change together.
            record.short_name = load_short_string(stream, 30);
            record.factor = read_single(stream);
            record.decimals = read_int32(stream);
        }
        load_string_from_stream(record.formula, stream);
    }
    if (newest) {
        // A scratch list reads the prefit settings first, so that damaged ones refuse the set.
        const qint64 prefit_at = stream.pos();
        Tfit_parameter_list scratch;
        scratch.load_prefit_settings_from_stream(stream);
        // The scratch list has moved the stream, so it goes back and the same bytes are kept raw.
        // This needs a stream that can seek, as files and the pool's buffers can.
        stream.seek(prefit_at);
        set.prefit = stream.read(stream.size() - prefit_at);
    }

    // The parameters the set replaces go through the list's one removal path.
    if (!fit_parameters->every_item_may_go(QStringLiteral("Loading a fit parameter set")))
        throw set_refused();
    // From here on the configuration changes. The refusals and the reads of the caller's stream
    // all lie above, so the counter moves only for a set that is really taken.
    ++fit_parameter_sets_taken;
    for (size_t i = 0; i < set.materials.size(); ++i) {
        generic_keldo_object* material = the_df_list->item(int32_t(i));
        if (auto* old_model = dynamic_cast<Tgeneric_complex_field*>(material))
            take_material(*old_model, set.materials[i]);
        else if (auto* new_model = dynamic_cast<nv_generic_complex_field*>(material))
            take_material(*new_model, set.materials[i]);
    }
    for (size_t i = 0; i < spectra.size(); ++i) {
        TSpectrum_simulation& spectrum = *spectra[i];
        const spectrum_section& section = set.spectra[i];
        spectrum.plotpara.copy_from_object(section.plot);
        spectrum.set_range(section.minimum, section.maximum, section.points, section.unit);
        // Copied after set_range, so that plotpara_bu matches plotpara as it stands once the new
        // range is in force.
        spectrum.plotpara_bu.copy_from_object(spectrum.plotpara);
        if (section.weight)
            spectrum.spectrum_weight = *section.weight;
        spectrum.interval_amplitude_fit = section.interval_amplitude_fit;
        spectrum.interval_amplitude_base_length = section.interval_amplitude_base_length;
    }
    // The old parameters go first; the new ones are then added in file order, which is the order
    // they were stored in.
    fit_parameters->clear();
    for (const parameter_record& record : set.parameters) {
        fit_parameters->new_fit_parameter(record.kind, record.object, record.subobject, record.subsubobject,
                                          record.parameter);
        // Relies on new_fit_parameter appending its item: the last one is then the parameter of
        // this record.
        fit_parameter& fp = *fit_parameters->items.back();
        fp.range_min = record.range_min;
        fp.range_max = record.range_max;
        if (!record.with_mode)
            continue;
        fp.var_mode = record.var_mode;
        if (record.newest) {
            fp.short_name = record.short_name;
            fp.factor = record.factor;
            fp.decimals = record.decimals;
        }
        fp.formula = record.formula;
    }
    // Empty for the fp2 and fp layouts. The bytes are read a second time, now into the real list
    // with its new parameters, while the caller's generation scope still holds, so they are
    // understood as in the scratch read.
    if (set.prefit) {
        QBuffer prefit(&*set.prefit);
        prefit.open(QIODevice::ReadOnly);
        fit_parameters->load_prefit_settings_from_stream(prefit);
    }
}

void TKELDO_98_main::store_fit_parameter_set_to_stream(QIODevice& stream)
{
    // The generation stands outside the layout because the fp2 and fp files, which call the layout
    // directly, have none. refusal_of and load_fit_parameter_set_from_stream both expect it in the
    // first four bytes.
    write_single(stream, program_object_version);
    store_fit_parameter_set_layout(stream, true, true);
}

bool TKELDO_98_main::load_fit_parameter_set_from_stream(QIODevice& stream)
{
    // The layout decides by the file's generation which fields to read, so the scope must be in
    // place before it starts and last until it returns.
    const file_generation_scope written(read_single(stream));
    try {
        load_fit_parameter_set_layout(stream, true, true);
    } catch (const set_refused&) {
        // The user has been told by now, so a refusal just becomes false. A stream_read_error
        // passes through to the callers, which report it with the name of the file or pool entry.
        return false;
    }
    return true;
}

// ---- Files ----

bool TKELDO_98_main::load_fit_parameter_set(const QString& file_name)
{
    // Loading clears and rebuilds the fit parameters, so it has to stay out while a fit runs.
    if (fit_running()) {
        message_board_message(QStringLiteral("Error: You tried to load a new fit parameter set during a fit!"));
        return false;
    }
    const set_layout layout = layout_of(file_name);
    // Settled before the wait cursor is set, so this early return has no cursor to restore.
    if (const QString refusal = fp_set_files_unit::refusal_of(file_name, layout); !refusal.isEmpty()) {
        show_message(refusal);
        return false;
    }
    bool read = false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QFile file(file_name);
    try {
        // Goes to the same handler as a failed read, but with the file not open it leads to the
        // message board entry alone, without a message about the file's content.
        if (!file.open(QIODevice::ReadOnly))
            throw stream_read_error();
        switch (layout) {
        case set_layout::fps: read = load_fit_parameter_set_from_stream(file); break;
        // An fp2 file carries no generation, so a fixed 2.0 takes its place. It lies below 2.85
        // and 4.7, in line with newest being false.
        case set_layout::fp2: {
            const file_generation_scope written(2.0f);
            load_fit_parameter_set_layout(file, false, true);
            read = true;
            break;
        }
        case set_layout::fp: {
            const file_generation_scope written(2.0f);
            load_fit_parameter_set_layout(file, false, false);
            read = true;
            break;
        }
        case set_layout::none: break;
        }
    } catch (const set_refused&) {
    } catch (const std::exception&) {
        message_board_message(QStringLiteral("Error reading fit parameter set ") + file_name);
        if (message_board)
            message_board->show();
        // A read that ran into the end of the file found it cut short; one that stopped before
        // found a value no set holds.
        if (file.isOpen())
            show_message(file.atEnd() ? cut_short_message(file_name, file.size()) : unreadable_file_message(file_name));
    }
    // Both handlers above fall through to this line. A return from inside the try block would
    // leave the wait cursor on.
    QGuiApplication::restoreOverrideCursor();
    update_data();
    paint_mode = 10;
    update_plot();
    return read;
}

bool TKELDO_98_main::store_fit_parameter_set(const QString& file_name)
{
    // Settled before the file is opened, since opening for writing empties an existing file: a
    // name with a foreign extension must not cost that file its content.
    const set_layout layout = layout_of(file_name);
    if (layout == set_layout::none) {
        show_message(QStringLiteral("Fit parameter sets are stored as .fps, .fp2 or .fp files: ") + file_name);
        return false;
    }
    QFile file(file_name);
    if (!file.open(QIODevice::WriteOnly)) {
        show_message(QStringLiteral("Error: ") + file_name + QStringLiteral(" could not be written."));
        return false;
    }
    switch (layout) {
    case set_layout::fps: store_fit_parameter_set_to_stream(file); break;
    case set_layout::fp2: {
        const program_generation_scope written(2.0f);
        store_fit_parameter_set_layout(file, false, true);
        break;
    }
    case set_layout::fp: {
        const program_generation_scope written(1.0f);
        store_fit_parameter_set_layout(file, false, false);
        break;
    }
    case set_layout::none: break;
    }
    // QFile buffers its writes, so a full disk may show only when the rest is flushed.
    return file.flush();
}

void TKELDO_98_main::Load1Click()
{
    int filter = 1;
    const QString file_name = dialogs().open_file_name(QStringLiteral("Load fit parameter set"),
                                                       QFileInfo(ObjectSaveDialog.file_name).path(),
                                                       fp_set_files_unit::file_filters, filter);
    if (!file_name.isEmpty())
        load_fit_parameter_set(file_name);
}

void TKELDO_98_main::Store1Click()
{
    int filter = 1;
    QString file_name = dialogs().save_file_name(QStringLiteral("Store fit parameter set"),
                                                 QFileInfo(ObjectSaveDialog.file_name).path(),
                                                 fp_set_files_unit::file_filters, filter);
    if (file_name.isEmpty())
        return;
    // "set1" becomes "set1.fps"; without this, layout_of would give none and the set would be
    // refused. "set.v2" already has the suffix "v2", so it stays as it is and is refused.
    if (QFileInfo(file_name).suffix().isEmpty())
        file_name += QStringLiteral(".fps");
    store_fit_parameter_set(file_name);
}

// ---- The pool ----

bool TKELDO_98_main::load_fit_parameter_set_from_pool(const QString& name)
{
    // The buffer belongs to the pool. Null means that no set has this name, which is answered with
    // false and no message.
    QBuffer* stream = fp_sets->fp_set_pool->fp_set_stream(name);
    if (!stream)
        return false;
    if (fit_running()) {
        message_board_message(QStringLiteral("Error: You tried to load a new fit parameter set during a fit!"));
        return false;
    }
    // The buffer keeps its position between uses, and storing a set leaves it behind the last byte
    // written, so the read has to go back to the start.
    stream->seek(0);
    try {
        load_fit_parameter_set_from_stream(*stream);
    } catch (const std::exception&) {
        message_board_message(QStringLiteral("Error reading fit parameter set ") + name);
        if (message_board)
            message_board->show();
    }
    update_data();
    update_plot();
    return true;
}

void TKELDO_98_main::store_fit_parameter_set_to_pool()
{
    QString name;
    if (!dialogs().input_box(QStringLiteral("Store fit parameter set to pool"), QStringLiteral("Enter name of fit parameter set: "),
                     name))
        return;
    fp_sets->fp_set_pool->new_fp_set_with_name(name);
    // Has to follow new_fp_set_with_name, so that the last object is the new entry. The set is
    // written straight into the pool's own buffer, with no later step to hand it over.
    QBuffer& stream = *fp_sets->fp_set_pool->memory_stream_of_last_object;
    read_debug_info_message(QStringLiteral("Stream size before save: ") + QString::number(stream.size()));
    stream.seek(0);
    store_fit_parameter_set_to_stream(stream);
    read_debug_info_message(QStringLiteral("Stream size after save: ") + QString::number(stream.size()));
}

void TKELDO_98_main::Loadfrompool1Click()
{
    QString name;
    if (dialogs().input_box(QStringLiteral("Load fit parameter set from pool"), QStringLiteral("Enter name of fit parameter set: "),
                    name))
        load_fit_parameter_set_from_pool(name);
}

// ---- The sequence ----

int32_t TKELDO_98_main::number_of_fp_sets() const
{
    return fp_sets->no_items();
}

std::optional<QString> TKELDO_98_main::selected_fp_set_name() const
{
    // Rows count from 1: with three sets, rows 1 to 3 give a name, and rows 0 and 4 give nothing.
    if (fp_sets->grid_row < 1 || fp_sets->grid_row > number_of_fp_sets())
        return std::nullopt;
    return fp_sets->fp_set_name(fp_sets->grid_row);
}

void TKELDO_98_main::load_fp_set()
{
    if (number_of_fp_sets() == 0 || fp_sets->grid_row < 1 || fp_sets->grid_row > number_of_fp_sets())
        return;
    // The row counts from 1 and the items from 0, so row 1 is items[0]; the test above keeps the
    // index in range.
    const fp_set& step = *fp_sets->items[size_t(fp_sets->grid_row - 1)];
    // A step names either a pool entry or a file. A relative file name is taken from the folder of
    // ObjectSaveDialog.file_name, while filePath leaves an absolute one unchanged.
    QString entry;
    if (pool_entry_name(step.filename, entry))
        load_fit_parameter_set_from_pool(entry);
    else
        load_fit_parameter_set(QFileInfo(ObjectSaveDialog.file_name).dir().filePath(step.filename));
    // The timer calls start() right after this method, so the limits of the step are in place when
    // its fit begins.
    tolerance = step.tolerance;
    time_threshold = step.time_threshold;
    deviation_threshold = step.deviation_threshold;
    if (fp_sets->v_object)
        fp_sets->show();
}

void TKELDO_98_main::fp_set_timerTimer()
{
    // A thread that has ended its fit may still be returning: the next step waits for it.
    if (fit_running())
        return;
    // Stopped before the step is taken, so that no tick comes in while a set loads or a message
    // waits for its answer. Only the branch that starts another fit sets it going again.
    fp_set_timer.stop();
    // With three sets, a tick at row 1 or 2 goes on to the next set, and a tick at row 3 ends the
    // sequence and writes the results. A row beyond the last ends it without writing any.
    if (fp_sets->grid_row == number_of_fp_sets()) {
        global_stop();
        write_results();
    } else if (fp_sets->grid_row < number_of_fp_sets()) {
        // Moved on first, because load_fp_set loads the set of the current row.
        ++fp_sets->grid_row;
        load_fp_set();
        start();
        fp_set_timer.start(fp_set_interval_ms);
    } else {
        global_stop();
    }
}

void TKELDO_98_main::Fitparametersets1Click()
{
    if (check_password(keldo_password))
        fp_sets->show();
}
