/*
 * Supplies the fallback behaviour of a study over the model: operations that a kind does not
 * override answer with a message, and the base stream holds the fields common to the kinds. An
 * item is copied through a file: savetofile writes the program's generation and then the virtual
 * store_config, and loadfromfile reads the two back in that order. A study first asks
 * no_study_running and then keeps a study_run_scope alive while it varies the model. Both work on
 * the shared flag study_running, which the scope sets and clears.
 */
#include "fitting/generic_special_computation.h"

#include "fitting/special_computation_engine.h"
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"
#include "materials/engine_main_window_service.h"
#include "objects/model_flags.h"

#include <QFile>
#include <QTreeWidgetItem>

namespace {
namespace generic_special_computation_unit {

// 30 characters and the closing zero. The name is stored at this fixed size, so reader and writer
// must use the same number.
constexpr qint64 name_bytes = 31;

}  // namespace generic_special_computation_unit
}  // namespace

generic_special_computation::generic_special_computation() = default;

void generic_special_computation::store_config(QIODevice& stream)
{
    if (program_object_version < required_object_generation)
        show_message(name.text() + QStringLiteral("\n\rSpecial computation object reports error!!\n\r") +
                     QStringLiteral("Object generation of file is too low to save the object.\n\r") +
                     QStringLiteral("Required object generation: ") +
                     single_to_string(required_object_generation, 0, 4));
    // The fields carry no tags, so order and sizes must match load_config: 1 + 4 + 31 = 36 bytes.
    write_bool(stream, automatic_update);
    write_uint32(stream, color_in_list);
    write_bytes(stream, name.bytes.data(), generic_special_computation_unit::name_bytes);
}

void generic_special_computation::load_config(QIODevice& stream)
{
    automatic_update = read_bool(stream);
    color_in_list = read_uint32(stream);
    read_bytes(stream, name.bytes.data(), generic_special_computation_unit::name_bytes);
    // The stored bytes may lack a closing zero; without this one, reading the name as text could
    // run past its end.
    name.bytes.back() = '\0';
}

void generic_special_computation::edit()
{
    show_message(QStringLiteral("Nothing to edit in this generic object!"));
}

void generic_special_computation::re_compute()
{
    show_message(QStringLiteral("Nothing to compute in this generic object!"));
}

void generic_special_computation::export_to_workbook()
{
    show_message(QStringLiteral("Nothing to export in this generic object!"));
}

void generic_special_computation::export_to_file()
{
    show_message(QStringLiteral("Nothing to export in this generic object!"));
}

bool generic_special_computation::accept_value(int32_t column, const QString& text)
{
    if (column != 1)
        return false;
    name.assign(text);
    // Column 0 of the node is where create_treeview_item put the name, so a rename shows in the
    // tree at once.
    if (use_treeview && my_tree_node)
        my_tree_node->setText(0, name.text());
    return true;
}

void generic_special_computation::create_treeview_item(QTreeWidgetItem* parent)
{
    // A parent outside a tree widget gets no child, and my_tree_node keeps its value.
    if (!use_treeview || !parent || !parent->treeWidget())
        return;
    my_tree_node = new QTreeWidgetItem(parent, QStringList{name.text()});
}

bool generic_special_computation::evaluate_request(const QString&, float& number)
{
    number = 0.0f;
    return false;
}

bool generic_special_computation::object_command(const QString& object_name, const QString& command)
{
    if (name.text().compare(object_name, Qt::CaseInsensitive) != 0)
        return false;
    if (command == QStringLiteral("update"))
        re_compute();
    // True says that the command was addressed to this object, not that it was known: any other
    // command than "update" is accepted without effect.
    return true;
}

bool generic_special_computation::savetofile(const QString& file_name)
{
    QFile file(file_name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    try {
        // The generation comes first because loadfromfile must judge it before it reads anything
        // else.
        write_single(file, program_object_version);
        store_config(file);
    } catch (const stream_write_error&) {
        // A failed write deletes the partial file, so that no cut-off item stays behind to be
        // loaded.
        file.close();
        file.remove();
        return false;
    }
    return true;
}

bool generic_special_computation::loadfromfile(const QString& file_name)
{
    QFile file(file_name);
    bool loaded = false;
    if (file.open(QIODevice::ReadOnly)) {
        try {
            const float generation = read_single(file);
            if (generation > program_object_version) {
                show_message(QStringLiteral("Error: Object version in file younger than program version!"));
            } else {
                // Set before load_config, so that the loader of a kind can look at the generation
                // while it reads.
                file_object_version = generation;
                load_config(file);
                loaded = true;
            }
        } catch (const stream_read_error&) {
            // Fields read before the error keep their new values; the object is not put back to
            // its former state.
            loaded = false;
        }
        file.close();
    }
    QFile::remove(file_name);
    return loaded;
}

special_computation_engine* generic_special_computation::engine() const
{
    return dynamic_cast<special_computation_engine*>(main_window);
}

bool generic_special_computation::main_window_ok() const
{
    if (engine())
        return true;
    show_message(QStringLiteral("Main window of application has wrong type! Please contact Halvik Hard and Software."));
    return false;
}

bool generic_special_computation::no_study_running() const
{
    if (!study_running)
        return true;
    show_message(name.text() +
                 QStringLiteral(": another parameter study is running; this one waits until it has ended."));
    return false;
}

// The flag is no counter: the end of any scope clears it, so scopes must not overlap. The caller
// asks no_study_running first.
study_run_scope::study_run_scope(const generic_special_computation& study)
    : work_(QStringLiteral("the parameter study ") + study.name.text(), {&study})
{
    study_running = true;
    // A stop request left from earlier would otherwise end the new study at once.
    study_stop_requested = false;
}

study_run_scope::~study_run_scope()
{
    // The flags are cleared before work_ is destroyed, since members go after the destructor's
    // body.
    study_running = false;
    study_stop_requested = false;
}
