/*
 * Models one running spreadsheet application per process and the workbooks it has open. connect
 * hands out the running instance or makes a new one, and open_workbook adds to the list that
 * visibility changes and quit work through. After quit the object may still be held, but its
 * checked methods throw, and the next connect starts afresh.
 */
#include "platform/spreadsheet/spreadsheet_application.h"

#include "foundation/user_dialogs.h"
#include "platform/spreadsheet/spreadsheet_workbook.h"

#include <algorithm>

namespace {
namespace spreadsheet_application_unit {

// The application of the process while one runs.
std::weak_ptr<spreadsheet_application> running_application;

}  // namespace spreadsheet_application_unit
}  // namespace

// Stored as UTF-8 and read back the same way in message(), so non-ASCII file names survive.
automation_error::automation_error(const QString& message) : std::runtime_error(message.toStdString()) {}

QString automation_error::message() const
{
    return QString::fromStdString(what());
}

std::shared_ptr<spreadsheet_application> spreadsheet_application::connect()
{
    using spreadsheet_application_unit::running_application;
    // Being alive is not enough: after quit someone may still hold the object, so running_ is
    // checked too.
    if (auto application = running_application.lock(); application && application->running_)
        return application;
    std::shared_ptr<spreadsheet_application> application(new spreadsheet_application);
    // Only a weak reference is kept, so the application goes away with its last holder.
    running_application = application;
    return application;
}

spreadsheet_application::~spreadsheet_application() = default;

void spreadsheet_application::check_running() const
{
    if (!running_)
        throw automation_error(QStringLiteral("The spreadsheet application has ended."));
}

void spreadsheet_application::forget_closed_workbooks()
{
    std::erase_if(workbooks_, [](const std::shared_ptr<spreadsheet_workbook>& book) { return !book->is_open(); });
}

bool spreadsheet_application::visible() const
{
    check_running();
    return visible_;
}

void spreadsheet_application::set_visible(bool visible)
{
    check_running();
    visible_ = visible;
    // Workbooks can be closed without telling the application, so closed ones are dropped before
    // their windows are touched.
    forget_closed_workbooks();
    for (const auto& book : workbooks_)
        book->set_window_visible(visible);
}

bool spreadsheet_application::display_alerts() const
{
    check_running();
    return display_alerts_;
}

void spreadsheet_application::set_display_alerts(bool on)
{
    check_running();
    display_alerts_ = on;
}

std::shared_ptr<spreadsheet_workbook> spreadsheet_application::open_workbook(const QString& file_name)
{
    check_running();
    forget_closed_workbooks();
    // The workbook gets a weak reference because the application owns it through the list; a
    // shared one would keep both alive forever. If the constructor throws, the list is unchanged.
    auto book = std::make_shared<spreadsheet_workbook>(weak_from_this(), file_name);
    book->set_window_visible(visible_);
    workbooks_.push_back(book);
    return book;
}

void spreadsheet_application::quit()
{
    check_running();
    // The question appears only with alerts on and unsaved changes; otherwise close gets false. If
    // a close throws, running_ stays true, and a repeated quit skips the workbooks already closed.
    for (const auto& book : workbooks_)
        if (book->is_open())
            book->close(display_alerts_ && book->has_unsaved_changes() &&
                        ask_yes_no(QStringLiteral("Do you want to save the changes you made to ") + book->file_name() +
                                       QStringLiteral("?"),
                                   QStringLiteral("Spreadsheet")));
    workbooks_.clear();
    // Comes last, since from here on check_running throws.
    running_ = false;
}
