// The window as an outside engine instance: the members its caller reaches over the local socket.

#include "engine/keldo_98_main.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/bulk_analysis.h"
#include "foundation/default_values.h"
#include "foundation/number_text.h"
#include "views/batch_control_window.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <functional>
#include <map>

#include <sys/prctl.h>
#include <unistd.h>

namespace {
namespace instance_members_unit {

// A member's arguments as its caller must give them.
enum class argument_type { int32, single, text };

// One way to use a member name. The function in run indexes its argument list without checking it,
// so it may be called only once kind, number and types of the arguments have been matched.
struct member {
    member_kind kind;
    std::vector<argument_type> arguments;
    std::function<QVariant(TKELDO_98_main&, const QVariantList&)> run;
};

// Decides by type alone, not by value. Text is turned away for numbers because a QString counts as
// convertible whatever it holds, and "abc" would arrive as 0. Other numeric types pass, so a
// double is accepted where int32 is asked for.
bool matches(const QVariant& value, argument_type type)
{
    switch (type) {
    case argument_type::int32:
        return value.canConvert<int32_t>() && value.typeId() != QMetaType::QString;
    case argument_type::single:
        return value.canConvert<float>() && value.typeId() != QMetaType::QString;
    case argument_type::text:
        return value.typeId() == QMetaType::QString;
    }
    // Each enumerator returns above; only a value outside the enumeration gets here.
    return false;
}

// Callers count fit parameters from 1 and the list from 0, so index 1 reads item 0. A null item
// becomes an exception, which answer_outside_call turns into a failed reply, so the members using
// this need no check of their own.
fit_parameter* fit_parameter_at(TKELDO_98_main& w, int32_t index)
{
    fit_parameter* found = w.fit_parameters->item_at(index - 1);
    if (!found)
        throw std::invalid_argument("no such fit parameter");
    return found;
}

// The empty result of members that only act; success is told by the first field of the reply, not
// by this value.
QVariant done()
{
    return {};
}

using members_table = std::multimap<QString, member>;

// A multimap, because a property that can be both set and read has two entries under one name, as
// my_zimpa_index has. The table is built at the first call and shared from then on, so its
// functions get the window as an argument instead of capturing one.
const members_table& members()
{
    using T = argument_type;
    const auto method = member_kind::method;
    const auto put = member_kind::assign;
    const auto get = member_kind::read;
    static const members_table table{
        {u"configuration_file"_qs, {put, {T::text}, [](TKELDO_98_main& w, const QVariantList& a) {
             // False comes back for a refused file, but also for one read only up to unknown
             // content. In that second case the new content stays, so a failed reply does not mean
             // that the former configuration is still loaded.
             if (!w.load_old_configuration(a[0].toString()))
                 throw std::invalid_argument("the configuration could not be loaded");
             return done();
         }}},
        {u"my_zimpa_index"_qs, {put, {T::int32}, [](TKELDO_98_main& w, const QVariantList& a) {
             w.my_zimpa_index = a[0].toInt();
             return done();
         }}},
        {u"my_zimpa_index"_qs, {get, {}, [](TKELDO_98_main& w, const QVariantList&) { return QVariant(w.my_zimpa_index); }}},
        {u"prepare_shutdown"_qs, {method, {}, [](TKELDO_98_main&, const QVariantList&) {
             // After the reply has gone out.
             QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
             return done();
         }}},
        {u"show"_qs, {method, {}, [](TKELDO_98_main& w, const QVariantList&) {
             w.show();
             return done();
         }}},
        {u"hide"_qs, {method, {}, [](TKELDO_98_main& w, const QVariantList&) {
             w.hide();
             return done();
         }}},
        {u"main_window_left"_qs, {put, {T::int32}, [](TKELDO_98_main& w, const QVariantList& a) {
             // Position and size arrive one number at a time, so each of these four members passes
             // the current other value along. From (0, 0), left 100 gives (100, 0) and top 50 then
             // gives (100, 50).
             w.move(a[0].toInt(), w.y());
             return done();
         }}},
        {u"main_window_top"_qs, {put, {T::int32}, [](TKELDO_98_main& w, const QVariantList& a) {
             w.move(w.x(), a[0].toInt());
             return done();
         }}},
        {u"main_window_width"_qs, {put, {T::int32}, [](TKELDO_98_main& w, const QVariantList& a) {
             // Qt sizes leave out the window frame, while the position used above includes it.
             w.resize(a[0].toInt(), w.height());
             return done();
         }}},
        {u"main_window_height"_qs, {put, {T::int32}, [](TKELDO_98_main& w, const QVariantList& a) {
             w.resize(w.width(), a[0].toInt());
             return done();
         }}},
        {u"execute_scriptline"_qs, {method, {T::text}, [](TKELDO_98_main& w, const QVariantList& a) {
             w.execute_script({a[0].toString()});
             return done();
         }}},
        {u"batch_fit_load_excel_file"_qs, {method, {T::text}, [](TKELDO_98_main& w, const QVariantList& a) {
             if (!w.the_batch_control->loadfromfile(a[0].toString(), QStringLiteral("2007")))
                 throw std::invalid_argument("the workbook could not be loaded");
             return done();
         }}},
        {u"batch_fit_single_sample"_qs, {method, {T::int32}, [](TKELDO_98_main& w, const QVariantList& a) {
             // The shift goes the other way than for fit parameters: the caller's sample 0 is
             // passed on as 1. The spectra are loaded before the start.
             w.the_batch_control->loadspectra_at(a[0].toInt() + 1);
             w.global_start();
             return done();
         }}},
        {u"fitting"_qs, {get, {}, [](TKELDO_98_main& w, const QVariantList&) { return QVariant(int32_t(w.fitting() ? 1 : 0)); }}},
        {u"fit_parameter_values_as_text"_qs, {get, {}, [](TKELDO_98_main& w, const QVariantList&) {
             return QVariant(w.fit_parameters->fpv_as_text());
         }}},
        {u"start_ole_update"_qs, {method, {}, [](TKELDO_98_main& w, const QVariantList&) {
             w.start_ole_update();
             return done();
         }}},
        {u"bulk_analysis_prepare_new_sample"_qs, {method, {T::text}, [](TKELDO_98_main&, const QVariantList& a) {
             bulk_analysis_prepare_new_sample(a[0].toString());
             return done();
         }}},
        {u"bulk_analysis_file_processing_mode"_qs, {put, {T::int32}, [](TKELDO_98_main&, const QVariantList& a) {
             bulk_analysis_file_processing_mode = a[0].toInt();
             return done();
         }}},
        {u"bulk_analysis_start_remote_fit"_qs, {method, {T::text, T::text, T::text}, [](TKELDO_98_main& w, const QVariantList& a) {
             // The start below takes no arguments, so the three texts must be stored first.
             bulk_analysis_path = a[0].toString();
             bulk_analysis_sample = a[1].toString();
             bulk_analysis_method = a[2].toString();
             w.bulk_analysis_start_remote_fit();
             return done();
         }}},
        {u"bulk_analysis_stop_remote_fit"_qs, {method, {}, [](TKELDO_98_main& w, const QVariantList&) {
             // Only the flag is cleared; the reply does not wait for work under way.
             w.bulk_analysis_remote_fit = false;
             return done();
         }}},
        {u"global_range_min"_qs, {put, {T::single}, [](TKELDO_98_main& w, const QVariantList& a) {
             // The setter takes text, so the number is converted back into a string first.
             w.set_global_range_minimum(single_to_shortest_string(a[0].toFloat()));
             return done();
         }}},
        {u"global_range_max"_qs, {put, {T::single}, [](TKELDO_98_main& w, const QVariantList& a) {
             w.set_global_range_maximum(single_to_shortest_string(a[0].toFloat()));
             return done();
         }}},
        {u"fit_parameter_value_min"_qs, {put, {T::int32, T::single}, [](TKELDO_98_main& w, const QVariantList& a) {
             // An unknown index throws before anything is written.
             fit_parameter_at(w, a[0].toInt())->range_min = a[1].toFloat();
             return done();
         }}},
        {u"fit_parameter_value_max"_qs, {put, {T::int32, T::single}, [](TKELDO_98_main& w, const QVariantList& a) {
             fit_parameter_at(w, a[0].toInt())->range_max = a[1].toFloat();
             return done();
         }}},
        {u"fit_parameter_value"_qs, {get, {T::int32}, [](TKELDO_98_main& w, const QVariantList& a) {
             // Called only for its exception on an unknown index. The value itself is fetched with
             // the caller's index unshifted.
             fit_parameter_at(w, a[0].toInt());
             return QVariant(float(w.fit_parameter_value(a[0].toInt())));
         }}},
        {u"no_final_numbers"_qs, {get, {}, [](TKELDO_98_main& w, const QVariantList&) {
             return QVariant(w.workbook_value_count(workbook_values::final_numbers));
         }}},
        {u"final_number_value"_qs, {get, {T::int32}, [](TKELDO_98_main& w, const QVariantList& a) {
             return QVariant(w.workbook_value(workbook_values::final_numbers, a[0].toInt()));
         }}},
        {u"final_number_name"_qs, {get, {T::int32}, [](TKELDO_98_main& w, const QVariantList& a) {
             return QVariant(w.workbook_value_name(workbook_values::final_numbers, a[0].toInt()));
         }}},
        {u"final_number_decimals"_qs, {get, {T::int32}, [](TKELDO_98_main& w, const QVariantList& a) {
             return QVariant(w.workbook_value_decimals(workbook_values::final_numbers, a[0].toInt()));
         }}},
    };
    return table;
}

}  // namespace instance_members_unit
}  // namespace

