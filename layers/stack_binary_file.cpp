#include "layers/stack_binary_file.h"

#include "foundation/ansi_charset.h"
#include "foundation/basics_extension.h"
#include "foundation/byte_stream.h"
#include "foundation/code_decode_text.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "layers/layer_controller.h"
#include "layers/measured_layers.h"
#include "layers/special_layers.h"
#include "layers/stack_import.h"
#include "layers/stack_text_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The generations are compared as stored: a stored 3.25 is not above 3.25.
bool has_flag_byte(float generation)
{
    return generation > 3.25f;
}
bool has_header(float generation)
{
    return generation > 3.03f;
}
bool enciphered(float generation)
{
    return generation <= 3.37f;
}

// Enciphering and deciphering are the same pass through RC4 under the fixed key.
QString cipher(const QString& text)
{
    static const QByteArray key = to_ansi(QStringLiteral(u"plqtaxnvhä51602697"));
    return from_ansi(code_text(to_ansi(text), key));
}

// Each entry record takes at least its line's stream string.
constexpr qint64 least_record_bytes = 4;

constexpr long double largest_protection_number = 1.0e6L;

void skip_stream_bytes(QIODevice& stream, qint64 count)
{
    if (stream.skip(count) != count)
        throw stream_read_error();
}

// Behind the flag byte of a protected file: whether its password is the process-wide one.
bool protection_passed(QIODevice& stream)
{
    protection_fillers fillers;
    const QByteArray password = protection_password_bytes(layer_controller_password);
    if (password.isEmpty() || !protection_filler_counts(layer_controller_magic_number, fillers))
        return false;
    skip_stream_bytes(stream, fillers.before);
    QByteArray stored(protection_password_length, '\0');
    read_bytes(stream, stored.data(), stored.size());
    skip_stream_bytes(stream, fillers.after);
    return stored == password;
}

}  // namespace

bool protection_filler_counts(float number, protection_fillers& fillers)
{
    const long double value = number;
    if (!(value > 0.0L) || value > largest_protection_number)
        return false;
    const long double whole = std::trunc(value);
    fillers.before = static_cast<int32_t>(whole);
    fillers.after = static_cast<int32_t>(std::trunc((value - whole) * 100.0L));
    return true;
}

QByteArray protection_password_bytes(const QString& password)
{
    const QByteArray bytes = to_ansi(password.left(protection_password_length));
    return bytes.size() == protection_password_length ? bytes : QByteArray();
}

void write_stack_stream(Tlayer_controller& stack, QIODevice& stream, bool with_halfspaces, const QString& header)
{
    const float generation = program_object_version;
    write_single(stream, generation);
    if (has_flag_byte(generation))
        write_uint8(stream, 0);
    if (has_header(generation))
        save_string_to_stream(enciphered(generation) ? cipher(header) : QStringLiteral("Test"), stream);
    const int32_t skip = with_halfspaces ? 0 : 1;
    const int32_t records = std::max(stack.count() - 2 * skip, 0);
    write_int32(stream, records);
    for (int32_t i = skip; i < skip + records; ++i) {
        generic_layer* entry = stack.entry(i);
        const QString line = write_infoline(entry);
        save_string_to_stream(enciphered(generation) ? cipher(line) : line, stream);
        if (is_measured_entry(entry))
            entry->store_config(stream);
        if (!enciphered(generation))
            if (auto* scattering = dynamic_cast<scattering_layer*>(entry); scattering && scattering->scattering_properties)
                scattering->scattering_properties->store_config(stream);
    }
}

bool export_stack_as_binary(Tlayer_controller& stack, const QString& file_name, bool with_halfspaces,
                            const QString& header)
{
    if (!materials_in_folder_database(stack, stack_entries(stack), false))
        return false;
    const float entered = ask_object_generation(QStringLiteral("Enter object generation for saving the layer stack: "));
    const program_generation_scope generation(entered + 0.00001f);
    const wait_cursor hourglass;
    QSaveFile file(local_path(file_name));
    bool written = false;
    try {
        if (file.open(QIODevice::WriteOnly)) {
            write_stack_stream(stack, file, with_halfspaces, header);
            written = file.commit();
        }
    } catch (const std::exception&) {
        written = false;
    }
    if (written)
        written = save_string_list({QStringLiteral("Binary")},
                                   complete_filename_without_extension(file_name) + QStringLiteral(".ls"));
    if (!written)
        show_message(QStringLiteral("Layer stack definition not saved properly!"));
    return written;
}

