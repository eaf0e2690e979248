#include "objects/formats/safe_file_replacement.h"

#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/safe_copy.h"
#include "foundation/timing.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {
namespace safe_file_replacement_unit {

// Random temporary names are drawn again when taken, this many times at most.
constexpr int temporary_name_draws = 20;
constexpr int32_t pause_before_replacing_ms = 200;

// The complete contents under a new temporary name in the folder; empty when that fails, and
// then nothing of it is left.
QString written_temporary(const QString& folder, const QByteArray& contents)
{
    QFile file;
    QString name;
    for (int draw = 0; draw < temporary_name_draws && !file.isOpen(); ++draw) {
        name = temporary_filename(folder);
        file.setFileName(local_path(name));
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!file.isOpen())
        return {};
    const bool written = file.write(contents) == contents.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (written && file.error() == QFileDevice::NoError)
        return name;
    file.remove();
    return {};
}

bool report_failure(failure_display display)
{
    message_board_message(QStringLiteral("Error - file not exported!"));
    if (display == failure_display::show_board && message_board)
        message_board->show_in_new_window();
    return false;
}

}  // namespace safe_file_replacement_unit
}  // namespace

bool replace_file_safely(const QString& destination, const QByteArray& contents, failure_display display)
{
    using namespace safe_file_replacement_unit;
    const QString temporary = written_temporary(QFileInfo(local_path(destination)).absolutePath(), contents);
    if (temporary.isEmpty())
        return report_failure(display);
    if (QFileInfo::exists(local_path(destination)))
        Delay(pause_before_replacing_ms);
    if (!move_file_replacing(temporary, destination)) {
        QFile::remove(local_path(temporary));
        return report_failure(display);
    }
    return true;
}