using namespace instance_members_unit;

void TKELDO_98_main::serve_as_outside_instance(const QString& socket_path)
{
    // The instance ends with the program that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The handler captures this window, which also owns the server. Each request is answered by
    // the return value of answer_outside_call.
    the_instance_server =
        std::make_unique<instance_server>(socket_path, [this](const instance_request& request) {
            return answer_outside_call(request);
        });
    // Exiting has no effect before the event loop runs, so the exit is queued for the loop; code 1
    // marks the failure.
    if (!the_instance_server->listening())
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
}

// Finds the entry that fits name, kind, argument count and argument types, in that order, and runs
// it. Each way out yields a reply; a failed one carries an error text that names the member.
instance_reply TKELDO_98_main::answer_outside_call(const instance_request& request)
{
    const auto [first, last] = members().equal_range(request.member);
    if (first == last)
        return {false, {}, QStringLiteral("Unknown member: ") + request.member};
    for (auto it = first; it != last; ++it) {
        const member& m = it->second;
        // A property is read by a read or by a call without arguments.
        const bool kind_fits = m.kind == request.kind ||
                               (m.kind == member_kind::read && request.kind == member_kind::method);
        // The count is compared before the types, since the loop below reads one request argument
        // per declared type. A property with an index, such as fit_parameter_value, may also be
        // read by a method call that brings the index.
        if (!kind_fits || m.arguments.size() != size_t(request.arguments.size()))
            continue;
        bool fits = true;
        for (size_t i = 0; i < m.arguments.size(); ++i)
            fits = fits && matches(request.arguments.at(qsizetype(i)), m.arguments[i]);
        // Another entry of the same name may still fit: reading my_zimpa_index passes over its
        // assign entry and takes the read entry.
        if (!fits)
            continue;
        // Errors thrown by a member end here as a reply such as "configuration_file: the
        // configuration could not be loaded", and the window goes on serving.
        try {
            return {true, m.run(*this, request.arguments), {}};
        } catch (const std::exception& error) {
            return {false, {}, request.member + QStringLiteral(": ") + QString::fromUtf8(error.what())};
        }
    }
    // The name is known but no entry fitted, for example fit_parameter_value_min assigned with a
    // single argument.
    return {false, {}, QStringLiteral("Wrong kind or arguments for member ") + request.member};
}
