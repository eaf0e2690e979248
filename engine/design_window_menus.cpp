// The coating-design window's own menu items: new configurations from its start, empty and
// template files, the integral quantities and final numbers behind the user lock, its help files,
// About box, instance count and download page, and a memory test. Items of the engine window whose
// handler this window defines anew call this window's handler.

#include "engine/movrel_designer.h"

#include "engine/about_box.h"
#include "engine/password_files.h"
#include "fitting/final_number_list.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/process_info.h"
#include "foundation/running_work.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/int_quant_list.h"
#include "objects/object_form.h"
#include "platform/internet/ftp_download_halvik.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <system_error>
#include <vector>

namespace {
namespace design_window_menus_unit {

const QString line_break = QStringLiteral("\n\r");

// The menu of the bar (or of one of its submenus) holding the item of that caption, and the item.
struct menu_item {
    QMenu* menu = nullptr;
    QAction* item = nullptr;
};
menu_item item_captioned(const QList<QAction*>& actions, QMenu* menu, const QString& caption)
{
    for (QAction* action : actions) {
        if (action->text() == caption)
            return {menu, action};
        if (QMenu* submenu = action->menu())
            if (const menu_item found = item_captioned(submenu->actions(), submenu, caption); found.item)
                return found;
    }
    return {};
}

// The menu of the bar with that title, made at the end of the bar when there is none.
QMenu& menu_titled(QMenuBar& bar, const QString& title)
{
    for (QAction* action : bar.actions())
        if (action->menu() && action->text() == title)
            return *action->menu();
    return *bar.addMenu(title);
}

// The change of the process's memory use across that many rounds of a list of four entries that
// each hold a list of their own, built and freed.
int64_t memory_change_of_lists(int rounds)
{
    const int64_t before = currentmemoryusage();
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<QStringList>> outer;
        for (int entry = 0; entry < 4; ++entry)
            outer.push_back(std::make_unique<QStringList>(QStringList{QString::number(entry)}));
    }
    return currentmemoryusage() - before;
}

}  // namespace design_window_menus_unit
}  // namespace

void TMovrel_designer::create_design_menus()
{
    using namespace design_window_menus_unit;
    QMenu* lists = item_captioned(MainMenu1->actions(), nullptr, QStringLiteral("Layer stacks")).menu;
    if (!lists)
        lists = &menu_titled(*MainMenu1, QStringLiteral("&Objects"));
    lists->addAction(QStringLiteral("Integral quantities"), this, [this] { Integralquantities1Click(); });
    lists->addAction(QStringLiteral("Final numbers"), this, [this] { Finalnumbers1Click(); });

    QMenu& actions = menu_titled(*MainMenu1, QStringLiteral("Actions"));
    actions.addAction(QStringLiteral("ZUNA quality check"), this, [this] { show_quality_check_window(); });
    QAction* protection = actions.addAction(QStringLiteral("Protect stored stacks in folder"), this,
                                            [this] { Protectstoredstacksinfolder1Click(); });
    protection->setVisible(false);

    // The engine's online-help item opens this window's help.
    const menu_item online_help = item_captioned(MainMenu1->actions(), nullptr, QStringLiteral("KELDO &help"));
    if (online_help.item)
        online_help.item->setText(QStringLiteral("Zuna help"));
    QMenu& help = online_help.menu ? *online_help.menu : menu_titled(*MainMenu1, QStringLiteral("?"));
    if (!online_help.item)
        help.addAction(QStringLiteral("Zuna help"), this, [this] { KELDOonlinehelp2Click(); });
    help.addAction(QStringLiteral("&About ..."), this, [this] { About1Click(); });
    help.addAction(QStringLiteral("Download latest version"), this, [this] { Downloadlatestversion1Click(); });
    help.addAction(QStringLiteral("KELDO help"), this, [this] { TKELDO_98_main::KELDOonlinehelp2Click(); });
    help.addAction(QStringLiteral("Show info on running instances"), this,
                   [this] { Showinfoonrunninginstances1Click(); });

    QMenu* test = MainMenu1->addMenu(QStringLiteral("test"));
    test->addAction(QStringLiteral("test delete_stringlist"), this, [this] { testdelete_stringlist1Click(); });
    test->addAction(QStringLiteral("test strings"), this, [] { show_message(QStringLiteral("normal order")); });
    test->addAction(QStringLiteral("test val"), this, [] {
        QString entry;
        float value = 0.0f;
        if (dialogs().input_box(QStringLiteral("test val"), QStringLiteral("Enter text: "), entry) &&
            !number_from_string(entry, value))
            show_message(QStringLiteral("Error: ") + entry);
    });
}

