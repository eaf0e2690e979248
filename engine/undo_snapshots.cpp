// Snapshots of the configuration after every load and save, and the undo step back along them.
//
// A new snapshot file takes the number after the highest in the undo folder, so that neither a
// later snapshot of the same window nor one of another main window in the process overwrites a
// file that a history line or the undo chain still names.

#include "engine/keldo_98_main.h"

#include "engine/known_configurations.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
namespace undo_snapshots_unit {

constexpr int this_version = 1;

// The highest snapshot number among the files of the undo folder; 0 for none.
int32_t highest_snapshot_file()
{
    int32_t highest = 0;
    for (const QString& name : QDir(local_path(undo_directory())).entryList(QDir::Files)) {
        int32_t number = 0;
        if (integer_from_string(name, number) && integer_to_string(number, 0) == name)
            highest = std::max(highest, number);
    }
    return highest;
}

// The number of the last snapshot this process saved; 0 before the first.
int32_t last_saved_snapshot = 0;

// Every snapshot of the process is numbered here: while the last one's file is still there, no file
// of the folder has a higher number, and the folder, which grows by a file per load and save, need
// not be read. Emptied meanwhile, the numbers go on after the highest left in it.
int32_t new_snapshot_number()
{
    const bool last_is_there =
        last_saved_snapshot > 0 && QFileInfo::exists(local_path(undo_file(last_saved_snapshot)));
    return (last_is_there ? last_saved_snapshot : highest_snapshot_file()) + 1;
}

}  // namespace undo_snapshots_unit
}  // namespace

bool TKELDO_98_main::history_snapshot()
{
    using namespace undo_snapshots_unit;
    const int32_t number = new_snapshot_number();
    const QString user_file = OpenDialog1.file_name;
    const int user_filter_index = ObjectSaveDialog.filter_index;
    ObjectSaveDialog.file_name = undo_file(number);
    ObjectSaveDialog.filter_index = this_version;
    const bool saved = save_configuration();
    ObjectSaveDialog.filter_index = user_filter_index;
    ObjectSaveDialog.file_name = user_file;
    OpenDialog1.file_name = user_file;
    setWindowTitle(application_name() + u' ' + user_file);
    if (!saved)
        return false;
    last_saved_snapshot = number;
    // The history window loads a snapshot as a configuration from elsewhere: one whose scripts
    // were refused asks again.
    if (!scripts_refused)
        remember_snapshot(undo_file(number));
    // A snapshot after an undo continues from the state undone to.
    undo_chain_.resize(undo_position_ + (undo_chain_.empty() ? 0 : 1));
    undo_chain_.push_back(number);
    undo_position_ = undo_chain_.size() - 1;
    undo_count = number;
    configuration_history_list.append(integer_to_string(number, 0) + QStringLiteral("  ") + make_time_string() +
                                      QStringLiteral("   ") + user_file);
    return true;
}

bool TKELDO_98_main::undo_configuration_change()
{
    if (!undo_ok() || undo_chain_.empty())
        return false;
    if (undo_position_ > 0)
        --undo_position_;
    undo_count = undo_chain_[undo_position_];
    const QString user_file = OpenDialog1.file_name;
    OpenDialog1.file_name = undo_file(undo_count);
    const bool loaded = load_configuration();
    OpenDialog1.file_name = user_file;
    setWindowTitle(application_name() + u' ' + user_file);
    return loaded;
}

bool TKELDO_98_main::undo_ok() const
{
    return !fitting_flag;
}