bool import_binary_stream(Tlayer_controller& stack, QIODevice& stream, bool inverse, bool clear, bool silent,
                          float external_thermal_conductivity)
{
    if (!clear && stack.grid_row == 1 && stack.count() > 0) {
        show_message(QStringLiteral("Adding layer stack at position 1 is not allowed!"));
        return false;
    }
    if (stack.count() > 0)
        return import_through_scratch(stack, clear ? stack_import_place::replacing_the_stack : stack_import_place::before_the_current_row,
                                      [&](Tlayer_controller& scratch) {
            return import_binary_stream(scratch, stream, inverse, true, silent, external_thermal_conductivity);
        });
    stack.clear();
    check_for_halfspaces(stack);
    stack.grid_row = stack.count();
    const int32_t first = stack.grid_row - 1;
    const int32_t count_before = stack.count();
    const wait_cursor hourglass;
    const file_generation_scope keep_generation(file_object_version);
    bool success = true;
    int32_t read = 0;
    try {
        const float generation = read_single(stream);
        file_object_version = generation;
        // Writers add 0.00001 to the generation entered, so the program's own generation reads.
        if (generation > program_object_version + 0.0001f) {
            show_message(QStringLiteral("Error: Object version in file younger than program version!"));
            return false;
        }
        if (has_flag_byte(generation)) {
            const uint8_t flag = read_uint8(stream);
            if (flag == protected_stack_flag && !protection_passed(stream)) {
                if (!silent)
                    show_message(QStringLiteral("This layer stack is protected - access denied!"));
                return false;
            }
            if (flag != 0 && flag != protected_stack_flag)
                return false;
        }
        if (has_header(generation)) {
            QString header;
            load_string_from_stream(header, stream);
        }
        const int32_t records = read_int32(stream);
        if (records < 0 || records > bytes_left(stream) / least_record_bytes)
            throw stream_read_error();
        for (; read < records; ++read) {
            QString line;
            load_string_from_stream(line, stream);
            if (enciphered(generation))
                line = cipher(line);
            stack.last_layer = nullptr;
            if (!read_infoline(stack, line, silent, external_thermal_conductivity))
                success = false;
            // The blocks behind the line belong to its kind, also when the line failed, so that
            // the reading stays in step with the stream.
            QStringList fields;
            const QString kind = split_line(line, fields) > 0 ? fields[0] : QString();
            if (is_measured_entry(stack.last_layer)) {
                file_object_version = generation;
                stack.last_layer->load_config(stream);
            } else if (!enciphered(generation) && kind == QStringLiteral("Scattering layer")) {
                auto* scattering = dynamic_cast<scattering_layer*>(stack.last_layer);
                if (scattering && scattering->scattering_properties) {
                    scattering->scattering_properties->load_config(stream);
                } else {
                    nv_KM_scatterer skipped(QStringLiteral("KM scatterer"));
                    skipped.load_config(stream);
                }
            }
        }
    } catch (const std::exception&) {
        show_message(QStringLiteral("Layer stack definition not read properly!"));
        success = false;
    }
    if (inverse)
        flip_layerstack(stack, first, first + stack.count() - count_before - 1);
    stack.set_grid();
    return success;
}

bool import_binary_as_stack(Tlayer_controller& stack, const QString& file_name, bool inverse, bool clear,
                            bool silent, float external_thermal_conductivity)
{
    QFile file(local_path(file_name));
    if (!file.open(QIODevice::ReadOnly)) {
        show_message(QStringLiteral("No access to file!"));
        return false;
    }
    return import_binary_stream(stack, file, inverse, clear, silent, external_thermal_conductivity);
}
