#pragma once

// A base folder with product "glass_a" and an operator window whose program lies in that folder,
// so that every file the window reads or writes stays inside the test's folder.

#include "coating_line/tests/product_folders_fixture.h"
#include "foundation/modal_dialog.h"
#include "frontend/tovra_main.h"
#include "objects/model_flags.h"

#include <QTest>
#include <QDialog>
#include <QDirIterator>

#include <functional>
#include <memory>

// Answers every modal dialog shown while it lives with `answer`, which may set the dialog's
// controls first.
class scoped_modal_answers {
public:
    explicit scoped_modal_answers(std::function<int(QDialog&)> answer)
        : previous_(install_modal_runner(std::move(answer)))
    {
    }
    ~scoped_modal_answers() { install_modal_runner(previous_); }
    scoped_modal_answers(const scoped_modal_answers&) = delete;
    scoped_modal_answers& operator=(const scoped_modal_answers&) = delete;

private:
    modal_runner previous_;
};

class operator_window_test : public product_folders_test {
protected:
    void TearDown() override
    {
        window.reset();
        reset_model_flags();
        show_error_message_popups = true;
        product_folders_test::TearDown();
    }

    // Products with empty lines, listed, the first current; the panes' dimensions, so that no
    // message comes at each new pane.
    void lay_out_products(const QStringList& names)
    {
        for (const QString& name : names)
            folders.write("database/products/" + name + "/objects.txt", {});
        folders.write("database/products/products.ini", names);
        folders.write_settings("database/products/substrates/dimensions.txt", {{"Height", "8"}, {"Width", "5"}});
        folders.write("database/current_product/" + names.front(), {names.front()});
    }
    // The demonstration installation (data/demo) copied into the base folder, its product current.
    void copy_demo_installation()
    {
        const QString demo = QStringLiteral(QT_TESTCASE_SOURCEDIR) + QStringLiteral("/../data/demo");
        QDirIterator files(demo, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString target = folders.base() + QDir(demo).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).path());
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(file, target)) << file.toStdString();
        }
        product = "DemoProduct";
    }
    QString executable() const { return folders.base() + QStringLiteral("tovra"); }
    QString ini_file() const { return folders.base() + QStringLiteral("tovra.ini"); }

    // A new window of type Window, created as the program creates it.
    template <class Window = Tfrontend_tovra>
    Window& create_window()
    {
        auto created = std::make_unique<Window>(executable());
        Window& result = *created;
        window = std::move(created);
        result.FormCreate();
        return result;
    }
    // The window's mirror has the outcomes of all it gave its writer (the event loop runs meanwhile).
    static bool mirror_settled(Tfrontend_tovra& w)
    {
        return QTest::qWaitFor([&w] { return !w.mirror.busy(); }, 60000);
    }
    // Closes and destroys the window as the program ends.
    void end_window()
    {
        window->close();
        window.reset();
        reset_model_flags();
    }

    std::unique_ptr<Tfrontend_tovra> window;
};
