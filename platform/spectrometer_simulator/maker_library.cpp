#include "platform/spectrometer_simulator/maker_library.h"

#include "foundation/user_dialogs.h"

#include <QFile>

#include <dlfcn.h>

namespace {

QStringList& refused_layers()
{
    static QStringList layers;
    return layers;
}

}  // namespace

maker_library::maker_library(const QString& file) : file_(file)
{
    handle_ = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        load_error_ = reason ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown reason");
    }
}

maker_library::~maker_library()
{
    if (handle_)
        dlclose(handle_);
}

void* maker_library::entry_point(const char* name) const
{
    return handle_ ? dlsym(handle_, name) : nullptr;
}

bool maker_library::require(const char* name)
{
    if (entry_point(name))
        return true;
    missing_ << QLatin1String(name);
    return false;
}

bool maker_library::report_missing() const
{
    if (missing_.isEmpty())
        return true;
    show_message(missing_entry_points_message(file_, missing_));
    return false;
}

QString maker_library::refusal(const QString& layer_caption) const
{
    QString reason;
    if (!loaded())
        reason = QStringLiteral("The %1 library \"%2\" could not be loaded: %3").arg(layer_caption, file_, load_error_);
    else if (!missing_.isEmpty())
        reason = missing_entry_points_message(file_, missing_);
    else
        return QString();
    return reason + QStringLiteral("\nNo %1 device can be used. ").arg(layer_caption) + another_library_hint();
}

bool maker_library::report_unusable(const QString& layer_caption) const
{
    const QString refused = refusal(layer_caption);
    if (!refused.isEmpty())
        show_message(refused);
    return refused.isEmpty();
}

QString missing_entry_points_message(const QString& file, const QStringList& entry_points)
{
    return QStringLiteral("The library \"%1\" lacks the entry point%2 %3.")
        .arg(file, entry_points.size() > 1 ? QStringLiteral("s") : QString(), entry_points.join(QStringLiteral(", ")));
}

QString another_library_hint()
{
    return QStringLiteral("Choose another library in Options > Hardware settings > Instrument libraries.");
}

bool library_refused(const QString& layer)
{
    return refused_layers().contains(layer);
}

void set_library_refused(const QString& layer, bool refused)
{
    refused_layers().removeAll(layer);
    if (refused)
        refused_layers() << layer;
}
