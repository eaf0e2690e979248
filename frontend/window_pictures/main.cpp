// Pictures of the engine's windows for `make screenshots`: the engine main window started as the
// engine program starts it, then the windows a user opens from it (the workbook, the data factory,
// the device list, an "Avantes USB2" device window made in the device list, the About box, a spectrum
// window as the arranging of the spectra windows places it, the object lists of the configuration),
// each taken through its own menu item, button or show, at the size it opens with and at 1280 x 800.
//
//   keldo_window_pictures <picture folder>
//
// Run it on a display of its own with TOVRA_INSTRUMENTS=simulator, as tools/screenshots.sh does.
#include "acquire/avantes_main_usb2_unit.h"
#include "acquire/keldo_main_window.h"
#include "foundation/main_form.h"
#include "fitting/fit_parameter_list.h"
#include "frontend/program_start.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr int settle_ms = 1500;
const QSize large_size(1280, 800);

QString plain(QString caption)
{
    return caption.remove(u'&');
}

// The menu item of the menu bar at the path of captions (without their '&').
QAction* menu_item(const QMenuBar& bar, const QStringList& path)
{
    QList<QAction*> actions = bar.actions();
    for (qsizetype depth = 0; depth < path.size(); ++depth) {
        QAction* found = nullptr;
        for (QAction* action : actions)
            if (plain(action->text()) == path[depth])
                found = action;
        if (!found)
            return nullptr;
        if (depth + 1 == path.size())
            return found;
        if (!found->menu())
            return nullptr;
        actions = found->menu()->actions();
    }
    return nullptr;
}

std::set<QWidget*> shown_windows()
{
    std::set<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown.insert(window);
    return shown;
}

// One window to take: its picture names' stem, how it is opened and, where opening it shows more
// than one window, which one to take.
struct picture_step {
    QString name;
    std::function<void()> open;
    std::function<QWidget*()> pick = nullptr;
};

class picture_taker {
public:
    picture_taker(Tkeldo_main_window& engine, QString folder) : engine_(engine), folder_(std::move(folder)) {}

    void run(std::vector<picture_step> steps)
    {
        steps_ = std::move(steps);
        next();
    }

private:
    void next()
    {
        if (step_ == steps_.size()) {
            QApplication::exit(failures_ == 0 ? 0 : 1);
            return;
        }
        before_ = shown_windows();
        // Opened from the event loop, so that a modal window's own loop runs the next steps.
        QTimer::singleShot(0, &engine_, [this] { steps_[step_].open(); });
        QTimer::singleShot(settle_ms, &engine_, [this] { take_opening(); });
    }

    // The window the step opened: the one it picks, a modal one, else a new visible one.
    QWidget* opened() const
    {
        if (steps_[step_].pick)
            return steps_[step_].pick();
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !before_.count(window) && !qobject_cast<QMenu*>(window))
                return window;
        return nullptr;
    }

    void save(QWidget& window, const QString& size_name)
    {
        const QString file = QDir(folder_).filePath(steps_[step_].name + QStringLiteral("_") + size_name + QStringLiteral(".png"));
        if (window.grab().save(file))
            std::printf("  %s (%d x %d)\n", qPrintable(file), window.width(), window.height());
        else
            fail(QStringLiteral("cannot write ") + file);
    }

    void fail(const QString& why)
    {
        std::fprintf(stderr, "window pictures: %s: %s\n", qPrintable(steps_[step_].name), qPrintable(why));
        ++failures_;
    }

    void take_opening()
    {
        window_ = opened();
        if (!window_) {
            fail(QStringLiteral("no window opened"));
            finish_step();
            return;
        }
        save(*window_, QStringLiteral("opening"));
        window_->resize(large_size);
        QTimer::singleShot(settle_ms, &engine_, [this] { take_large(); });
    }

    void take_large()
    {
        if (window_)
            save(*window_, QStringLiteral("1280x800"));
        finish_step();
    }

    void finish_step()
    {
        if (window_)
            window_->close();
        window_ = nullptr;
        ++step_;
        QTimer::singleShot(settle_ms, &engine_, [this] { next(); });
    }

    Tkeldo_main_window& engine_;
    const QString folder_;
    std::vector<picture_step> steps_;
    size_t step_ = 0;
    int failures_ = 0;
    std::set<QWidget*> before_;
    QPointer<QWidget> window_;
};

