// The module watchdog of the 30-second timer: every listed module proves it is alive by a
// heartbeat file in "live_signals"; one without is ended and started again. The same timer saves
// the message board and gives the daily backup its chance.

#include "coating_line/product_folders.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/safe_copy.h"
#include "foundation/string_list_file.h"
#include "frontend/tovra_main.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>

namespace {
namespace module_watchdog_unit {

const QString autostart_file_name = QStringLiteral("tovra_autostart.ini");
const QString messages_file_name = QStringLiteral("tovra_messages.txt");

// Consumes the heartbeat through the scratch name; a scratch file left by an earlier check is
// replaced, so that it cannot block the checks that follow. True when there was a heartbeat.
bool consume_heartbeat(const QString& heartbeat, const QString& scratch)
{
    if (!QFileInfo::exists(local_path(heartbeat)))
        return false;
    if (move_file_replacing(heartbeat, scratch))
        QFile::remove(local_path(scratch));
    return true;
}

}  // namespace module_watchdog_unit
}  // namespace

void Tfrontend_tovra::tovra_autostart()
{
    using namespace module_watchdog_unit;
    QStringList lines;
    if (load_string_list(tovra_file(autostart_file_name), lines))
        autostart_list = lines;
    else
        autostart_list.reset();
    watch_modules->setChecked(autostart_list && watch_modules_flag == 1);
}

void Tfrontend_tovra::alive_check_timerTimer()
{
    using namespace module_watchdog_unit;
    if (!is_online())
        return;
    if (autostart_list && watch_modules->isChecked()) {
        for (const QString& line : *autostart_list) {
            if (line.isEmpty())
                continue;
            const QString module = program_file(line);
            const QString heartbeat =
                tovra_file(QStringLiteral("live_signals/") + heartbeat_name(line) + QStringLiteral(".alv"));
            if (consume_heartbeat(heartbeat, tovra_file(QStringLiteral("live_signals/temp.tmp"))))
                continue;
            if (modules.end_instances(module))
                modules.start(module);
            else
                message_board_message(QStringLiteral("The module ") + module +
                                      QStringLiteral(" could not be ended; it is not started a second time."));
        }
    }
    if (message_board)
        save_string_list(message_board->lines(), program_file(messages_file_name));
    if (automatic_database_backup > 0)
        execute_database_backup();
}