// ---- New configurations ----

void TMovrel_designer::Startconfiguration1Click()
{
    // Both loads below wait for running work: the user is told once.
    if (!refuse_while_work_runs(QStringLiteral("A new configuration")))
        return;
    TKELDO_98_main::Startconfiguration1Click();
    ask_and_load(check_path_for_backslash(program_folder()) + QStringLiteral("start.mvd"));
}

void TMovrel_designer::Emptyconfiguration1Click()
{
    ask_and_load(check_path_for_backslash(program_folder()) + QStringLiteral("new.mvd"));
}

void TMovrel_designer::Fromwebsitetemplate1Click()
{
    const QString file = file_in_application_directory(QStringLiteral("___configuration_download.mvd"));
    // A failed download has said so itself.
    if (!http_download(template_site_address() + QStringLiteral("zuna/template_overview.mvd"), file))
        return;
    if (!QFileInfo::exists(local_path(file))) {
        show_message(QStringLiteral("File ") + file + QStringLiteral(" not found!"));
        return;
    }
    start_from_template(file);
}

void TMovrel_designer::Copytoclipboard1Click()
{
    add_page_to_pdf_report();
}

// ---- Lists behind the user lock ----

void TMovrel_designer::Integralquantities1Click()
{
    show_after_password(*int_quants);
}

void TMovrel_designer::Finalnumbers1Click()
{
    if (check_password(keldo_password))
        final_numbers->show_in_new_window();
}

// ---- Help, About box, instances ----

void TMovrel_designer::KELDOonlinehelp2Click()
{
    const QString file = check_path_for_backslash(program_folder()) + QStringLiteral("mvd.chm");
    if (!help_file_present(file))
        return;
    application_help_file = file;
    open_help_file(QStringLiteral("mvd.chm"));
}

void TMovrel_designer::Graphicshelp1Click()
{
    open_help_file(QStringLiteral("graphics.chm"));
}

void TMovrel_designer::Downloadlatestversion1Click()
{
    open_web_page(download_page_address);
}

QStringList TMovrel_designer::about_lines(float program_generation, float file_generation)
{
    const QString dashes(61, u'-');
    return {QStringLiteral("ZUNA"),
            QStringLiteral("Object generation ") + single_to_string(program_generation, 6, 4),
            dashes,
            dashes,
            QStringLiteral("File object generation ") + single_to_string(file_generation, 6, 4),
            dashes};
}

void TMovrel_designer::About1Click()
{
    TAboutBox box(QStringLiteral("About ..."), about_lines(program_object_version, last_file_object_version), this);
    run_modal(box);
}

QString TMovrel_designer::running_instances_info(const QString& executable_name)
{
    int32_t for_user = 0;
    try {
        for_user = user_process_count(executable_name, GetUserFromWindows());
    } catch (const std::system_error&) {
        // Without a user name no process counts as the user's.
    }
    return QStringLiteral("Instances: ") + QString::number(process_count(executable_name)) +
           design_window_menus_unit::line_break + QStringLiteral("Instances for this user: ") +
           QString::number(for_user);
}

void TMovrel_designer::Showinfoonrunninginstances1Click()
{
    show_message(running_instances_info(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
}

// ---- Memory test ----

void TMovrel_designer::testdelete_stringlist1Click()
{
    using design_window_menus_unit::memory_change_of_lists;
    show_message(QStringLiteral("stop"));
    show_message(QStringLiteral("0 iterations: after - before: ") + QString::number(memory_change_of_lists(0)));
    show_message(QStringLiteral("1 iteration: after - before: ") + QString::number(memory_change_of_lists(1)));
    show_message(QStringLiteral("100 iterations: after - before: ") + QString::number(memory_change_of_lists(100)));
}