void trigger(Tkeldo_main_window& engine, const QStringList& path)
{
    if (QAction* item = menu_item(*engine.MainMenu1, path))
        item->trigger();
    else
        std::fprintf(stderr, "window pictures: no menu item %s\n", qPrintable(path.join(QStringLiteral(" > "))));
}

// The device list's window with a new device of the kind, made as a user makes it: the kind chosen
// in the kind box, then the new-object button.
void new_device(const QString& kind)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* kinds = window->isVisible() ? window->findChild<QComboBox*>(QStringLiteral("Type_selection")) : nullptr;
        auto* make = kinds ? window->findChild<QAbstractButton*>(QStringLiteral("New_button")) : nullptr;
        if (!make || kinds->findText(kind) < 0)
            continue;
        kinds->setCurrentIndex(kinds->findText(kind));
        make->click();
        return;
    }
    std::fprintf(stderr, "window pictures: no device list window offers %s\n", qPrintable(kind));
}

// The driver window of the "Avantes USB2" device, shown as the device's edit shows it.
QWidget* avantes_usb2_window()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* driver = qobject_cast<Tavantes_main_usb2*>(window)) {
            driver->show();
            driver->raise();
            return driver;
        }
    return nullptr;
}

// The first spectrum window shown on its own.
QWidget* spectrum_window()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<TSpectrum_simulation*>(window) && window->isVisible())
            return window;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("KELDO");
    if (argc < 2) {
        std::fprintf(stderr, "usage: keldo_window_pictures <picture folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    start_program();
    int result = 0;
    {
        auto engine = std::make_unique<Tkeldo_main_window>();
        set_main_form(engine.get());
        engine->FormCreate({});
        engine->show();
        engine->update_data();
        engine->update_plot();
        Tkeldo_main_window& window = *engine;
        picture_taker taker(window, folder);
        // The configuration's object lists, each shown as its tree node shows it.
        const auto list_step = [](const char* name, std::function<QWidget*()> list) {
            return picture_step{QString::fromLatin1(name),
                                [list] {
                                    if (QWidget* shown = list()) {
                                        shown->show();
                                        shown->raise();
                                    }
                                },
                                list};
        };
        taker.run({
            {QStringLiteral("engine_workbook"), [&window] { window.workbook_button->click(); }},
            {QStringLiteral("engine_data_factory"), [&window] { trigger(window, {"Tools", "Data Factory"}); }},
            {QStringLiteral("engine_device_list"), [&window] { trigger(window, {"Objects", "Spectrometers"}); }},
            {QStringLiteral("engine_avantes_usb2"),
             [&window] {
                 trigger(window, {"Objects", "Spectrometers"});
                 new_device(QStringLiteral("Avantes USB2"));
             },
             avantes_usb2_window},
            {QStringLiteral("engine_about_box"), [&window] { trigger(window, {"?", "About KELDO"}); }},
            {QStringLiteral("engine_spectrum_window"),
             [&window] { trigger(window, {"Actions", "Spectra", "Arrange spectra windows and layer stacks"}); },
             spectrum_window},
            list_step("engine_spectra_list", [&window]() -> QWidget* { return window.the_spectra.get(); }),
            list_step("engine_materials_list", [&window]() -> QWidget* { return window.the_df_list.get(); }),
            list_step("engine_fit_parameter_list", [&window]() -> QWidget* { return window.fit_parameters.get(); }),
            list_step("engine_layer_stack",
                      [&window]() -> QWidget* { return window.stacks->count() > 0 ? window.stacks->stack(0) : nullptr; }),
        });
        result = QApplication::exec();
    }
    stop_program();
    return result;
}
