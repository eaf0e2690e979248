#pragma once

// A base folder with product "glass_a" and an operator window whose program lies in that folder,
// so that every file the window reads or writes stays inside the test's folder.

#include "coating_line/tests/product_folders_fixture.h"
#include "frontend/tovra_main.h"
#include "objects/model_flags.h"

#include <memory>

class operator_window_test : public product_folders_test {
protected:
    void TearDown() override
    {
        window.reset();
        reset_model_flags();
        show_error_message_popups = true;
        product_folders_test::TearDown();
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
    // Closes and destroys the window as the program ends.
    void end_window()
    {
        window->close();
        window.reset();
        reset_model_flags();
    }

    std::unique_ptr<Tfrontend_tovra> window;
};
